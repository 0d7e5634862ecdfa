#include "streams/atlas_conversion_window.h"

#include "data/app_state.h"
#include "data/atlas_files.h"
#include "data/atlas_names.h"
#include "data/save_file.h"
#include "platform/jpeg_converter.h"
#include "platform/message_service.h"
#include "streams/atlas_root_access.h"
#include "streams/atlas_wizard_texts.h"
#include "ui/file_refusal.h"
#include "ui/picture_file.h"
#include "ui/text_pair.h"
#include "ui/wait_cursor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>

namespace zephrune {

namespace {

constexpr ConversionDialogForm kForm = {"ConversionAtlas",
                                        4815,
                                        3360,
                                        AtlasConversionWindow::kDelayMilliseconds,
                                        AtlasConversionWindow::kHelpTopic,
                                        {" Conversion en cours", " Conversion in process"}};
constexpr TextPair kConverting = {"Conversion en cours...", "Converting..."};
constexpr TextPair kConvertingChart = {"Conversion de ", "Converting "};
constexpr TextPair kWritingIndex = {"Correction du répertoire...", "Writing index..."};
constexpr TextPair kRemoving = {"Suppression de ", "Remove "};
constexpr TextPair kSuccessWord = {"Succès", "Success"};
constexpr TextPair kFailureWord = {"Échec", "Failed"};
constexpr TextPair kRunFailed = {"LA CONVERSION DES FICHIERS A ÉCHOUÉ", "FILE CONVERSION FAILED"};
constexpr TextPair kRunComplete = {"CONVERSION DES FICHIERS RÉUSSIE", "FILE CONVERSION COMPLETE"};
constexpr TextPair kRunSucceeded = {"LA CONVERSION DES FICHIERS A RÉUSSI",
                                    "FILE CONVERSION SUCCESSFUL"};
constexpr TextPair kSomeLeft = {"Toutefois, certains anciens fichiers n'ont pu être supprimés.",
                                "However some older files have not been deleted."};

constexpr TextPair kSuccess = {"    La conversion de l'atlas de cartes de courant a réussi.",
                               "    Tidal stream maps atlas conversion successful."};
constexpr TextPair kPartialSuccess = {
    "    La conversion de l'atlas de cartes de courant a réussi, mais certains anciens fichiers "
    "n'ont pu être supprimés.",
    "    Tidal stream maps atlas conversion successful, however some older files have not been "
    "deleted."};
constexpr TextPair kFailure = {"    La conversion de l'atlas de cartes de courant a échoué.",
                               "    Tidal stream maps atlas conversion failed."};

const QString kCr = QStringLiteral("\n");

} // namespace

AtlasConversionWindow::AtlasConversionWindow(AppState& state, WindowServices services,
                                             QString atlasFolder, QString atlasName,
                                             QWidget* parent)
    : ConversionDialog(
          kForm, state, std::move(services), [this] { convertAtlas(); }, parent),
      m_state(state), m_folder(std::move(atlasFolder)), m_atlasName(std::move(atlasName)) {}

AtlasConversionWindow::~AtlasConversionWindow() = default;

void AtlasConversionWindow::tellOutcome(const QString& text) {
    tell(text, MessageIcon::Information);
    finish();
}

void AtlasConversionWindow::convertAtlas() {
    const Language language = m_state.language;
    // A write refused at the program's end stops the run as a failed one, told as such: the atlas
    // stays as it was, its catalogue (written after the pictures) naming the old pictures still.
    const auto fail = [this, language] {
        append(kCr + kCr + kRunFailed.in(language));
        tellOutcome(stepsRefusedNow() ? programEndingText(language) : kFailure.in(language));
    };
    std::vector<ChartCatalogueEntry> charts;
    bool deletionFailed = false;
    {
        WaitCursor wait;
        append(m_atlasName.trimmed() + QStringLiteral(":") + kCr + kConverting.in(language) + kCr);
        const auto read = readChartCatalogue(m_folder);
        if (!read.ok()) {
            append(kCr + kFailureWord.in(language));
            fail();
            return;
        }
        charts = *read;
        const QDir dir(m_folder);
        // Conversion pass: every bitmap gets its JPEG beside it; nothing else changes yet.
        std::vector<bool> converted(charts.size(), false);
        for (std::size_t i = 0; i < charts.size(); ++i) {
            const QString name = charts[i].fileName;
            if (!isBitmapChartName(name)) {
                continue;
            }
            append(kCr + kCr + kConvertingChart.in(language) + name + QStringLiteral("..."));
            repaint();
            JpegConverter converter(
                &writePictureFile); // a fresh encoder per chart, at the quality of 75
            const QString target = dir.filePath(jpegFileOfBitmapChart(name));
            const auto bitmap = readPictureFile(dir.filePath(name), maxChartFileBytes(name));
            if (!bitmap || !converter.imageToFile(*bitmap, target)) {
                append(kCr + kFailureWord.in(language));
                if (const QString refusal = fileRefusalText(language, bitmap); !refusal.isEmpty()) {
                    append(kCr + refusal);
                }
                fail();
                return;
            }
            if (const auto shown = readPictureFile(target, kMaxJpegChartFileBytes)) {
                showThumbnail(*shown);
            }
            append(kCr + kSuccessWord.in(language));
            converted[i] = true;
        }
        // Catalogue pass: the new names, written to a new file renamed over the old one, once
        // the pictures it names are on the disk.
        syncFolder(m_folder);
        append(kCr + kCr + kWritingIndex.in(language));
        std::vector<ChartCatalogueEntry> renamed = charts;
        for (std::size_t i = 0; i < renamed.size(); ++i) {
            if (converted[i]) {
                renamed[i].fileName = convertedChartName(charts[i].fileName);
            }
        }
        if (!writeChartCatalogue(m_folder, renamed).ok()) {
            append(kCr + kFailureWord.in(language));
            fail();
            return;
        }
        append(kCr + kSuccessWord.in(language));
        // Deletion pass: each bitmap converted; a failure is only logged.
        for (std::size_t i = 0; i < charts.size(); ++i) {
            if (!converted[i]) {
                continue;
            }
            const QString bitmap = charts[i].fileName;
            append(kCr + kCr + kRemoving.in(language) + bitmap + QStringLiteral("..."));
            if (deleteFile(dir.filePath(bitmap))) {
                append(kCr + kSuccessWord.in(language));
            } else {
                append(kCr + kFailureWord.in(language));
                deletionFailed = true;
            }
        }
        syncFolder(m_folder);
        append(kCr + kCr + kRunComplete.in(language));
        m_succeeded = true;
        if (deletionFailed) {
            append(kCr + kCr + kRunSucceeded.in(language) + kCr + kSomeLeft.in(language));
        }
    }
    tellOutcome(deletionFailed ? kPartialSuccess.in(language) : kSuccess.in(language));
}

AtlasConversionOffer offerAtlasConversion(AppState& state, const WindowServices& services,
                                          const QString& atlasFolder, const QString& atlasName,
                                          QWidget* owner) {
    // Another instance of the program on the same root may be writing it: nothing is converted.
    // The root is held while the offer and the conversion run.
    const AtlasRootHold hold = holdAtlasRootOrTell(
        state, QString::fromStdString(state.preferences.streamAtlasFolder).trimmed(), services,
        AtlasConversionWindow::kHelpTopic);
    if (hold.refused()) {
        return AtlasConversionOffer::Refused;
    }
    QApplication::beep();
    MessageRequest question = atlasCommandMessage(AtlasCommandMessage::OldAtlas, state.language,
                                                  AtlasConversionWindow::kHelpTopic);
    question.owner = owner;
    if (services.messages.show(question) != MessageAnswer::Yes) {
        return AtlasConversionOffer::Refused;
    }
    AtlasConversionWindow conversion(state, services, atlasFolder, atlasName, owner);
    services.run(conversion);
    return conversion.succeeded() ? AtlasConversionOffer::Converted : AtlasConversionOffer::Failed;
}

} // namespace zephrune

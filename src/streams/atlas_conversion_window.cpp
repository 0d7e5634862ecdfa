/*
 * Runs the conversion of a bitmap atlas to JPEG inside a ConversionDialog and offers that run to
 * the user. offerAtlasConversion holds the atlas root and asks the question, then builds an
 * AtlasConversionWindow on the stack and runs it through the window services. The window hands
 * convertAtlas to its base as the task to run. convertAtlas plugs four callbacks into
 * convertOldAtlas, so each chart's read, encoding, thumbnail and log line happen inside that call.
 * It then writes the closing log and message from the returned result and sets m_succeeded, which
 * succeeded() reports back to the offer.
 */
#include "streams/atlas_conversion_window.h"

#include "data/app_state.h"
#include "data/atlas_build.h"
#include "data/atlas_files.h"
#include "data/atlas_names.h"
#include "platform/jpeg_converter.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "streams/atlas_root_access.h"
#include "streams/atlas_wizard_texts.h"
#include "ui/file_refusal.h"
#include "ui/picture_file.h"
#include "ui/text_pair.h"
#include "ui/wait_cursor.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace zephrune {

namespace {

// The form's delay and help topic are the class's own constants, so the header's
// kDelayMilliseconds and kHelpTopic are the values the dialog base receives.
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

// Every log line is joined with this single newline; two in a row leave a blank line between
// steps.
const QString kCr = QStringLiteral("\n");

} // namespace

// The lambda is the base dialog's task. It captures this, so it may only run while this window is
// alive, which the stack-owned window in offerAtlasConversion ensures.
AtlasConversionWindow::AtlasConversionWindow(AppState& state, WindowServices services,
                                             QString atlasFolder, QString atlasName,
                                             QWidget* parent)
    : ConversionDialog(
          kForm, state, std::move(services), [this] { convertAtlas(); }, parent),
      m_state(state), m_folder(std::move(atlasFolder)), m_atlasName(std::move(atlasName)) {}

AtlasConversionWindow::~AtlasConversionWindow() = default;

// The message box comes before finish(), so the log stays on screen while the user reads the
// outcome.
void AtlasConversionWindow::tellOutcome(const QString& text) {
    tell(text, MessageIcon::Information);
    finish();
}

void AtlasConversionWindow::convertAtlas() {
    const Language language = m_state.language;
    // A run abandoned at the program's end is told as such: the atlas stays as it was.
    const auto fail = [this, language](bool ending) {
        append(kCr + kCr + kRunFailed.in(language));
        tellOutcome(ending ? programEndingText(language) : kFailure.in(language));
    };
    // Declared outside the WaitCursor block so the result outlives it: on success the wait cursor
    // is gone before the final message box at the end.
    AtlasConversionResult result;
    {
        WaitCursor wait;
        append(m_atlasName.trimmed() + QStringLiteral(":") + kCr + kConverting.in(language) + kCr);
        // The conversion prepares the new atlas beside the old one (abandoned at the program's
        // end), then puts it in place as one journalled change (data/atlas_build.h).
        QString refusal; // why the last bitmap could not be read
        AtlasConversionSeams seams;
        // Each chart is read with the size cap for its file name. The refusal text is overwritten
        // on every call, so after a failed run it describes the chart that stopped it. The encoder
        // runs only when the read succeeded.
        seams.convert = [language, &refusal](const QString& from, const QString& to) {
            JpegConverter converter(
                &writePictureFile); // a fresh encoder per chart, at the quality of 75
            const auto bitmap =
                readPictureFile(from, maxChartFileBytes(QFileInfo(from).fileName()));
            refusal = fileRefusalText(language, bitmap);
            return bitmap && converter.imageToFile(*bitmap, to);
        };
        seams.converting = [this, language](const QString& name) {
            append(kCr + kCr + kConvertingChart.in(language) + name + QStringLiteral("..."));
            repaint();
            // The end's requests that come through the event loop are taken between two charts.
            takeEndRequests();
        };
        // The thumbnail is read back from the written JPEG under the JPEG size cap; if that read
        // fails, only the thumbnail is skipped and the chart is still logged as a success.
        seams.converted = [this, language](const QString&, const QString& written) {
            if (const auto shown = readPictureFile(written, kMaxJpegChartFileBytes)) {
                showThumbnail(*shown);
            }
            append(kCr + kSuccessWord.in(language));
        };
        seams.publishing = [this, language] { append(kCr + kCr + kWritingIndex.in(language)); };
        result = convertOldAtlas(m_folder, seams);
        if (!result.ok()) {
            append(kCr + kFailureWord.in(language));
            // The read's refusal is added only when a chart's conversion stopped the run and the
            // read gave a reason; other errors show just the failure word.
            if (result.error == AtlasConversionError::ConversionFailed && !refusal.isEmpty()) {
                append(kCr + refusal);
            }
            fail(result.error == AtlasConversionError::ProgramEnding);
            return;
        }
        append(kCr + kSuccessWord.in(language));
        // The bitmaps went with the old folder; a folder that could not be removed is removed by
        // the next start.
        for (const QString& bitmap : result.converted) {
            append(kCr + kCr + kRemoving.in(language) + bitmap + QStringLiteral("..."));
            append(kCr + (result.oldFilesLeft ? kFailureWord : kSuccessWord).in(language));
        }
        append(kCr + kCr + kRunComplete.in(language));
        // Set even when old files were left, so the offer reports Converted and only the wording
        // of the messages differs.
        m_succeeded = true;
        if (result.oldFilesLeft) {
            append(kCr + kCr + kRunSucceeded.in(language) + kCr + kSomeLeft.in(language));
        }
    }
    tellOutcome(result.oldFilesLeft ? kPartialSuccess.in(language) : kSuccess.in(language));
}

// Returns Refused in two cases: when the root hold is refused and when the user does not answer
// Yes. Failed and Converted come only after the window ran.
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
    // The window lives on this stack frame, and services.run is expected to return only once it
    // has closed; succeeded() is read after that, while the root hold is still in scope.
    AtlasConversionWindow conversion(state, services, atlasFolder, atlasName, owner);
    services.run(conversion);
    return conversion.succeeded() ? AtlasConversionOffer::Converted : AtlasConversionOffer::Failed;
}

} // namespace zephrune

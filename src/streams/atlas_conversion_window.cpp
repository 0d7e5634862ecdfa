#include "streams/atlas_conversion_window.h"

#include "data/app_state.h"
#include "data/atlas_files.h"
#include "data/change_journal.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "streams/atlas_wizard_texts.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/picture_file.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace zephrune {

namespace {

constexpr TextPair kCaption = {" Conversion en cours", " Conversion in process"};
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
    : QDialog(parent), m_state(state), m_services(std::move(services)),
      m_folder(std::move(atlasFolder)), m_atlasName(std::move(atlasName)) {
    setObjectName(QStringLiteral("ConversionAtlas"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(twipsRect(0, 0, 4815, 3360).size());
    m_helpKey = new HelpKey(this, m_services.help, kHelpTopic);
    m_frame1 = addFrame(this, QStringLiteral("Frame1"), twipsRect(120, 60, 4575, 3180));
    m_richTextBox1 = addControl<QTextEdit>(m_frame1, QStringLiteral("RichTextBox1"),
                                           twipsRect(120, 120, 4335, 2940));
    m_richTextBox1->setReadOnly(true);
    m_picture1 = addLabel(m_frame1, QStringLiteral("Picture1"), twipsRect(0, 0, 120, 120));
    m_picture1->hide();
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(kDelayMilliseconds);
    connect(m_timer1, &QTimer::timeout, this, &AtlasConversionWindow::convert);
    setWindowTitle(kCaption.in(m_state.language));
    paintDialog(this, m_state.colours);
    paintControl(m_richTextBox1, colourOfEntry(m_state.colours, 53),
                 colourOfEntry(m_state.colours, 52));
}

AtlasConversionWindow::~AtlasConversionWindow() = default;

void AtlasConversionWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_started) {
        m_timer1->start();
    }
}

QString AtlasConversionWindow::log() const {
    return m_richTextBox1->toPlainText();
}

void AtlasConversionWindow::append(const QString& text) {
    m_richTextBox1->moveCursor(QTextCursor::End);
    m_richTextBox1->insertPlainText(text);
    m_richTextBox1->ensureCursorVisible();
}

void AtlasConversionWindow::tellOutcome(const QString& text) {
    MessageRequest request;
    request.title = QStringLiteral("Zephrune 7.00");
    request.text = text;
    request.icon = MessageIcon::Information;
    request.helpTopic = kHelpTopic;
    m_services.messages.show(request);
    if (isVisible()) {
        accept();
    }
}

void AtlasConversionWindow::convert() {
    m_timer1->stop();
    if (m_started) {
        return;
    }
    m_started = true;
    const Language language = m_state.language;
    const auto fail = [this, language] {
        append(kCr + kCr + kRunFailed.in(language));
        tellOutcome(kFailure.in(language));
    };
    std::vector<ChartCatalogueEntry> charts;
    bool deletionFailed = false;
    {
        WaitCursor wait;
        m_richTextBox1->clear();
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
            JpegConverter converter; // a fresh encoder per chart, at the quality of 75
            const QString target = dir.filePath(jpegFileOfBitmapChart(name));
            const auto bitmap = readPictureFile(dir.filePath(name));
            if (!bitmap || !converter.imageToFile(*bitmap, target)) {
                append(kCr + kFailureWord.in(language));
                if (const QString refusal = fileRefusalText(language, bitmap); !refusal.isEmpty()) {
                    append(kCr + refusal);
                }
                fail();
                return;
            }
            if (const auto shown = readPictureFile(target)) {
                m_picture1->setPixmap(QPixmap::fromImage(shown->scaled(8, 8)));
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
            if (QFile::remove(dir.filePath(bitmap))) {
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

#include "tables/folder_conversion_window.h"

#include "data/app_state.h"
#include "data/tide_table_files.h"
#include "platform/help_key.h"
#include "platform/jpeg_converter.h"
#include "platform/message_service.h"
#include "ui/controls.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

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

constexpr TextPair kTitle = {" Conversion de fichiers en cours...",
                             "Please wait while converting files..."};
constexpr TextPair kQuestion = {
    "    Le programme a détecté des tables de marée compatibles avec les versions antérieures à "
    "la version 3.00 de Zephrune.\n\n    Ces images ne peuvent pas être lues par votre "
    "logiciel.\n\n    Voulez-vous effectuer une mise à niveau automatique de ces fichiers?",
    "    Zephrune has detected some tide tables crafted with a version older than 3.00.\n\n    "
    "These pictures cannot be displayed with your software.\n\n    Do you want to upgrade these "
    "files automatically?"};
constexpr TextPair kConversionFailed = {"Échec de la conversion !", "Upgrading failed !"};
constexpr TextPair kConversionDone = {"Conversion réussie !", "Upgrading succeeded !"};
constexpr TextPair kDeletionDone = {"Suppression réussie !", "Erasing succeeded !"};
constexpr TextPair kDeletionFailed = {"Échec de la suppression !", "Erasing failed !"};
constexpr TextPair kAllDone = {"    La conversion des fichiers a réussi.",
                               "    Upgrading files succeeded !"};
constexpr TextPair kFailed = {
    "    La conversion des fichiers a échoué.\n\n    Vérifiez que le dossier n'est pas protégé "
    "en écriture.",
    "    Upgrading files failed.\n\n    Make sure that the folder is not write-protected."};
constexpr TextPair kNotDeleted = {
    "    La conversion des fichiers a réussi.\n\n    Toutefois, certaines anciennes images au "
    "format bitmap n'ont pas pu être supprimées.\n\n    Vérifiez que le dossier n'est pas "
    "protégé en écriture.",
    "    Upgrading files succeeded.\n\n    However, some older bitmap pictures could not be "
    "removed.\n\n    Make sure that the folder is not write-protected."};

} // namespace

FolderConversionWindow::FolderConversionWindow(AppState& state, WindowServices services,
                                               QString folder, QWidget* parent)
    : QDialog(parent), m_state(state), m_services(std::move(services)),
      m_folder(std::move(folder)) {
    setObjectName(QStringLiteral("ConversionDossier"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(twipsRect(0, 0, 8910, 4125).size());
    m_helpKey = new HelpKey(this, m_services.help, kHelpTopic);
    m_frame1 = addFrame(this, QStringLiteral("Frame1"), twipsRect(120, 60, 8670, 3945));
    m_richTextBox1 = addControl<QTextEdit>(m_frame1, QStringLiteral("RichTextBox1"),
                                           twipsRect(120, 120, 8430, 3705));
    m_richTextBox1->setReadOnly(true);
    m_picture1 = addLabel(m_frame1, QStringLiteral("Picture1"), twipsRect(0, 0, 120, 120));
    m_picture1->hide();
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(kDelayMilliseconds);
    connect(m_timer1, &QTimer::timeout, this, &FolderConversionWindow::convert);
    setWindowTitle(kTitle.in(m_state.language));
    paintDialog(this, m_state.colours);
    paintControl(m_richTextBox1, toQColor(m_state.colours[53]), toQColor(m_state.colours[52]));
}

FolderConversionWindow::~FolderConversionWindow() = default;

void FolderConversionWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_asked) {
        return;
    }
    m_asked = true;
    MessageRequest request;
    request.title = QStringLiteral("Zephrune 7.00");
    request.text = kQuestion.in(m_state.language);
    request.icon = MessageIcon::Exclamation;
    request.buttons = MessageButtons::YesNo;
    request.defaultAnswer = MessageAnswer::Yes;
    request.helpTopic = kHelpTopic;
    m_accepted = m_services.messages.show(request) == MessageAnswer::Yes;
    if (m_accepted) {
        m_timer1->start();
    } else {
        QTimer::singleShot(0, this, &QDialog::reject);
    }
}

QString FolderConversionWindow::log() const {
    return m_richTextBox1->toPlainText();
}

void FolderConversionWindow::append(const QString& text) {
    m_richTextBox1->moveCursor(QTextCursor::End);
    m_richTextBox1->insertPlainText(text);
    m_richTextBox1->ensureCursorVisible();
}

void FolderConversionWindow::tellOutcome(const QString& text) {
    MessageRequest request;
    request.title = QStringLiteral("Zephrune 7.00");
    request.text = text;
    request.icon = MessageIcon::Exclamation;
    request.helpTopic = kHelpTopic;
    m_services.messages.show(request);
}

void FolderConversionWindow::convert() {
    m_timer1->stop();
    if (m_done) {
        return;
    }
    m_done = true;
    m_richTextBox1->clear();
    const Language language = m_state.language;
    bool conversionFailed = false;
    bool deletionFailed = false;
    QStringList old;
    {
        WaitCursor wait;
        const QDir dir(m_folder);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            if (isOldTableBitmapName(name)) {
                old.append(name);
            }
        }
        for (const QString& name : old) {
            append(name);
            JpegConverter converter;
            const QString target = dir.filePath(name.left(kTableBaseNameLength) + ".jpg");
            if (!converter.fileToFile(dir.filePath(name), target)) {
                append(QStringLiteral("\n") + kConversionFailed.in(language) +
                       QStringLiteral("\n\n"));
                conversionFailed = true;
                break;
            }
            const QImage shown(target);
            if (!shown.isNull()) {
                m_picture1->setPixmap(QPixmap::fromImage(shown.scaled(8, 8)));
            }
            append(QStringLiteral("\n") + kConversionDone.in(language) + QStringLiteral("\n\n"));
        }
        if (!conversionFailed) {
            for (const QString& name : old) {
                append(name);
                if (QFile::remove(dir.filePath(name))) {
                    append(QStringLiteral("\n") + kDeletionDone.in(language) +
                           QStringLiteral("\n\n"));
                } else {
                    append(QStringLiteral("\n") + kDeletionFailed.in(language) +
                           QStringLiteral("\n\n"));
                    deletionFailed = true;
                }
            }
        }
    }
    tellOutcome(conversionFailed ? kFailed.in(language)
                : deletionFailed ? kNotDeleted.in(language)
                                 : kAllDone.in(language));
    if (isVisible()) {
        accept();
    }
}

} // namespace zephrune

/*
 * Builds and runs a modal conversion window. The constructor lays out a frame and a read-only log
 * from the form's sizes in twips, and a single-shot timer. showEvent asks the optional question
 * once; once it is accepted, each showing before the start arms the timer, whose timeout calls
 * convert, which runs the converter only once. The converter then drives the window through
 * append, showThumbnail, tell and finish.
 */
#include "ui/conversion_dialog.h"

#include "data/app_state.h"
#include "platform/help_key.h"
#include "platform/nested_loops.h"
#include "ui/controls.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace zephrune {

namespace {

// The form's margins: the frame stands 120 twips in from the sides and 60 from the top, with
// 120 below; the log stands 120 twips in from every side of the frame.
constexpr int kFrameLeft = 120;
constexpr int kFrameTop = 60;
constexpr int kLogInset = 120;

} // namespace

ConversionDialog::ConversionDialog(const ConversionDialogForm& form, const AppState& state,
                                   WindowServices services, Converter converter, QWidget* parent)
    : QDialog(parent), m_helpTopic(form.helpTopic), m_services(std::move(services)),
      m_converter(std::move(converter)) {
    setObjectName(QString::fromLatin1(form.objectName));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(twipsRect(0, 0, form.widthTwips, form.heightTwips).size());
    m_helpKey = new HelpKey(this, m_services.help, m_helpTopic);
    // A form 6000 twips wide and 4000 high, for example, gives a frame of 5760 by 3820 at (120,
    // 60) and a log of 5520 by 3580 inside it.
    const int frameWidth = form.widthTwips - 2 * kFrameLeft;
    const int frameHeight = form.heightTwips - kFrameTop - kFrameLeft;
    m_logFrame = addFrame(this, QStringLiteral("Frame1"),
                          twipsRect(kFrameLeft, kFrameTop, frameWidth, frameHeight));
    m_logField = addControl<QTextEdit>(
        m_logFrame, QStringLiteral("RichTextBox1"),
        twipsRect(kLogInset, kLogInset, frameWidth - 2 * kLogInset, frameHeight - 2 * kLogInset));
    m_logField->setReadOnly(true);
    // Night vision is read once here, so a change made while the window is open does not alter how
    // later thumbnails are tinted.
    m_night = state.preferences.nightVision();
    m_thumbnailPicture =
        addLabel(m_logFrame, QStringLiteral("Picture1"), twipsRect(0, 0, 120, 120));
    m_thumbnailPicture->hide();
    m_startTimer = new QTimer(this);
    m_startTimer->setObjectName(QStringLiteral("Timer1"));
    m_startTimer->setSingleShot(true);
    m_startTimer->setInterval(form.delayMilliseconds);
    connect(m_startTimer, &QTimer::timeout, this, &ConversionDialog::convert);
    setWindowTitle(form.title.in(state.language));
    paintDialog(this, state.colours);
    paintControl(m_logField, toQColor(state.colours[ColourEntry::FieldBackground]),
                 toQColor(state.colours[ColourEntry::Text]));
}

ConversionDialog::~ConversionDialog() = default;

void ConversionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The question is asked at the first showing only; later showings keep that answer.
    if (!m_asked) {
        m_asked = true;
        // With no question set, the conversion counts as accepted.
        m_accepted = !m_question || m_question();
        if (!m_accepted) {
            // The rejection goes through postUnlessEnding rather than running inside showEvent.
            postUnlessEnding(this, [this] { reject(); });
            return;
        }
    }
    // A showing after the conversion has started does not arm the timer again.
    if (m_accepted && !m_started) {
        m_startTimer->start();
    }
}

void ConversionDialog::convert() {
    m_startTimer->stop();
    // m_started makes any later call, from the timer or a test, return at once, so the converter
    // runs at most once.
    if (m_started) {
        return;
    }
    m_started = true;
    m_logField->clear();
    // Without a converter, the window stays open with a cleared log.
    if (m_converter) {
        m_converter();
    }
}

QString ConversionDialog::log() const {
    return m_logField->toPlainText();
}

void ConversionDialog::append(const QString& text) {
    // The cursor moves to the end first, so text always follows the whole log, even after the user
    // has clicked elsewhere in it.
    m_logField->moveCursor(QTextCursor::End);
    m_logField->insertPlainText(text);
    m_logField->ensureCursorVisible();
}

void ConversionDialog::showThumbnail(const QImage& picture) {
    // QImage::scaled ignores the aspect ratio by default, so every picture becomes exactly 8 x 8.
    const QImage thumbnail = picture.scaled(8, 8);
    m_thumbnailPicture->setPixmap(QPixmap::fromImage(m_night ? nightTinted(thumbnail) : thumbnail));
}

MessageAnswer ConversionDialog::tell(const QString& text, MessageIcon icon, MessageButtons buttons,
                                     MessageAnswer defaultAnswer) {
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.defaultAnswer = defaultAnswer;
    request.helpTopic = m_helpTopic;
    return m_services.messages.show(request);
}

void ConversionDialog::finish() {
    // While the window is hidden, accept is skipped, so a finish before the window shows, or after
    // it has closed, does nothing.
    if (isVisible()) {
        accept();
    }
}

} // namespace zephrune

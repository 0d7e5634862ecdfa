#pragma once

#include "platform/message_service.h"
#include "ui/text_pair.h"
#include "ui/window_services.h"

#include <QDialog>
#include <QString>

#include <functional>

class QFrame;
class QImage;
class QLabel;
class QTextEdit;
class QTimer;

namespace zephrune {

struct AppState;
class HelpKey;

// What tells one conversion window from another: its object name, its outer size in twips (the
// frame and the log fill it with the form's margins), the delay between its showing and the
// start of the conversion, its help topic (F1 and its message boxes) and its title.
struct ConversionDialogForm {
    const char* objectName;
    int widthTwips;
    int heightTwips;
    int delayMilliseconds;
    int helpTopic;
    TextPair title;
};

// A fixed-size modal window that converts files while the user waits: a frame (`Frame1`) holding
// the log of each step (`RichTextBox1`, read-only, day and night colours), a hidden picture box
// (`Picture1`) that takes a small copy of each picture converted, and a single-shot timer
// (`Timer1`). When the window first shows it asks its question, if it has one: on No it closes
// without converting. Otherwise the timer runs the converter once, `delayMilliseconds` later,
// after the log was cleared. What is converted, what is logged and told, and when the window
// closes belong to the converter.
class ConversionDialog : public QDialog {
    Q_OBJECT
public:
    // The conversion itself, run once.
    using Converter = std::function<void()>;
    // Asked at the first showing; false closes the window without converting.
    using Question = std::function<bool()>;

    ConversionDialog(const ConversionDialogForm& form, const AppState& state,
                     WindowServices services, Converter converter, QWidget* parent = nullptr);
    ~ConversionDialog() override;

    void setQuestion(Question question) { m_question = std::move(question); }

    // The timer's work; callable from tests. Runs the converter the first time only.
    void convert();
    QString log() const;
    // Whether the conversion was agreed to: the question answered Yes, or none asked.
    bool accepted() const { return m_accepted; }

    // Adds `text` at the end of the log and keeps it in view.
    void append(const QString& text);
    // Puts an 8 x 8 copy of `picture` in the hidden picture box, tinted red at night.
    void showThumbnail(const QImage& picture);
    // A message box titled with the program's version title, with the window's help topic.
    MessageAnswer tell(const QString& text, MessageIcon icon,
                       MessageButtons buttons = MessageButtons::Ok,
                       MessageAnswer defaultAnswer = MessageAnswer::Ok);
    // Closes the window (Accepted) when it shows.
    void finish();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_helpTopic;
    WindowServices m_services;
    Converter m_converter;
    Question m_question;
    HelpKey* m_helpKey = nullptr;
    QFrame* m_logFrame = nullptr;
    QTextEdit* m_logField = nullptr;
    QLabel* m_thumbnailPicture = nullptr;
    QTimer* m_startTimer = nullptr;
    bool m_asked = false;
    bool m_accepted = false;
    bool m_started = false;
    bool m_night = false;
};

} // namespace zephrune

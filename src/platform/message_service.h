#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

class QWidget;

namespace zephrune {

// The program's name as the title of its message boxes and notices.
inline constexpr QLatin1String kProgramTitle("Zephrune");
// The program's version, the one place it is written; every text that shows it is built from it.
inline constexpr QLatin1String kProgramVersion("7.00");

namespace message_service_detail {
// "Zephrune 7.00" as characters, joined when compiling from the name and the version.
inline constexpr auto kVersionTitleCharacters = [] {
    std::array<char, kProgramTitle.size() + 1 + kProgramVersion.size() + 1> characters{};
    std::size_t at = 0;
    for (const char c : kProgramTitle) {
        characters[at++] = c;
    }
    characters[at++] = ' ';
    for (const char c : kProgramVersion) {
        characters[at++] = c;
    }
    return characters;
}();
} // namespace message_service_detail

// The name with the version, "Zephrune 7.00": the title of many message boxes, and the start of
// every window title.
inline constexpr QLatin1String
    kProgramVersionTitle(message_service_detail::kVersionTitleCharacters.data(),
                         message_service_detail::kVersionTitleCharacters.size() - 1);

// The first line of the program's notices, "Zephrune ver 7.00" (the about box, the rights).
inline QString programVersionLine() {
    return QString(kProgramTitle) + QLatin1String(" ver ") + kProgramVersion;
}

// The version title as a caption band shows it, one blank before it: " Zephrune 7.00".
inline QString programBanner() {
    return QLatin1Char(' ') + kProgramVersionTitle;
}

// A window's title: the banner, then the window's own name (" Zephrune 7.00 : Daily Tide Graph").
inline QString programWindowTitle(const QString& windowName) {
    return programBanner() + QLatin1String(" : ") + windowName;
}

enum class MessageIcon { None, Information, Exclamation, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
// `NotAsked`: no button's answer; the box was never shown because the program's end had begun. A
// step takes it as it takes Cancel (it does not go on), whatever buttons the box had.
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore, NotAsked };

// One message box: title, text, icon, buttons and, when `helpTopic` is not 0, a Help button that
// opens that help topic without closing the box. The title is the program's name unless the
// request says otherwise.
struct MessageRequest {
    QString title = kProgramTitle;
    QString text;
    MessageIcon icon = MessageIcon::Exclamation;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
    int helpTopic = 0;
    // The window that asks: the box stands over it, and the window manager keeps that window above
    // the program's other windows while the box shows. Null: the active window.
    QWidget* owner = nullptr;
};

// The answer of a box closed with Escape or its close button: Cancel, or No for a Yes/No box, Ok
// for a lone Ok button, Abort for Abort/Retry/Ignore.
inline MessageAnswer escapeAnswerFor(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::AbortRetryIgnore:
        return MessageAnswer::Abort;
    default:
        return MessageAnswer::Cancel;
    }
}

// The answers of a box's buttons, in the order the buttons stand.
inline std::vector<MessageAnswer> answersOf(MessageButtons buttons) {
    using A = MessageAnswer;
    switch (buttons) {
    case MessageButtons::Ok:
        return {A::Ok};
    case MessageButtons::OkCancel:
        return {A::Ok, A::Cancel};
    case MessageButtons::YesNo:
        return {A::Yes, A::No};
    case MessageButtons::YesNoCancel:
        return {A::Yes, A::No, A::Cancel};
    case MessageButtons::RetryCancel:
        return {A::Retry, A::Cancel};
    case MessageButtons::AbortRetryIgnore:
        return {A::Abort, A::Retry, A::Ignore};
    }
    return {A::Ok};
}

// The answer of the box's default button, the one Enter presses when the box opens: the request's
// `defaultAnswer` when one of its buttons gives it, otherwise its first button's (a Yes/No box left
// with the default Ok answers Yes on Enter). A box that asks before deleting or replacing data
// sets Cancel, or No, so that Enter deletes nothing.
inline MessageAnswer enterAnswerOf(const MessageRequest& request) {
    const std::vector<MessageAnswer> answers = answersOf(request.buttons);
    return std::find(answers.begin(), answers.end(), request.defaultAnswer) != answers.end()
               ? request.defaultAnswer
               : answers.front();
}

// Every message box and prompt of the program goes through this service, so that tests can
// answer them. `show` is modal and returns the button the user pressed (Escape or closing the box
// gives Cancel, or No for Yes/No boxes, or Ok for a lone Ok button). Once the program's end has
// begun (`programEndBegun`, platform/nested_loops.h) no box opens: `show` writes the text to the
// program's log and gives `MessageAnswer::NotAsked` at once, whatever the service: the end's
// answer is never taken for a person's, not even a lone Ok box's. `show` is the one way to a box:
// every service keeps its `ask` protected, so that no holder of a concrete service passes by that
// refusal.
class MessageService {
public:
    virtual ~MessageService() = default;
    MessageAnswer show(const MessageRequest& request);
    // Night vision on or off: the boxes shown from now on have their icons, the box's and its
    // buttons', tinted red (their colours are the application's palette). Off by default; a
    // service that draws no box ignores it.
    virtual void setNightVision(bool /*night*/) {}

protected:
    // The box itself: what the service shows and the button pressed.
    virtual MessageAnswer ask(const MessageRequest& request) = 0;
};

} // namespace zephrune

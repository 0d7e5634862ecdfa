#include "platform/qt_message_service.h"

#include "platform/message_lines.h"
#include "platform/native_window.h"
#include "platform/nested_loops.h"
#include "platform/night_tint.h"
#include "platform/title_bar.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace zephrune {

namespace {

struct ButtonSpec {
    MessageAnswer answer;
    QDialogButtonBox::StandardButton standard;
};

std::vector<ButtonSpec> buttonsFor(MessageButtons buttons) {
    using B = QDialogButtonBox;
    switch (buttons) {
    case MessageButtons::Ok:
        return {{MessageAnswer::Ok, B::Ok}};
    case MessageButtons::OkCancel:
        return {{MessageAnswer::Ok, B::Ok}, {MessageAnswer::Cancel, B::Cancel}};
    case MessageButtons::YesNo:
        return {{MessageAnswer::Yes, B::Yes}, {MessageAnswer::No, B::No}};
    case MessageButtons::YesNoCancel:
        return {{MessageAnswer::Yes, B::Yes},
                {MessageAnswer::No, B::No},
                {MessageAnswer::Cancel, B::Cancel}};
    case MessageButtons::RetryCancel:
        return {{MessageAnswer::Retry, B::Retry}, {MessageAnswer::Cancel, B::Cancel}};
    case MessageButtons::AbortRetryIgnore:
        return {{MessageAnswer::Abort, B::Abort},
                {MessageAnswer::Retry, B::Retry},
                {MessageAnswer::Ignore, B::Ignore}};
    }
    return {{MessageAnswer::Ok, B::Ok}};
}

QStyle::StandardPixmap pixmapFor(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case MessageIcon::Critical:
        return QStyle::SP_MessageBoxCritical;
    case MessageIcon::Question:
        return QStyle::SP_MessageBoxQuestion;
    default:
        return QStyle::SP_MessageBoxWarning;
    }
}

// The widest a box's text runs before it breaks into lines, in average characters of its font,
// and as a share of the screen's width.
constexpr int kMaxLineCharacters = 70;
constexpr double kMaxScreenShare = 0.6;

} // namespace

QtMessageService::QtMessageService(QWidget* parent, HelpOpener openHelp)
    : m_parent(parent), m_openHelp(std::move(openHelp)) {}

MessageAnswer QtMessageService::ask(const MessageRequest& request) {
    QDialog dialog(m_parent);
    dialog.setWindowTitle(request.title);
    dialog.setModal(true);

    // The box breaks its lines itself (platform/message_lines.h): blanks that set a line off never
    // push its words onto more lines, and a time such as "07 : 00" stays whole.
    auto* text = new QLabel;
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QFontMetrics metrics = text->fontMetrics();
    int maxWidth = metrics.averageCharWidth() * kMaxLineCharacters;
    if (const QScreen* screen = QApplication::primaryScreen()) {
        maxWidth = std::min(
            maxWidth, static_cast<int>(screen->availableGeometry().width() * kMaxScreenShare));
    }
    const int width = messageTextWidth(request.text, metrics, maxWidth);
    text->setText(messageLines(request.text, metrics, width).join(QLatin1Char('\n')));
    auto* row = new QHBoxLayout;
    if (request.icon != MessageIcon::None) {
        auto* icon = new QLabel;
        const int size = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        icon->setPixmap(dialog.style()->standardIcon(pixmapFor(request.icon)).pixmap(size, size));
        icon->setAlignment(Qt::AlignTop);
        row->addWidget(icon);
    }
    row->addWidget(text, 1);

    auto* box = new QDialogButtonBox;
    MessageAnswer answer = escapeAnswerFor(request.buttons);
    QPushButton* defaultButton = nullptr;
    const MessageAnswer enterAnswer = enterAnswerOf(request);
    for (const ButtonSpec& spec : buttonsFor(request.buttons)) {
        QPushButton* button = box->addButton(spec.standard);
        const MessageAnswer given = spec.answer;
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &answer, given] {
            answer = given;
            dialog.accept();
        });
        if (spec.answer == enterAnswer) {
            defaultButton = button;
        }
    }
    if (request.helpTopic != 0) {
        // A help button, and the F1 key, that open the topic and leave the box open.
        QPushButton* help = box->addButton(QDialogButtonBox::Help);
        help->setAutoDefault(false);
        const int topic = request.helpTopic;
        const auto openTopic = [this, topic] {
            if (m_openHelp) {
                m_openHelp(topic);
            }
        };
        QObject::connect(help, &QPushButton::clicked, &dialog, openTopic);
        auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
        f1->setContext(Qt::WindowShortcut);
        QObject::connect(f1, &QShortcut::activated, &dialog, openTopic);
    }

    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(row);
    layout->addWidget(box);
    if (defaultButton != nullptr) {
        // Enter presses the button that has the focus: the default answer gets it, now that the
        // button is in the box's window (the focus given to a button of a box not yet placed in
        // the dialog is lost, and the first button would take it).
        defaultButton->setDefault(true);
        defaultButton->setFocus();
    }
    if (m_night) {
        tintDialogIcons(dialog);
    }
    // The title shows whole in the title bar, however short the text.
    dialog.setMinimumWidth(titleBarWidth(request.title));

    // The box stands over the window that asked for it (the request's owner, else the active one),
    // which the window manager then keeps above the program's other windows; `m_parent` still
    // owns it.
    QWidget* opener = request.owner;
    if (opener == nullptr) {
        opener = QApplication::activeModalWidget();
    }
    if (opener == nullptr) {
        opener = QApplication::activeWindow();
    }
    if (opener != nullptr && opener != m_parent && opener->window() != &dialog) {
        nativeWindowOf(dialog)->setTransientParent(nativeWindowOf(*opener->window()));
    }
    // The loop is the asking window's too: that window is not deleted until the box has
    // returned.
    const NestedLoop asking(opener);
    if (runNestedDialog(dialog) != QDialog::Accepted) {
        return escapeAnswerFor(request.buttons);
    }
    return answer;
}

} // namespace zephrune

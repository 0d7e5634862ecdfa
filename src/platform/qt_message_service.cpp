#include "platform/qt_message_service.h"

#include "platform/title_bar.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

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

} // namespace

QtMessageService::QtMessageService(QWidget* parent, HelpOpener openHelp)
    : m_parent(parent), m_openHelp(std::move(openHelp)) {}

MessageAnswer QtMessageService::show(const MessageRequest& request) {
    QDialog dialog(m_parent);
    dialog.setWindowTitle(request.title);
    dialog.setModal(true);

    auto* text = new QLabel(request.text);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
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
    for (const ButtonSpec& spec : buttonsFor(request.buttons)) {
        QPushButton* button = box->addButton(spec.standard);
        const MessageAnswer given = spec.answer;
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &answer, given] {
            answer = given;
            dialog.accept();
        });
        if (spec.answer == request.defaultAnswer) {
            defaultButton = button;
        }
    }
    if (request.helpTopic != 0) {
        // A help button that opens the topic and leaves the box open.
        QPushButton* help = box->addButton(QDialogButtonBox::Help);
        help->setAutoDefault(false);
        const int topic = request.helpTopic;
        QObject::connect(help, &QPushButton::clicked, &dialog, [this, topic] {
            if (m_openHelp) {
                m_openHelp(topic);
            }
        });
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
        opener->window()->winId();
        dialog.winId();
        dialog.windowHandle()->setTransientParent(opener->window()->windowHandle());
    }
    if (dialog.exec() != QDialog::Accepted) {
        return escapeAnswerFor(request.buttons);
    }
    return answer;
}

} // namespace zephrune

#include "app/password_prompt.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zephrune {

bool RequireProtectedAccess(ProtectedAccess& access, PasswordPrompt& prompt, QWidget* parent,
                            Language language) {
    const QString stored = access.storedPassword.trimmed();
    if (stored.isEmpty() || access.granted) {
        access.granted = true;
        return true;
    }
    const std::optional<QString> typed = prompt.askPassword(parent, language);
    if (typed && *typed == stored) {
        access.granted = true;
    }
    return access.granted;
}

std::optional<QString> QtPasswordPrompt::askPassword(QWidget* parent, Language language) {
    const bool fr = language == Language::French;
    QDialog box(parent);
    box.setObjectName(QStringLiteral("ControlePassword"));
    box.setWindowTitle(fr ? QStringLiteral(" Mot de passe") : QStringLiteral(" Password"));
    auto* layout = new QVBoxLayout(&box);
    auto* notice = new QLabel(
        fr ? QStringLiteral("    L'accès à cette section du logiciel est protégé par un mot de "
                            "passe.\n\n    Veuillez saisir le mot de passe.")
           : QStringLiteral("    Access to this part of the software is protected by a "
                            "password.\n\n    Please enter password."),
        &box);
    notice->setObjectName(QStringLiteral("Label1"));
    auto* label =
        new QLabel(fr ? QStringLiteral("Mot de passe :") : QStringLiteral("Password :"), &box);
    label->setObjectName(QStringLiteral("Label2"));
    auto* field = new QLineEdit(&box);
    field->setObjectName(QStringLiteral("Text1"));
    field->setMaxLength(8);
    field->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(fr ? QStringLiteral("&Retour") : QStringLiteral("&Cancel"));
    layout->addWidget(notice);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    if (box.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return field->text();
}

std::optional<QString> ScriptedPasswordPrompt::askPassword(QWidget*, Language) {
    ++m_asked;
    if (m_answers.empty()) {
        ++m_unexpected;
        return std::nullopt;
    }
    std::optional<QString> answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

} // namespace zephrune

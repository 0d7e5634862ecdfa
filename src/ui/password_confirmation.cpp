/*
 * Runs the enter-twice step of a new password, keeping its state only in the widgets: a hidden
 * confirmation means the first step, a shown confirmation with the action button disabled means
 * waiting for a match, and an enabled button means the match happened. The object is parented to
 * the confirmation field.
 */
#include "ui/password_confirmation.h"

#include "data/password_digest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zephrune {

PasswordConfirmation::PasswordConfirmation(QLineEdit* password, QLabel* confirmationLabel,
                                           QLineEdit* confirmation, QPushButton* action)
    : QObject(confirmation), m_password(password), m_confirmationLabel(confirmationLabel),
      m_confirmation(confirmation), m_action(action) {
    m_confirmationLabel->hide();
    m_confirmation->hide();
    m_confirmation->setEnabled(false);
    connect(m_confirmation, &QLineEdit::textChanged, this,
            &PasswordConfirmation::confirmationChanged);
}

PasswordConfirmation::Step PasswordConfirmation::next() {
    // The password is checked on every call, before the confirmation state is looked at.
    if (normalisedPassword(m_password->text()).isEmpty()) {
        QApplication::beep();
        return Step::Empty;
    }
    if (m_confirmation->isHidden()) {
        QApplication::beep();
        m_confirmationLabel->show();
        m_confirmation->show();
        m_confirmation->setEnabled(true);
        // Cleared so text left from an earlier showing cannot already match.
        m_confirmation->clear();
        m_confirmation->setFocus();
        m_password->setEnabled(false);
        m_action->setEnabled(false);
        return Step::ConfirmationShown;
    }
    if (!m_action->isEnabled()) {
        return Step::NotConfirmed; // Enter cannot act before the confirmation matched
    }
    QApplication::beep();
    return Step::Confirmed;
}

QString PasswordConfirmation::confirmedText() const {
    return m_confirmation->text();
}

void PasswordConfirmation::confirmationChanged(const QString& text) {
    // Compares raw texts, not normalised ones; once matched the field is disabled, so later text
    // changes are ignored.
    if (!m_confirmation->isEnabled() || text != m_password->text()) {
        return;
    }
    QApplication::beep();
    m_action->setEnabled(true);
    m_action->setFocus();
    m_confirmation->setEnabled(false);
}

} // namespace zephrune

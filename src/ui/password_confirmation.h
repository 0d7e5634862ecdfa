#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The "type it twice" of a new password (the creation and the change windows): the password
// field, then its confirmation. The first action (the window's button, or Enter in the password
// field) with a password refuses an empty one; otherwise it shows the confirmation label and field,
// takes the password field and the action button out and puts the focus in the confirmation. As
// soon as the confirmation equals the password, the confirmation field is taken out and the
// action button comes back with the focus; the next action is the confirmed one. Every step but a
// waiting one beeps.
namespace zephrune {

class PasswordConfirmation : public QObject {
    Q_OBJECT
public:
    enum class Step {
        Empty,             // no password (blanks at its ends do not count): the window tells why
        ConfirmationShown, // the confirmation is now asked for
        NotConfirmed,      // the confirmation does not match yet: nothing happens
        Confirmed,         // both match: the window stores `confirmedText()`
    };

    // Hides the confirmation label and field, the field taken out, until the first action.
    PasswordConfirmation(QLineEdit* password, QLabel* confirmationLabel, QLineEdit* confirmation,
                         QPushButton* action);

    // The window's action, from its button or from Enter in the password field.
    Step next();
    // The password as confirmed.
    QString confirmedText() const;

private:
    void confirmationChanged(const QString& text);

    QLineEdit* m_password;
    QLabel* m_confirmationLabel;
    QLineEdit* m_confirmation;
    QPushButton* m_action;
};

} // namespace zephrune

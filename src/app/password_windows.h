#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The three password windows. The password guards the commands that change the port databases
// and the atlases and those of the tide gauge, the echo sounder, the harmonic analysis and the
// FES 2004 import; it is at most 8 characters, blanks at its ends are not part of it, and upper
// and lower case differ. It is stored only as a digest (data/password_digest.h).
//
// Each window is modal over the main window. Escape closes it without any change (result
// Rejected); a window that stored something closes with Accepted.
namespace zephrune {

struct AppState;
struct PreferencesState;
class HelpService;
class MessageService;
class PasswordConfirmation;

struct PasswordWindowServices {
    AppState& state;     // language, tooltips, colours, the stored password
    bool& accessGranted; // `ProtectedAccessGranted`: protected commands open this run
    MessageService& messages;
    HelpService& help;
};

class PasswordWindowBase : public QDialog {
    Q_OBJECT
public:
    // Every text in the current language; run again on a language change.
    virtual void retranslate() = 0;
    // The help button: the window's help topic.
    void openHelp();

protected:
    PasswordWindowBase(PasswordWindowServices services, const char* objectName, int helpTopic,
                       QWidget* parent);
    void changeEvent(QEvent* event) override;
    // The creation and check windows beep when they appear.
    void showEvent(QShowEvent* event) override;
    bool m_beepOnShow = false;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* addLabel(const char* name);
    QLineEdit* addField(const char* name, int maxLength);
    QPushButton* addButton(const char* name);
    // Finishes the window: buttons in one row at the bottom, colours, fonts, Enter handling.
    void finishUi(const QList<QPushButton*>& buttons);

    // A message with the exclamation icon, an OK button and a help button on `helpTopic`.
    void tell(const QString& text, int helpTopic);
    // Stores the password of `typed` (nothing stored for an empty text, which removes the
    // password), grants access for the run and saves the preferences, then tells `done` (a failed
    // save is told first): what the message says is stored before it shows, so an end while it
    // waits keeps it. `alsoSet`, when given, changes the settings written with the password.
    // Once the program's end has begun nothing is stored and nothing told.
    void storeThenTell(const QString& typed, const QString& done, int helpTopic,
                       const std::function<void(PreferencesState&)>& alsoSet = {});
    bool french() const;
    bool toolTipsOn() const;

    PasswordWindowServices m_services;
    int m_helpTopic;
    QList<QWidget*> m_rows;
};

// `CreationPassword`: a new password, typed twice.
class CreationPasswordWindow : public PasswordWindowBase {
    Q_OBJECT
public:
    CreationPasswordWindow(PasswordWindowServices services, QWidget* parent = nullptr);
    void retranslate() override;

    // The save button or Enter in the first field: refuses an empty entry, then asks for the
    // confirmation, then (once the confirmation matches) stores the password.
    void save();
    // The give-up button: no password, the protection is off.
    void giveUp();

    // What the window's answer completes besides the password (the first start's set-up): applied
    // to the settings with the password or its absence, and stored in the same write, so that an
    // end at any instant after the answer is stored finds it all stored.
    void setStoredWith(std::function<void(PreferencesState&)> setUp) {
        m_storedWith = std::move(setUp);
    }

private:
    void buildUi();
    void connectSignals();

    QLabel* m_noticeLabel = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLabel* m_confirmationLabel = nullptr;
    QLineEdit* m_passwordField = nullptr;
    QLineEdit* m_confirmationField = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_giveUpButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    PasswordConfirmation* m_confirmation = nullptr; // the password typed twice
    std::function<void(PreferencesState&)> m_storedWith;
};

// `EditionPassword`: the existing password first, then a new one typed twice, or deletion.
class EditionPasswordWindow : public PasswordWindowBase {
    Q_OBJECT
public:
    EditionPasswordWindow(PasswordWindowServices services, QWidget* parent = nullptr);
    void retranslate() override;

    void change(); // the change button or Enter in the new-password field
    void remove(); // the delete button

private:
    void buildUi();
    void connectSignals();
    void onExistingChanged(const QString& text);

    QLabel* m_noticeLabel = nullptr;
    QLabel* m_existingLabel = nullptr;
    QLabel* m_newLabel = nullptr;
    QLabel* m_confirmationLabel = nullptr;
    QLineEdit* m_existingField = nullptr;
    QLineEdit* m_newField = nullptr;
    QLineEdit* m_confirmationField = nullptr;
    QPushButton* m_changeButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    PasswordConfirmation* m_confirmation = nullptr; // the new password typed twice
};

// `ControlePassword`: asks for the password before a guarded command. It closes by itself
// (Accepted) as soon as the field holds the right password; the back button or Escape close it
// without access (Rejected). A wrong entry gives no message.
class ControlePasswordWindow : public PasswordWindowBase {
    Q_OBJECT
public:
    ControlePasswordWindow(PasswordWindowServices services, QWidget* parent = nullptr);
    void retranslate() override;

private:
    void buildUi();
    void connectSignals();
    void onTextChanged(const QString& text);

    QLabel* m_noticeLabel = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_passwordField = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_helpButton = nullptr;
};

} // namespace zephrune

/*
 * Builds three modal password windows over the shared application state: creation of a password
 * typed twice, change or deletion after the existing password is typed, and the check before a
 * guarded command. A common base lays each window out as fixed-width rows above one button row,
 * selects a field's text when it takes focus, retranslates on a language change and can beep on
 * show. Creation, change and deletion go through storeThenTell, which writes the digest and the
 * preferences in one save, sets the run's access flag and then tells the user. The check window
 * stores nothing and only sets that flag when the typed text matches.
 */
#include "app/password_windows.h"

#include "app/main_window_texts.h"
#include "data/app_state.h"
#include "data/password_digest.h"
#include "platform/help_service.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/password_confirmation.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zephrune {

namespace {

// The help button of each window opens its own topic, and each message passes its topic per call.
constexpr int kCreationTopic = kHelpTopicPasswordCreate;
constexpr int kCheckTopic = kHelpTopicPasswordCheck;
constexpr int kEditionTopic = kHelpTopicPasswordChange;
constexpr int kGivenUpTopic = kHelpTopicPasswordGivenUp;
constexpr int kContentWidth = 440; // pixels, the width of every row

// Paragraphs of a notice or message: each opened by four blanks, an empty line between them.
QString paragraphs(std::initializer_list<const char*> lines) {
    // Only joins the entries with one empty line between them. The four leading blanks come from
    // each literal. For example, entries "A" and "B" give "A\n\nB".
    QStringList out;
    for (const char* line : lines) {
        out.append(QString::fromUtf8(line));
    }
    return out.join(QStringLiteral("\n\n"));
}

// Told by both creation and change when the confirmation step reports an empty first entry.
const TextPair kEmptyPassword = {"Le mot de passe ne peut être une chaîne vide !",
                                 "The password can not be an empty string !"};

// Told after giving up in the creation window (deleted false) or after deleting in the change
// window (deleted true).
QString givenUpText(bool french, bool deleted) {
    if (french) {
        return paragraphs({"    Vous avez renoncé à créer un mot de passe pour protéger l'accès à "
                           "la base de données des ports et aux réglages du sondeur.",
                           "    Néanmoins, à tout moment, ce mot de passe peut être crée à partir "
                           "du sous menu 'Options'."});
    }
    // The deletion message of the change window ends its first paragraph with "settings.".
    return paragraphs({deleted ? "    You've given up to create a password that protects access "
                                 "to the list of stations database and echo-sounder settings."
                               : "    You've given up to create a password that protects access "
                                 "to the list of stations database and echo-sounder settings.",
                       "    Nevertheless, at any time, this password can be created from the "
                       "'Settings' menu."});
}

// changed is true from the change window and false from creation; only the French first paragraph
// depends on it.
QString protectedNowText(bool french, bool changed) {
    if (french) {
        return paragraphs(
            {changed ? "    L'accès aux bases de données des cartes de courant et des ports, "
                       "ainsi que les réglages du sondeur sont maintenant protégés par un mot "
                       "de passe."
                     : "    L'accès aux bases de données des cartes de courant et des ports, "
                       "ainsi que le paramétrage du sondeur sont maintenant protégés par un mot "
                       "de passe.",
             "    A tout moment, ce mot de passe peut être modifié ou supprimé à partir du sous "
             "menu 'Options'."});
    }
    // The English text is the same for both callers.
    return paragraphs({"    Access to databases of tidal stream maps, harmonic constituents of "
                       "the stations and echo-sounder settings are now protected by a password.",
                       "    At any time, this password can be deleted or changed from the "
                       "'Settings' menu."});
}

// The bold, underlined caption above each password field, in the same face and size as the dialog
// font.
QFont fieldLabelFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    font.setUnderline(true);
    return font;
}

// Disabling, not hiding, is what gates the change window's steps: onExistingChanged and remove
// test isEnabled, and change tests the change button's enabled state.
void takeOut(QWidget* widget) {
    widget->setEnabled(false);
}

void putBack(QWidget* widget) {
    widget->setEnabled(true);
}

} // namespace

// ---- Common ------------------------------------------------------------------------------------

PasswordWindowBase::PasswordWindowBase(PasswordWindowServices services, const char* objectName,
                                       int helpTopic, QWidget* parent)
    : QDialog(parent), m_services(services), m_helpTopic(helpTopic) {
    setObjectName(QString::fromLatin1(objectName));
    setModal(true);
    // The base font for every child widget. The caption and notice fonts are built from it or
    // repeat its face and size.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);
}

bool PasswordWindowBase::french() const {
    return m_services.state.language == Language::French;
}

bool PasswordWindowBase::toolTipsOn() const {
    return m_services.state.preferences.toolTipsOn;
}

void PasswordWindowBase::openHelp() {
    m_services.help.openTopic(m_helpTopic);
}

// Labels and fields go into m_rows in call order, which is the top-to-bottom order finishUi lays
// them out in. Buttons are kept out of m_rows and go in the button row instead.
QLabel* PasswordWindowBase::addLabel(const char* name) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    m_rows.append(label);
    return label;
}

QLineEdit* PasswordWindowBase::addField(const char* name, int maxLength) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(name));
    field->setEchoMode(QLineEdit::Password);
    // A length of zero or less leaves Qt's default limit. The change window's confirmation field
    // relies on this.
    if (maxLength > 0) {
        field->setMaxLength(maxLength);
    }
    // The window filters its own fields so that eventFilter sees their FocusIn events.
    field->installEventFilter(this);
    m_rows.append(field);
    return field;
}

QPushButton* PasswordWindowBase::addButton(const char* name) {
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

void PasswordWindowBase::finishUi(const QList<QPushButton*>& buttons) {
    auto* layout = new QVBoxLayout(this);
    // The window follows its rows as fields appear: wrapped notices take the height their fixed
    // width needs.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Every row gets kContentWidth. A word-wrapped label then computes its height from 440 pixels,
    // which SetFixedSize turns into the window's height.
    for (QWidget* row : m_rows) {
        if (auto* label = qobject_cast<QLabel*>(row)) {
            label->setFixedWidth(kContentWidth);
        } else {
            row->setFixedWidth(kContentWidth);
        }
        layout->addWidget(row);
    }
    auto* buttonRow = new QHBoxLayout;
    for (QPushButton* button : buttons) {
        buttonRow->addWidget(button);
    }
    layout->addLayout(buttonRow);
    clearDefaultButtons(this);
    // Colours from the shared state are applied once every row and button exists.
    paintDialog(this, m_services.state.colours);
}

bool PasswordWindowBase::eventFilter(QObject* watched, QEvent* event) {
    // A field that takes the focus selects its whole text.
    if (event->type() == QEvent::FocusIn) {
        if (auto* field = qobject_cast<QLineEdit*>(watched)) {
            // Posted instead of selecting at once, so the selection happens after the focus change
            // itself has been handled.
            postUnlessEnding(field, [field] { field->selectAll(); });
        }
    }
    // The event is passed on, so the field still receives its focus.
    return QDialog::eventFilter(watched, event);
}

void PasswordWindowBase::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // Each subclass sets its title, texts and tool tips again in the new language.
        retranslate();
    }
    QDialog::changeEvent(event);
}

void PasswordWindowBase::showEvent(QShowEvent* event) {
    // Beeps after the base show has run, so the window is already showing.
    QDialog::showEvent(event);
    if (m_beepOnShow) {
        QApplication::beep();
    }
}

// Exclamation icon with OK only. The caller's helpTopic is what the message's help points to.
void PasswordWindowBase::tell(const QString& text, int helpTopic) {
    MessageRequest request;
    request.text = text;
    request.icon = MessageIcon::Exclamation;
    request.buttons = MessageButtons::Ok;
    request.helpTopic = helpTopic;
    m_services.messages.show(request);
}

void PasswordWindowBase::storeThenTell(const QString& typed, const QString& done, int helpTopic,
                                       const std::function<void(PreferencesState&)>& alsoSet) {
    // A box before it was ended by the program's end: nothing is stored, not even for the session
    // (the end's own saves would keep it), and nothing is told.
    if (programEndBegun()) {
        return;
    }
    AppState& state = m_services.state;
    // Snapshot restored below if the program's end refuses the save.
    const PreferencesState before = state.preferences;
    // giveUp and remove pass an empty text here.
    state.preferences.databasePassword = MakePasswordDigest(typed);
    if (alsoSet) {
        // Applied after the digest so that both go out in the single save below. Creation may pass
        // its set-up, while change and deletion pass nothing.
        alsoSet(state.preferences);
    }
    const Status stored = storePreferences(state);
    if (refusedAtTheEnd(stored)) {
        // Refused as it began, the program's end being asked: nothing is set, not even for the
        // session (the end's own saves would keep it), and that is told, not a failed save.
        state.preferences = before;
        MessageRequest request;
        request.icon = MessageIcon::Exclamation;
        // Unlike tell, this message sets no help topic and no buttons.
        request.text = programEndingText(state.language);
        m_services.messages.show(request);
        // Returns before access is granted and before done is told.
        return;
    }
    // Granted even when the save fails, because the password still holds for the session.
    m_services.accessGranted = true;
    // The failure message shows first, then tell shows the success notice.
    if (!stored.ok()) {
        MessageRequest request;
        request.icon = MessageIcon::Critical;
        request.text = french() ? QStringLiteral("Les préférences n'ont pas pu être enregistrées : "
                                                 "le mot de passe ne vaut que pour cette session.")
                                : QStringLiteral("The settings could not be saved: the password "
                                                 "holds for this session only.");
        m_services.messages.show(request);
    }
    tell(done, helpTopic);
}

// ---- Creation ----------------------------------------------------------------------------------

CreationPasswordWindow::CreationPasswordWindow(PasswordWindowServices services, QWidget* parent)
    : PasswordWindowBase(services, "CreationPassword", kCreationTopic, parent) {
    // Must be set before the window is shown so that showEvent beeps.
    m_beepOnShow = true;
    // The order matters: signals need the widgets to exist, and retranslate needs both the widgets
    // and the notice label that setWindowQuestion reads.
    buildUi();
    connectSignals();
    retranslate();
}

void CreationPasswordWindow::buildUi() {
    m_noticeLabel = addLabel("Label1");
    QFont bold = font();
    bold.setBold(true);
    m_noticeLabel->setFont(bold);
    m_passwordLabel = addLabel("Label2");
    m_passwordField = addField("Text1", kPasswordMaxLength);
    m_confirmationLabel = addLabel("Label3");
    m_confirmationField = addField("Text2", kPasswordMaxLength);
    m_passwordLabel->setFont(fieldLabelFont());
    m_confirmationLabel->setFont(fieldLabelFont());
    m_saveButton = addButton("Command1");
    m_giveUpButton = addButton("Command2");
    m_helpButton = addButton("Command3");
    finishUi({m_saveButton, m_giveUpButton, m_helpButton});
    // Built after finishUi from the widgets it drives: the first field, the confirmation caption
    // and field, and the save button.
    m_confirmation = new PasswordConfirmation(m_passwordField, m_confirmationLabel,
                                              m_confirmationField, m_saveButton);
}

void CreationPasswordWindow::connectSignals() {
    connect(m_saveButton, &QPushButton::clicked, this, &CreationPasswordWindow::save);
    // Enter in the first field acts like the save button, so each press advances the confirmation
    // by one step.
    connect(m_passwordField, &QLineEdit::returnPressed, this, &CreationPasswordWindow::save);
    connect(m_giveUpButton, &QPushButton::clicked, this, &CreationPasswordWindow::giveUp);
    connect(m_helpButton, &QPushButton::clicked, this, &PasswordWindowBase::openHelp);
}

void CreationPasswordWindow::retranslate() {
    const bool fr = french();
    setWindowTitle(fr ? QString::fromUtf8("Création d'un mot de passe")
                      : QStringLiteral("Creating a password"));
    m_noticeLabel->setText(
        fr ? paragraphs({"    L'accès aux sections de ce logiciel permettant de modifier la base "
                         "de données des ports peut être protégé par un mot de passe.",
                         "    Veuillez saisir un mot de passe (huit caractères au maximum) ou "
                         "cliquez sur Renoncer.",
                         "    A tout moment, le mot de passe peut être crée, supprimé ou modifié à "
                         "partir du sous menu 'Options'."})
           : paragraphs({"    Access to the routines of this software that allow to change the "
                         "list of stations database can be protected by a password.",
                         "    Please enter a password (eight characters maximum), or click on "
                         "Cancel.",
                         "    At any time, the password can be created, deleted or changed from "
                         "the 'Settings' menu."}));
    // Fed from the label so the question carries the same text the notice shows in the current
    // language.
    setWindowQuestion(*this, m_noticeLabel->text());
    m_passwordLabel->setText(fr ? QStringLiteral("Mot de passe :")
                                : QStringLiteral("Enter your password :"));
    m_confirmationLabel->setText(fr ? QStringLiteral("Confirmez votre mot de passe :")
                                    : QStringLiteral("Confirm your password :"));
    m_saveButton->setText(fr ? QStringLiteral("&Valider") : QStringLiteral("&Ok"));
    m_giveUpButton->setText(fr ? QStringLiteral("&Renoncer") : QStringLiteral("&Cancel"));
    m_helpButton->setText(fr ? QStringLiteral("&Aide") : QStringLiteral("&Help"));
    // The preference passed here decides whether the tips below apply, in the window's language.
    const ToolTipSetter tip(m_services.state.language, toolTipsOn());
    tip(m_saveButton,
        {"Enregistre votre mot de passe, la protection des bases de données est activée",
         "Save your password, the protection of the list of stations database is enabled"});
    tip(m_giveUpButton,
        {"Aucun mot de passe n'est enregistré, la protection des bases de données est désactivée",
         "Give up to create a password, the protection of the list of stations database is "
         "disabled"});
    tip(m_helpButton, {"Aide en ligne", "Online help"});
    tip(m_passwordField, {"Saisissez ici votre mot de passe", "Enter your password"});
    tip(m_confirmationField,
        {"Confirmez ici la saisie de votre mot de passe", "Confirm your password"});
}

void CreationPasswordWindow::save() {
    // Each call advances the two-entry exchange. An empty entry is told. ConfirmationShown and
    // NotConfirmed return silently and leave the window open. Only Confirmed falls through to
    // storing.
    switch (m_confirmation->next()) {
    case PasswordConfirmation::Step::Empty:
        tell(kEmptyPassword.in(m_services.state.language), kCreationTopic);
        // Focus returns to the first field so the user can type again.
        m_passwordField->setFocus();
        return;
    case PasswordConfirmation::Step::ConfirmationShown:
    case PasswordConfirmation::Step::NotConfirmed:
        return;
    case PasswordConfirmation::Step::Confirmed:
        break;
    }
    storeThenTell(m_confirmation->confirmedText(), protectedNowText(french(), false),
                  kCreationTopic, m_storedWith);
    // Closes as Accepted even when the program's end made storeThenTell return without storing.
    accept();
}

void CreationPasswordWindow::giveUp() {
    // Beeps first. The empty text passed below means no password is kept.
    QApplication::beep();
    storeThenTell(QString(), givenUpText(french(), false), kGivenUpTopic, m_storedWith);
    accept();
}

// ---- Change or deletion ------------------------------------------------------------------------

EditionPasswordWindow::EditionPasswordWindow(PasswordWindowServices services, QWidget* parent)
    : PasswordWindowBase(services, "EditionPassword", kEditionTopic, parent) {
    buildUi();
    connectSignals();
    retranslate();
}

void EditionPasswordWindow::buildUi() {
    m_noticeLabel = addLabel("Label1");
    m_existingLabel = addLabel("Label2");
    m_existingField = addField("Text1", kPasswordMaxLength);
    m_newLabel = addLabel("Label3");
    m_newField = addField("Text2", kPasswordMaxLength);
    m_confirmationLabel = addLabel("Label4");
    m_confirmationField = addField("Text3", 0); // no limit of its own: a longer text never matches
    for (QLabel* label : {m_existingLabel, m_newLabel, m_confirmationLabel}) {
        label->setFont(fieldLabelFont());
    }
    m_changeButton = addButton("Command1");
    m_deleteButton = addButton("Command2");
    m_backButton = addButton("Command3");
    m_helpButton = addButton("Command4");
    finishUi({m_changeButton, m_deleteButton, m_backButton, m_helpButton});
    m_confirmation = new PasswordConfirmation(m_newField, m_confirmationLabel, m_confirmationField,
                                              m_changeButton);
    // The new-password row starts hidden. The new field and the change and delete buttons start
    // disabled until the existing password is typed correctly.
    for (QWidget* w : std::initializer_list<QWidget*>{m_newLabel, m_newField}) {
        w->hide();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_newField, m_changeButton, m_deleteButton}) {
        takeOut(w);
    }
}

void EditionPasswordWindow::connectSignals() {
    connect(m_existingField, &QLineEdit::textChanged, this,
            &EditionPasswordWindow::onExistingChanged);
    connect(m_changeButton, &QPushButton::clicked, this, &EditionPasswordWindow::change);
    connect(m_newField, &QLineEdit::returnPressed, this, &EditionPasswordWindow::change);
    connect(m_deleteButton, &QPushButton::clicked, this, &EditionPasswordWindow::remove);
    connect(m_backButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_helpButton, &QPushButton::clicked, this, &PasswordWindowBase::openHelp);
}

void EditionPasswordWindow::retranslate() {
    const bool fr = french();
    setWindowTitle(fr ? QStringLiteral("Mot de passe") : QStringLiteral("Password"));
    m_noticeLabel->setText(
        fr ? paragraphs({"    L'accès aux sections de ce logiciel permettant de modifier la base "
                         "de données des ports peut être protégé par un mot de passe.",
                         "    Veuillez saisir le mot de passe existant, puis modifiez-le ou "
                         "supprimez-le pour désactiver la protection."})
           : paragraphs({"    Access to the routines of this software that allow to change the "
                         "list of stations database can be protected by a password.",
                         "    Please enter the existing password, then change it or delete it."}));
    setWindowQuestion(*this, m_noticeLabel->text());
    m_existingLabel->setText(fr ? QStringLiteral("Saisissez le mot de passe existant :")
                                : QStringLiteral("Enter the existing password :"));
    m_newLabel->setText(fr ? QStringLiteral("Saisissez le nouveau mot de passe :")
                           : QStringLiteral("Enter the new password :"));
    m_confirmationLabel->setText(fr ? QStringLiteral("Confirmez votre mot de passe :")
                                    : QStringLiteral("Confirm your password :"));
    m_changeButton->setText(fr ? QStringLiteral("&Modifier") : QStringLiteral("&Ok"));
    m_deleteButton->setText(fr ? QStringLiteral("&Supprimer") : QStringLiteral("&Delete"));
    m_backButton->setText(fr ? QStringLiteral("&Retour") : QStringLiteral("&Cancel"));
    m_helpButton->setText(fr ? QStringLiteral("&Aide") : QStringLiteral("&Help"));
    const ToolTipSetter tip(m_services.state.language, toolTipsOn());
    tip(m_changeButton, {"Enregistrer votre nouveau mot de passe", "Save your new password"});
    tip(m_deleteButton,
        {"Supprime le mot de passe, la protection de l'annuaire des ports est désactivée",
         "Erase the password, the protection of the list of stations database is disabled"});
    tip(m_backButton, {"Revenir au menu principal sans modifier le mot de passe",
                       "Close the window without changing the password"});
    tip(m_helpButton, {"Aide en ligne", "Online help"});
    tip(m_existingField,
        {"Saisissez ici votre ancien mot de passe", "Enter here the old password"});
    tip(m_newField, {"Saisissez ici votre nouveau mot de passe", "Enter here the new password"});
    tip(m_confirmationField, {"Saisissez à nouveau votre nouveau mot de passe pour confirmation",
                              "Confirm your password"});
}

// Runs on every edit of the existing field. The last step disables that field, so the isEnabled
// test lets the steps below run only once.
void EditionPasswordWindow::onExistingChanged(const QString& text) {
    if (!m_existingField->isEnabled() ||
        !PasswordMatches(m_services.state.preferences.databasePassword, text)) {
        return;
    }
    // On the first match, reveals and enables the next step.
    QApplication::beep();
    m_newLabel->show();
    m_newField->show();
    putBack(m_newField);
    putBack(m_changeButton);
    putBack(m_deleteButton);
    // Focus moves to the new field before the existing field is disabled, so the focused widget
    // being disabled never pushes focus elsewhere.
    m_newField->setFocus();
    takeOut(m_existingField);
}

void EditionPasswordWindow::change() {
    if (!m_changeButton->isEnabled() && m_confirmationField->isHidden()) {
        return; // the existing password has not been given
    }
    // The same confirmation steps as creation, driven by the new-password field.
    switch (m_confirmation->next()) {
    case PasswordConfirmation::Step::Empty:
        tell(kEmptyPassword.in(m_services.state.language), kEditionTopic);
        m_newField->setFocus();
        return;
    case PasswordConfirmation::Step::ConfirmationShown:
    case PasswordConfirmation::Step::NotConfirmed:
        return;
    case PasswordConfirmation::Step::Confirmed:
        break;
    }
    // Change passes no extra settings, only the new digest.
    storeThenTell(m_confirmation->confirmedText(), protectedNowText(french(), true), kGivenUpTopic);
    accept();
}

void EditionPasswordWindow::remove() {
    // remove is public, so the enabled state that onExistingChanged grants is checked here as
    // well.
    if (!m_deleteButton->isEnabled()) {
        return;
    }
    QApplication::beep();
    // An empty text deletes the stored password.
    storeThenTell(QString(), givenUpText(french(), true), kGivenUpTopic);
    accept();
}

// ---- Check -------------------------------------------------------------------------------------

ControlePasswordWindow::ControlePasswordWindow(PasswordWindowServices services, QWidget* parent)
    : PasswordWindowBase(services, "ControlePassword", kCheckTopic, parent) {
    m_beepOnShow = true;
    buildUi();
    connectSignals();
    retranslate();
}

void ControlePasswordWindow::buildUi() {
    m_noticeLabel = addLabel("Label1");
    QFont notice = font();
    notice.setBold(true);
    // The check notice is larger than the other windows' notices, as well as bold and centred.
    notice.setPointSizeF(9.75);
    m_noticeLabel->setFont(notice);
    m_noticeLabel->setAlignment(Qt::AlignHCenter);
    m_passwordLabel = addLabel("Label2");
    m_passwordLabel->setFont(fieldLabelFont());
    m_passwordField = addField("Text1", kPasswordMaxLength);
    m_backButton = addButton("Command1");
    m_helpButton = addButton("Command2");
    // No save button: the window closes by itself when the typed text matches.
    finishUi({m_backButton, m_helpButton});
}

void ControlePasswordWindow::connectSignals() {
    connect(m_passwordField, &QLineEdit::textChanged, this, &ControlePasswordWindow::onTextChanged);
    // Back accepts only when access was already granted, otherwise it rejects. Escape takes
    // QDialog's reject path.
    connect(m_backButton, &QPushButton::clicked, this, [this] {
        if (m_services.accessGranted) {
            accept();
        } else {
            reject();
        }
    });
    connect(m_helpButton, &QPushButton::clicked, this, &PasswordWindowBase::openHelp);
}

void ControlePasswordWindow::retranslate() {
    const bool fr = french();
    setWindowTitle(fr ? QStringLiteral(" Mot de passe") : QStringLiteral(" Password"));
    m_noticeLabel->setText(
        fr ? paragraphs({"    L'accès à cette section du logiciel est protégé par "
                         "un mot de passe.",
                         "    Veuillez saisir le mot de passe."})
           : paragraphs({"    Access to this part of the software is protected by a "
                         "password.",
                         "    Please enter password."}));
    setWindowQuestion(*this, m_noticeLabel->text());
    m_passwordLabel->setText(fr ? QStringLiteral("Mot de passe :") : QStringLiteral("Password :"));
    m_backButton->setText(fr ? QStringLiteral("&Retour") : QStringLiteral("&Cancel"));
    m_helpButton->setText(fr ? QStringLiteral("&Aide") : QStringLiteral("&Help"));
    const ToolTipSetter tip(m_services.state.language, toolTipsOn());
    tip(m_passwordField, {"Saisissez ici votre mot de passe", "Enter password"});
    tip(m_backButton, {"Renoncer à entrer dans les bases de données protégées",
                       "Cancel access to protected databases"});
    tip(m_helpButton, {"Aide en ligne", "Online Help"});
}

void ControlePasswordWindow::onTextChanged(const QString& text) {
    // Checked on every edit, so the window closes at the keystroke that completes the password,
    // with no Enter needed. A wrong text stays silent.
    if (!PasswordMatches(m_services.state.preferences.databasePassword, text)) {
        return;
    }
    // The flag is set before accept, so checkPassword reads granted as true once exec returns.
    m_services.accessGranted = true;
    m_backButton->setFocus();
    // Disabled so that no further edits can re-run this check while the window closes.
    takeOut(m_passwordField);
    accept(); // the back button taking the focus with access granted closes the window
}

} // namespace zephrune

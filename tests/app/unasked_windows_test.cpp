// A window the program's end keeps from opening is named on the program's log by its question, the
// text it asks the person, never by a title that does not say it (the first start's language
// window is titled with the program's name): over the windows whose title does not say what they
// ask, in both languages, the line is "Zephrune: not asked, the program ends: " and the question,
// its line breaks and indents as single blanks.
#include "app/language_window.h"
#include "app/password_windows.h"
#include "app/unexpected_error_window.h"
#include "data/app_state.h"
#include "platform/nested_loops.h"
#include "platform/scripted_help_service.h"
#include "platform/scripted_message_service.h"

#include <QDialog>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zephrune {
namespace {

// The lines the program writes to its log while the object lives.
class LogLines {
public:
    LogLines() { m_previous = qInstallMessageHandler(&LogLines::handle); }
    ~LogLines() {
        qInstallMessageHandler(m_previous);
        s_lines.clear();
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    const QStringList& lines() const { return s_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text) {
        s_lines.append(text);
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

struct Services {
    AppState state;
    bool granted = false;
    ScriptedMessageService messages;
    ScriptedHelpService help;
    PasswordWindowServices password() { return {state, granted, messages, help}; }
};

struct Row {
    const char* what;
    std::function<std::unique_ptr<QDialog>(Services&)> make;
    // The line's question, {fr, en}, as a person reads it in the window.
    const char* questionFr;
    const char* questionEn;
};

const Row kRows[] = {
    {"language window", [](Services&) { return std::make_unique<LanguageWindow>(); },
     "Veuillez choisir votre langue / Please select your language",
     "Veuillez choisir votre langue / Please select your language"},
    {"password offer",
     [](Services& s) { return std::make_unique<CreationPasswordWindow>(s.password()); },
     "L'accès aux sections de ce logiciel permettant de modifier la base de données des ports "
     "peut être protégé par un mot de passe. Veuillez saisir un mot de passe (huit caractères au "
     "maximum) ou cliquez sur Renoncer. A tout moment, le mot de passe peut être crée, supprimé "
     "ou modifié à partir du sous menu 'Options'.",
     "Access to the routines of this software that allow to change the list of stations "
     "database can be protected by a password. Please enter a password (eight characters "
     "maximum), or click on Cancel. At any time, the password can be created, deleted or changed "
     "from the 'Settings' menu."},
    {"password change",
     [](Services& s) { return std::make_unique<EditionPasswordWindow>(s.password()); },
     "L'accès aux sections de ce logiciel permettant de modifier la base de données des ports "
     "peut être protégé par un mot de passe. Veuillez saisir le mot de passe existant, puis "
     "modifiez-le ou supprimez-le pour désactiver la protection.",
     "Access to the routines of this software that allow to change the list of stations "
     "database can be protected by a password. Please enter the existing password, then change "
     "it or delete it."},
    {"password check",
     [](Services& s) { return std::make_unique<ControlePasswordWindow>(s.password()); },
     "L'accès à cette section du logiciel est protégé par un mot de passe. Veuillez saisir le mot "
     "de passe.",
     "Access to this part of the software is protected by a password. Please enter password."},
    {"unexpected error",
     [](Services& s) { return std::make_unique<UnexpectedErrorWindow>(s.state, s.help); },
     "Une erreur inattendue s'est produite, probablement en raison d'anomalies dans les "
     "constantes attribuées à . Tous Les calculs en cours seront interrompus, mais vous pouvez au "
     "préalable éditer les données concernant ce port.",
     "An unexpected error has been detected by the software, probably due to anomalies in the "
     "constants attributed to . All the calculations in process will be interrupted, but you can "
     "display and edit the data concerning this station."},
};

TEST(UnaskedWindows, TheLogNamesAWindowByItsQuestion) {
    for (const Row& row : kRows) {
        for (const Language language : {Language::French, Language::English}) {
            SCOPED_TRACE(std::string(row.what) +
                         (language == Language::French ? ", French" : ", English"));
            Services services;
            services.state.language = language;
            std::unique_ptr<QDialog> window = row.make(services);
            forgetProgramEnd();
            beginProgramEnd();
            const LogLines log;
            EXPECT_EQ(runNestedDialog(*window), QDialog::Rejected);
            const QString question =
                QString::fromUtf8(language == Language::French ? row.questionFr : row.questionEn);
            EXPECT_EQ(
                log.lines(),
                QStringList{QStringLiteral("Zephrune: not asked, the program ends: ") + question});
            EXPECT_FALSE(window->isVisible());
            forgetProgramEnd();
        }
    }
}

} // namespace
} // namespace zephrune

#include "platform/nested_loops.h"
#include "platform/scripted_message_service.h"
#include "platform/settings_notice.h"

#include <gtest/gtest.h>

#include <optional>

namespace zephrune {
namespace {

TEST(SettingsNotice, AFailedSaveIsToldOncePerRunInTheUsersLanguage) {
    ScriptedMessageService messages;
    bool told = false;
    tellSettingsNotSaved(messages, Language::French, "/x/Préférences.dat", told);
    tellSettingsNotSaved(messages, Language::French, "/x/Préférences.dat", told);
    EXPECT_TRUE(told);
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_TRUE(messages.requests()[0].text.contains(QString::fromUtf8("« /x/Préférences.dat »")));
    EXPECT_TRUE(messages.requests()[0].text.contains("cette session"));

    bool toldInEnglish = false;
    tellSettingsNotSaved(messages, Language::English, "/y/p.dat", toldInEnglish);
    ASSERT_EQ(messages.requests().size(), 2u);
    EXPECT_TRUE(messages.requests()[1].text.startsWith("The settings could not be saved in"));
}

// When the words are said: while the program runs; in Quit's saves (the end's own work, before
// the end begins: the program ends at the box's OK); once the end has begun.
enum class When { Running, QuitSaves, EndBegun };

struct WordsCase {
    When when;
    Language language;
    const char* text;
};

TEST(SettingsNotice, TheWordsSayWhatBecomesOfTheChange) {
    const WordsCase cases[] = {
        {When::Running, Language::French,
         "Les préférences n'ont pas pu être enregistrées dans « /x/p.dat » : les réglages "
         "modifiés ne valent que pour cette session."},
        {When::Running, Language::English,
         "The settings could not be saved in \"/x/p.dat\": the settings changed hold for this "
         "session only."},
        {When::QuitSaves, Language::French,
         "Les préférences n'ont pas pu être enregistrées dans « /x/p.dat » : les réglages "
         "modifiés sont perdus, le prochain lancement reprend les derniers enregistrés."},
        {When::QuitSaves, Language::English,
         "The settings could not be saved in \"/x/p.dat\": the settings changed are lost, the "
         "next start takes up those last saved."},
        {When::EndBegun, Language::French,
         "Les préférences n'ont pas pu être enregistrées dans « /x/p.dat » : les réglages "
         "modifiés sont perdus, le prochain lancement reprend les derniers enregistrés."},
        {When::EndBegun, Language::English,
         "The settings could not be saved in \"/x/p.dat\": the settings changed are lost, the "
         "next start takes up those last saved."},
    };
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(c.text);
        forgetProgramEnd();
        std::optional<EndOwnWork> quitSaves;
        if (c.when == When::QuitSaves) {
            quitSaves.emplace();
        } else if (c.when == When::EndBegun) {
            beginProgramEnd();
        }
        EXPECT_EQ(tellingAtTheEnd(), c.when != When::Running);
        EXPECT_EQ(settingsNotSavedText(c.language, QStringLiteral("/x/p.dat")),
                  QString::fromUtf8(c.text));
        quitSaves.reset();
        forgetProgramEnd();
    }
}

} // namespace
} // namespace zephrune

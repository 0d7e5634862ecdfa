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

// The words in one language: while the program runs, and once its end is at hand (in Quit's saves
// or once the end has begun), when the change is lost.
struct WordsCase {
    Language language;
    const char* running;
    const char* atTheEnd;
};

// When the words are said: while the program runs; in Quit's saves (the end's own work, before
// the end begins: the program ends at the box's OK); once the end has begun.
enum class When { Running, QuitSaves, EndBegun };

TEST(SettingsNotice, TheWordsSayWhatBecomesOfTheChange) {
    const WordsCase cases[] = {
        {Language::French,
         "Les préférences n'ont pas pu être enregistrées dans « /x/p.dat » : les réglages "
         "modifiés ne valent que pour cette session.",
         "Les préférences n'ont pas pu être enregistrées dans « /x/p.dat » : les réglages "
         "modifiés sont perdus, le prochain lancement reprend les derniers enregistrés."},
        {Language::English,
         "The settings could not be saved in \"/x/p.dat\": the settings changed hold for this "
         "session only.",
         "The settings could not be saved in \"/x/p.dat\": the settings changed are lost, the "
         "next start takes up those last saved."},
    };
    for (const When when : {When::Running, When::QuitSaves, When::EndBegun}) {
        for (const WordsCase& c : cases) {
            const char* text = when == When::Running ? c.running : c.atTheEnd;
            SCOPED_TRACE(text);
            forgetProgramEnd();
            std::optional<EndOwnWork> quitSaves;
            if (when == When::QuitSaves) {
                quitSaves.emplace();
            } else if (when == When::EndBegun) {
                beginProgramEnd();
            }
            EXPECT_EQ(tellingAtTheEnd(), when != When::Running);
            EXPECT_EQ(settingsNotSavedText(c.language, QStringLiteral("/x/p.dat")),
                      QString::fromUtf8(text));
            quitSaves.reset();
            forgetProgramEnd();
        }
    }
}

} // namespace
} // namespace zephrune

#include "platform/scripted_message_service.h"
#include "platform/settings_notice.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace zephrune

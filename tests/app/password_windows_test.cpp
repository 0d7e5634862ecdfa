/*
 * Tests the password windows for creating, changing or removing, and checking a password. Each
 * test drives the windows with QTest keystrokes and clicks, and finds their widgets by object
 * name. The fixture gives each test a temporary data folder with default preferences in English.
 * Message answers are queued in advance on a scripted service and the requests it received are
 * inspected afterwards. A window reports access through the shared `granted` flag. Stored
 * passwords are read back only as digests, through PasswordMatches and the raw preferences file.
 * The last test checks that RequireProtectedAccess prompts only while a password is set and the
 * caller has no access yet.
 */
#include "app/password_windows.h"
#include "app/qt_password_prompt.h"

#include "data/app_state.h"
#include "data/password_digest.h"
#include "data/preferences.h"
#include "platform/scripted_help_service.h"
#include "platform/scripted_message_service.h"
#include "support/sanitizer_sweep.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace zephrune {
namespace {

class PasswordWindows : public ::testing::Test {
protected:
    // Order matters: the paths need the valid temporary folder, and the preferences copied into
    // the state come from the file just written, so the file and the state agree before any window
    // is built.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state.paths = DataPaths::under(dir.path());
        state.language = Language::English;
        auto prefs = WriteDefaultPreferences(state.paths);
        ASSERT_TRUE(prefs.ok());
        state.preferences = *prefs;
        ApplyColourScheme(state.colours, 0.0f);
    }

    // The windows get references to the fixture's state, flag and services, so the tests read what
    // a window did straight from `granted`, `messages` and `help`.
    PasswordWindowServices services() { return {state, granted, messages, help}; }

    // Stores a digest of `password` as MakePasswordDigest makes it; under the sanitizers, which
    // run the digest some thirty times slower, of that many times fewer iterations (a digest keeps
    // its own count), so that the check each keystroke makes takes the time it takes in the
    // ordinary build.
    void setStoredPassword(const QString& password) {
        PasswordDigest digest = MakePasswordDigest(password);
        if (testing::kUnderSanitizers) {
            // Integer division. The hash below is then recomputed with the same salt and the
            // smaller count, so the digest stays consistent with its own iteration field and
            // PasswordMatches still accepts the password.
            digest.iterations = kPasswordIterations / testing::kSanitizerSlowdown;
            const QByteArray hash =
                Pbkdf2HmacSha256(normalisedPassword(password).toUtf8(),
                                 QByteArrayView(reinterpret_cast<const char*>(digest.salt.data()),
                                                static_cast<qsizetype>(digest.salt.size())),
                                 digest.iterations, static_cast<int>(digest.hash.size()));
            // The requested length is digest.hash.size(), so the copy fills the fixed array
            // exactly.
            std::copy(hash.cbegin(), hash.cend(), digest.hash.begin());
        }
        state.preferences.databasePassword = digest;
        ASSERT_TRUE(storePreferences(state).ok());
    }

    QByteArray preferencesFile() const {
        QFile f(preferencesPath(state.paths));
        // A missing or unreadable file gives an empty array, so a before/after comparison still
        // holds when nothing was ever written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    PasswordDigest storedDigest() const {
        auto loaded = LoadPreferences(state.paths);
        EXPECT_TRUE(loaded.ok());
        // On a failed load the default digest is returned after the expectation has already
        // failed, so callers can go on without a crash.
        return loaded.ok() ? loaded->databasePassword : PasswordDigest{};
    }

    template <typename T> T* child(QWidget& window, const char* name) {
        T* widget = window.findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because ASSERT only works in a void function. The object name
        // is streamed into the failure message to show which widget was missing.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QTemporaryDir dir;
    AppState state;
    bool granted = false;
    ScriptedMessageService messages;
    ScriptedHelpService help;
};

TEST_F(PasswordWindows, CreationTypedTwiceIsStoredAsDigestOnly) {
    CreationPasswordWindow window(services());
    window.show();
    auto* text1 = child<QLineEdit>(window, "Text1");
    auto* text2 = child<QLineEdit>(window, "Text2");
    auto* save = child<QPushButton>(window, "Command1");
    EXPECT_EQ(window.windowTitle(), "Creating a password");
    EXPECT_TRUE(text2->isHidden());
    EXPECT_EQ(text1->echoMode(), QLineEdit::Password);

    // Answers are consumed in the order the windows ask, so the two queued answers must match the
    // two messages expected below.
    messages.queue(MessageAnswer::Ok); // the empty-password message
    messages.queue(MessageAnswer::Ok); // the password-saved message
    // An empty or blank entry is refused; the window stays in its first step.
    QTest::keyClicks(text1, "   ");
    QTest::keyClick(text1, Qt::Key_Return);
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text, "The password can not be an empty string !");
    EXPECT_EQ(messages.requests()[0].helpTopic, 761);
    EXPECT_TRUE(text2->isHidden());

    // At most 8 characters are taken.
    text1->clear();
    // Ten characters are typed and the field keeps the first eight, "Brest29X".
    QTest::keyClicks(text1, "Brest29Xyz");
    EXPECT_EQ(text1->text(), "Brest29X");
    QTest::keyClick(text1, Qt::Key_Return);
    EXPECT_FALSE(text2->isHidden());
    EXPECT_TRUE(text2->isEnabled());
    EXPECT_FALSE(text1->isEnabled());
    EXPECT_FALSE(save->isEnabled());

    // A confirmation that differs leaves saving off, without a message; the same text (case
    // counts) turns it on.
    QTest::keyClicks(text2, "brest29X");
    EXPECT_FALSE(save->isEnabled());
    text2->clear();
    QTest::keyClicks(text2, "Brest29X");
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(text2->isEnabled());
    // If an extra message appeared, its text is streamed into the failure.
    ASSERT_EQ(messages.requests().size(), 1u) << messages.requests().back().text.toStdString();

    // The matching confirmation hands the focus to Save, where Enter saves.
    EXPECT_EQ(window.focusWidget(), save);
    QTest::keyClick(save, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    ASSERT_EQ(messages.requests().size(), 2u);
    EXPECT_TRUE(messages.requests()[1].text.contains("are now protected by a password."));
    EXPECT_TRUE(granted);
    const QByteArray file = preferencesFile();
    // Neither the whole password nor its seven-character prefix may appear as plain text in the
    // saved file.
    EXPECT_EQ(file.indexOf("Brest29X"), -1);
    EXPECT_EQ(file.indexOf("Brest29"), -1);
    EXPECT_TRUE(PasswordMatches(storedDigest(), "Brest29X"));
    EXPECT_FALSE(PasswordMatches(storedDigest(), "brest29X"));
    EXPECT_EQ(messages.unexpected(), 0);
}

TEST_F(PasswordWindows, CreationEscapeStoresNothingAndGivingUpStoresNoPassword) {
    const QByteArray before = preferencesFile();
    {
        CreationPasswordWindow window(services());
        window.show();
        QTest::keyClicks(child<QLineEdit>(window, "Text1"), "Abc");
        QTest::keyClick(child<QLineEdit>(window, "Text1"), Qt::Key_Return);
        // Escape in the confirmation step rejects the whole window, even after a first entry was
        // accepted.
        QTest::keyClick(child<QLineEdit>(window, "Text2"), Qt::Key_Escape);
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_FALSE(granted);
    // The file is byte-for-byte unchanged, so a cancelled creation writes nothing at all.
    EXPECT_EQ(preferencesFile(), before);
    EXPECT_TRUE(messages.requests().empty());

    CreationPasswordWindow window(services());
    window.show();
    // Giving up still accepts the window and grants access, with the help-topic 760 message, but
    // leaves no digest set.
    child<QPushButton>(window, "Command2")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].helpTopic, 760);
    EXPECT_TRUE(granted);
    EXPECT_FALSE(storedDigest().isSet());

    // The third button opens help on topic 761, the same topic as the empty-password message.
    child<QPushButton>(window, "Command3")->click();
    EXPECT_EQ(help.lastTopic(), 761);
}

TEST_F(PasswordWindows, ChangeNeedsTheExistingPasswordThenANewOneTwice) {
    setStoredPassword("Cale12");
    EditionPasswordWindow window(services());
    window.show();
    auto* text1 = child<QLineEdit>(window, "Text1");
    auto* text2 = child<QLineEdit>(window, "Text2");
    auto* text3 = child<QLineEdit>(window, "Text3");
    auto* change = child<QPushButton>(window, "Command1");
    auto* remove = child<QPushButton>(window, "Command2");
    EXPECT_FALSE(change->isEnabled());
    EXPECT_FALSE(remove->isEnabled());

    // The existing password is checked at each keystroke. A wrong-case match keeps the window in
    // its first step.
    QTest::keyClicks(text1, "cale12"); // case counts
    EXPECT_TRUE(text2->isHidden());
    text1->clear();
    // No Enter is needed: the keystroke that completes the right password reveals the next field
    // and enables both buttons.
    QTest::keyClicks(text1, "Cale12");
    EXPECT_FALSE(text2->isHidden());
    EXPECT_TRUE(change->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_FALSE(text1->isEnabled());

    QTest::keyClicks(text2, "Neuf");
    QTest::keyClick(text2, Qt::Key_Return);
    EXPECT_FALSE(text3->isHidden());
    EXPECT_FALSE(change->isEnabled());
    // A confirmation that differs only by swapped letters keeps Change disabled, without a
    // message.
    QTest::keyClicks(text3, "Nuef");
    EXPECT_FALSE(change->isEnabled());
    text3->clear();
    QTest::keyClicks(text3, "Neuf");
    EXPECT_TRUE(change->isEnabled());
    change->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(granted);
    EXPECT_TRUE(PasswordMatches(storedDigest(), "Neuf"));
    EXPECT_FALSE(PasswordMatches(storedDigest(), "Cale12"));
    // The only message is the topic-760 one shown on saving the new password.
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].helpTopic, 760);
}

TEST_F(PasswordWindows, DeleteAndEscapeInTheChangeWindow) {
    setStoredPassword("Cale12");
    const QByteArray before = preferencesFile();
    {
        EditionPasswordWindow window(services());
        window.show();
        QTest::keyClicks(child<QLineEdit>(window, "Text1"), "Cale12");
        QTest::keyClick(child<QLineEdit>(window, "Text2"), Qt::Key_Escape);
        EXPECT_EQ(window.result(), QDialog::Rejected);
    }
    EXPECT_EQ(preferencesFile(), before);
    EXPECT_FALSE(granted);

    EditionPasswordWindow window(services());
    window.show();
    // Command2 starts disabled, so this click neither closes the window nor deletes anything.
    child<QPushButton>(window, "Command2")->click(); // disabled: nothing happens
    EXPECT_TRUE(window.isVisible());
    QTest::keyClicks(child<QLineEdit>(window, "Text1"), "Cale12");
    // Once the existing password is typed, Command2 removes it: the digest is cleared and the
    // single message mentions the settings.
    child<QPushButton>(window, "Command2")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(granted);
    EXPECT_FALSE(storedDigest().isSet());
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_TRUE(messages.requests()[0].text.contains("settings."));
}

TEST_F(PasswordWindows, CheckWindowClosesByItselfOnTheRightPassword) {
    // The stored password has blanks on both sides. The typed text below starts with one blank and
    // has none at the end, and still matches.
    setStoredPassword(" Phare ");
    {
        ControlePasswordWindow window(services());
        window.show();
        auto* text1 = child<QLineEdit>(window, "Text1");
        EXPECT_EQ(child<QLabel>(window, "Label1")->text(),
                  "    Access to this part of the software is protected by a password.\n\n"
                  "    Please enter password.");
        // A wrong entry gives no feedback at all; the window simply stays open.
        QTest::keyClicks(text1, "phare"); // wrong: no message, the window stays
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(granted);
        text1->clear();
        // Blanks around the typed text count as little as around the stored one.
        QTest::keyClicks(text1, " Phar");
        EXPECT_TRUE(window.isVisible());
        // The check runs on each keystroke, so this last key alone accepts and closes the window.
        QTest::keyClick(text1, Qt::Key_E, Qt::ShiftModifier);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_TRUE(granted);
    }
    granted = false;
    // Escape and Command1 both reject the window while only a partial password has been typed, and
    // neither grants access.
    for (bool escape : {true, false}) {
        ControlePasswordWindow window(services());
        window.show();
        QTest::keyClicks(child<QLineEdit>(window, "Text1"), "Phar");
        if (escape) {
            QTest::keyClick(child<QLineEdit>(window, "Text1"), Qt::Key_Escape);
        } else {
            child<QPushButton>(window, "Command1")->click();
        }
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_FALSE(granted);
    }
    EXPECT_TRUE(messages.requests().empty());
}

TEST_F(PasswordWindows, WindowsRetranslateAndFollowTheTooltipOption) {
    state.language = Language::French;
    state.preferences.toolTipsOn = false;
    CreationPasswordWindow window(services());
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Création d'un mot de passe"));
    EXPECT_EQ(child<QPushButton>(window, "Command2")->text(), "&Renoncer");
    EXPECT_TRUE(child<QPushButton>(window, "Command1")->toolTip().isEmpty());
    state.language = Language::English;
    state.preferences.toolTipsOn = true;
    // The LanguageChange event makes the window read the language and the tooltip option from the
    // state again. Setting those fields alone changes nothing already on screen.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&window, &change);
    EXPECT_EQ(child<QPushButton>(window, "Command2")->text(), "&Cancel");
    EXPECT_EQ(child<QPushButton>(window, "Command1")->toolTip(),
              "Save your password, the protection of the list of stations database is enabled");
}

TEST(RequireProtectedAccess, AsksOnceAndOnlyWhenAPasswordIsSet) {
    ScriptedPasswordPrompt prompt;
    ProtectedAccess none;
    // With no digest set, access is given without asking the prompt.
    EXPECT_TRUE(RequireProtectedAccess(none, prompt, nullptr, Language::English));
    EXPECT_EQ(prompt.asked(), 0);

    ProtectedAccess access{MakePasswordDigest("Quai"), false};
    // An empty optional stands for a prompt the user gave up, which refuses access.
    prompt.queue(std::nullopt); // given up
    EXPECT_FALSE(RequireProtectedAccess(access, prompt, nullptr, Language::English));
    prompt.queue(QString("quai"));
    EXPECT_FALSE(RequireProtectedAccess(access, prompt, nullptr, Language::English));
    // A trailing blank is ignored, as in the check window, so "Quai " matches.
    prompt.queue(QString("Quai "));
    EXPECT_TRUE(RequireProtectedAccess(access, prompt, nullptr, Language::English));
    // Access granted by the previous call is kept in `access`, so this call does not prompt; the
    // count stays at three, one per queued answer.
    EXPECT_TRUE(RequireProtectedAccess(access, prompt, nullptr, Language::English));
    EXPECT_EQ(prompt.asked(), 3);
    EXPECT_EQ(prompt.unexpected(), 0);
}

} // namespace
} // namespace zephrune

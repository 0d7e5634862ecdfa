// The program as its executable puts it together (`ComposedProgram`), on a filled data folder:
// besides the window areas, it hands the main window to the system-end wiring, so that a shutdown
// or a logout runs the main window's exit chain, and it keeps Qt's own texts in the program's
// language. The desktop tests drive this same composition through the real menus.
#include "program/composed_program.h"

#include "app/main_window.h"
#include "app/system_end_wiring.h"
#include "data/data_folder.h"
#include "platform/termination_signals.h"
#include "support/button_texts.h"
#include "support/own_process.h"
#include "ui/window_shell.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace zephrune {
namespace {

constexpr int kWaitMs = 10000;

// A data folder filled from the shipped data, and a folder for the PDF files printed.
struct ProgramFolders {
    ProgramFolders() {
        QDir().mkpath(pdf());
        filled = fillDataFolder(data(), QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)).error.isEmpty();
    }
    QString data() const { return top.filePath(QStringLiteral("data")); }
    QString pdf() const { return top.filePath(QStringLiteral("pdf")); }
    ProgramChoices choices() const { return {data(), true, pdf()}; }

    QTemporaryDir top;
    bool filled = false;
};

// SIGTERM, as a shutdown sends it, runs the main window's exit chain, as Quit does. The chain
// ends the event loops of its process for good, so the request is made in a process of its own.
TEST(ComposedProgram, ASystemRequestRunsTheMainWindowsExitChain) {
    testing::expectRightInOwnProcess([]() -> std::string {
        ProgramFolders folders;
        if (!folders.filled) {
            return "the data folder was not filled";
        }
        TerminationSignals systemRequests;
        if (!systemRequests.installed()) {
            return "the system's requests were not caught";
        }
        SystemEndWiring systemEnd(systemRequests);
        ComposedProgram program(folders.choices(), systemEnd);
        QSignalSpy ended(&program.window().shell(), &WindowShell::programEnded);

        if (::raise(SIGTERM) != 0) {
            return "SIGTERM was not raised";
        }
        if (!ended.wait(kWaitMs)) {
            return "the program did not end";
        }
        std::string wrong;
        if (ended.count() != 1) {
            wrong += "the program ended " + std::to_string(ended.count()) + " times; ";
        }
        if (!systemEnd.askedToEnd()) {
            wrong += "the system's request was not taken; ";
        }
        if (!systemEnd.programEnded()) {
            wrong += "the system-end wiring did not see the end; ";
        }
        if (!program.window().programEnding()) {
            wrong += "the main window is not ending; ";
        }
        return wrong;
    });
}

// A piece of a test run in a process of its own leaves GoogleTest's death-test style as it found
// it, whichever it was, for the death tests that come after it in this process.
TEST(OwnProcess, TheDeathTestStyleIsLeftAsItWas) {
    const std::string before = GTEST_FLAG_GET(death_test_style);
    for (const char* style : {"fast", "threadsafe"}) {
        SCOPED_TRACE(style);
        GTEST_FLAG_SET(death_test_style, style);
        testing::expectRightInOwnProcess([] { return std::string(); });
        EXPECT_EQ(GTEST_FLAG_GET(death_test_style), style);
    }
    GTEST_FLAG_SET(death_test_style, before);
}

// Qt's own texts (here the standard buttons of a message box) follow the program's language as
// the user switches it.
TEST(ComposedProgram, QtsOwnTextsFollowTheProgramsLanguage) {
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                           QStringLiteral("/qtbase_fr.qm"))) {
        GTEST_SKIP() << "Qt's French catalogue is not installed";
    }
    ProgramFolders folders;
    ASSERT_TRUE(folders.filled);
    TerminationSignals systemRequests;
    SystemEndWiring systemEnd(systemRequests);
    ComposedProgram program(folders.choices(), systemEnd);
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    ASSERT_TRUE(testing::buttonTexts(box).contains(QStringLiteral("Cancel")));

    program.window().requestLanguage(Language::French);
    EXPECT_TRUE(QTest::qWaitFor(
        [&box] { return testing::buttonTexts(box).contains(QStringLiteral("Annuler")); }, kWaitMs))
        << testing::buttonTexts(box).join(u'|').toStdString();
    EXPECT_EQ(program.state().language, Language::French);

    program.window().requestLanguage(Language::English);
    EXPECT_TRUE(QTest::qWaitFor(
        [&box] { return testing::buttonTexts(box).contains(QStringLiteral("Cancel")); }, kWaitMs))
        << testing::buttonTexts(box).join(u'|').toStdString();
}

} // namespace
} // namespace zephrune

// The program itself on the X display under its window manager, started where it cannot tell
// whether a program holds its data folder: in a bubblewrap sandbox whose /proc is empty, on a
// bindfs view (which passes no file lock on) of a folder whose program runs, or on the folder
// itself once the running program's lock file was replaced by a copy of itself (cp then mv, or
// rsync keeping its time), which nobody holds locked. Its start asks in the real message box,
// saying what it could not read and why nothing holding the file locked proves nothing; No, the
// default, given by the keyboard's Return in that box, ends it with status 1, the file at the
// lock's name left as it was and the program running on. It skips without a display, bwrap,
// bindfs or the right to mount.
#include "desktop/program_on_display.h"
#include "support/lock_files.h"
#include "support/private_mounts.h"
#include "support/sandboxed_starts.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace zephrune {
namespace {
namespace lock_question_test {

using testing::XClient;

// Where the blind start reaches the running program's folder.
struct QuestionCase {
    const char* name;
    bool onView;                           // through a bindfs view, else the folder itself
    std::optional<testing::CopyOver> copy; // how the lock was replaced by a copy, if it was
    std::vector<const char*> told;         // besides the blind start's words
};

class LockQuestion : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(LockQuestion, ABlindStartAsksAndNoLeavesTheRunningProgramAndTheFileAtItsLock) {
    const QuestionCase& c = GetParam();
    XClient x;
    if (const QString why = testing::whyNoDisplay(x); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    if (QStandardPaths::findExecutable(QStringLiteral("bwrap")).isEmpty()) {
        GTEST_SKIP() << "bwrap is not installed (scripts/install-deps installs it)";
    }
    testing::Folders folders;
    ASSERT_TRUE(folders.ready);
    const QString view = folders.top.filePath(QStringLiteral("view"));
    ASSERT_TRUE(QDir().mkpath(view));
    testing::PrivateMounts mounts;
    if (c.onView && !mounts.bindfs(folders.data, view)) {
        GTEST_SKIP() << mounts.reason();
    }
    {
        testing::StartedProgram holder(folders.start());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return testing::lockHolder(folders.data) == holder.pid(); }, testing::kStartMs));
        ASSERT_TRUE(testing::waitsForTheUser(holder));
        const QByteArray held = testing::bytesOf(folders.lock());
        if (c.copy) {
            ASSERT_TRUE(testing::copyOver(folders.lock(), *c.copy));
        }
        const QByteArray standing = testing::statLine(folders.lock());

        testing::KeptErrors errors;
        // In a bubblewrap sandbox whose /proc is empty, on the display of the environment.
        const pid_t launcher =
            testing::launchOn("xcb", testing::emptyProcWords(), folders.top.path(),
                              c.onView ? view : folders.data, errors);
        ASSERT_GT(launcher, 0);
        // Ended with the test however it ends (bwrap --die-with-parent takes the program along).
        bool launcherEnded = false;
        const std::unique_ptr<void, std::function<void(void*)>> endLauncher(
            &launcherEnded, [launcher](void* ended) {
                if (!*static_cast<bool*>(ended)) {
                    ::kill(launcher, SIGKILL);
                    ::waitpid(launcher, nullptr, 0);
                }
            });
        // The program's number in its sandbox names its windows (_NET_WM_PID).
        pid_t inSandbox = 0;
        std::vector<XClient::Window> boxes;
        QByteArray told;
        const bool asked = QTest::qWaitFor(
            [&] {
                told += errors.read();
                const pid_t here = testing::programAmong(launcher);
                if (here > 0 && inSandbox == 0) {
                    inSandbox = static_cast<pid_t>(testing::processStatusField(here, "NSpid:")
                                                       .split('\t')
                                                       .last()
                                                       .trimmed()
                                                       .toInt());
                }
                boxes = inSandbox > 0 ? x.windowsOf(inSandbox) : std::vector<XClient::Window>{};
                return !boxes.empty() && told.contains("Take the lock over");
            },
            testing::kStartMs);
        ASSERT_TRUE(asked) << told.toStdString();
        EXPECT_TRUE(told.contains("reads no /proc of its own")) << told.toStdString();
        EXPECT_TRUE(told.contains("ne lit aucun /proc")) << told.toStdString();
        for (const char* words : c.told) {
            EXPECT_TRUE(told.contains(words)) << words << '\n' << told.toStdString();
        }
        const xcb_window_t box = boxes.front().id;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (x.inputFocus() != box) {
                    x.activate(box);
                }
                return x.inputFocus() == box;
            },
            10000));
        ASSERT_TRUE(x.typeKey(box, 0xff0d)); // Return: the default answer, No
        int status = -1;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return launcherEnded = ::waitpid(launcher, &status, WNOHANG) == launcher; },
            20000));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_EQ(testing::bytesOf(folders.lock()), held) << "the running program's lock stays";
        EXPECT_EQ(testing::statLine(folders.lock()), standing) << "the same file";
        EXPECT_FALSE(holder.ended().has_value()) << "the running program runs on";
        EXPECT_TRUE(testing::endAsAsked(holder, testing::kEndWaitMs));
        // Its end removes its own lock file only: a copy at the name stays.
        EXPECT_EQ(QFileInfo::exists(folders.lock()), c.copy.has_value());
    }
    mounts.unmountAll();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockQuestion,
    ::testing::Values(QuestionCase{"OnABindfsView",
                                   true,
                                   std::nullopt,
                                   {"une vue FUSE comme bindfs", "a FUSE view such as bindfs"}},
                      QuestionCase{"LockCopiedOverByCpAndMv",
                                   false,
                                   testing::CopyOver::CpThenMv,
                                   {"ce n'est pas le fichier que ce programme a créé",
                                    "it is not the file that program made"}},
                      QuestionCase{"LockCopiedOverKeepingItsTime",
                                   false,
                                   testing::CopyOver::KeepingTime,
                                   {"ce n'est pas le fichier que ce programme a créé",
                                    "it is not the file that program made"}}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) {
        return std::string(info.param.name);
    });

} // namespace lock_question_test
} // namespace
} // namespace zephrune

// The program itself on an X display of the test's own, which goes while the program runs (the X
// server ends, as when a session's display goes away): the program takes it as the end the
// system asks for, with status 0, the data folder's lock removed and its files as the end leaves
// them; at the first start (the language asked) and with the main window up. What the windows
// save then is tried in-process (SystemEndSaves/SavedWithoutDisplay).
#include "desktop/program_on_display.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace zephrune {
namespace {
namespace display_gone_test {

// An X server of the test's own, on a display number it chooses itself; `display()` is empty when
// none could start.
class OwnDisplay {
public:
    OwnDisplay() {
        // Xvfb writes the number of the display it serves on descriptor 1 once it serves it.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        QByteArray number;
        [[maybe_unused]] const bool served = QTest::qWaitFor(
            [&] {
                number += m_server.readAllStandardOutput();
                return number.contains('\n') || m_server.state() == QProcess::NotRunning;
            },
            testing::kStartMs);
        if (number.contains('\n')) {
            m_display = QByteArray(":") + number.trimmed();
        }
    }
    ~OwnDisplay() { end(); }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    const QByteArray& display() const { return m_display; }
    void end() {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(testing::kStartMs);
        }
    }

private:
    QProcess m_server;
    QByteArray m_display;
};

TEST(DisplayGone, TheProgramEndsAsTheSystemAsksWithStatusZero) {
    for (const testing::FirstStart first :
         {testing::FirstStart::ToCome, testing::FirstStart::Over}) {
        SCOPED_TRACE(first == testing::FirstStart::ToCome ? "the first start" : "the main window");
        OwnDisplay own;
        if (own.display().isEmpty()) {
            GTEST_SKIP() << "no X server of the test's own could start (Xvfb)";
        }
        testing::Folders folders(first);
        ASSERT_TRUE(folders.ready);
        // The program's display is the test's own, which has no window manager: the test looks at
        // the windows the program maps there.
        testing::XClient x(own.display().constData());
        ASSERT_TRUE(x.ok());
        const QByteArray display = qgetenv("DISPLAY");
        qputenv("DISPLAY", own.display());
        testing::StartedProgram program(folders.start());
        qputenv("DISPLAY", display);
        // Up and waiting for the user, its start's writes over: its first window shows (the
        // language window at a first start, else the start's notice), which comes once the data
        // folder is filled and read; nothing more is written until the user answers it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                program.errors();
                return program.ended().has_value() || !x.shownWindowsOf(program.pid()).empty();
            },
            testing::kStartMs));
        ASSERT_FALSE(program.ended().has_value()) << program.errors().toStdString();
        ASSERT_TRUE(QFileInfo::exists(folders.lock()));
        const std::map<QString, QByteArray> before = folders.dataFiles();
        QElapsedTimer clock;
        clock.start();
        own.end();
        EXPECT_EQ(testing::waitForEnd(program, testing::kEndWaitMs), std::optional<int>(0))
            << program.errors().toStdString();
        EXPECT_LE(clock.elapsed(), testing::kEndBoundMs);
        EXPECT_FALSE(QFileInfo::exists(folders.lock()));
        EXPECT_EQ(folders.dataFiles(), before);
    }
}

} // namespace display_gone_test
} // namespace
} // namespace zephrune

// The version the program gives outside its windows is the one every window shows: what
// `zephrune --version` prints and the build's project version.
#include "platform/message_service.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace zephrune {
namespace {

TEST(ProgramVersion, VersionOptionPrintsTheWindowsVersion) {
    QProcess program;
    program.start(QStringLiteral(ZEPHRUNE_EXECUTABLE), {QStringLiteral("--version")});
    ASSERT_TRUE(program.waitForFinished(60000));
    ASSERT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The caption bands show the banner (" Zephrune" and the version); the option prints the name
    // and version alone.
    EXPECT_EQ(program.readAllStandardOutput().toStdString(),
              (programBanner().trimmed() + QLatin1Char('\n')).toStdString());
}

// Without any display (a console, ssh, a script), --version and --help answer and end well
// instead of failing to open one.
TEST(ProgramVersion, VersionAndHelpAnswerWithoutADisplay) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    const struct {
        const char* option;
        const char* answer;
    } cases[] = {
        {"--version", "Zephrune"},      {"-v", "Zephrune"},      {"--help", "--data-dir <DIR>"},
        {"-h", "--print-to-pdf <DIR>"}, {"--help", "--version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ZEPHRUNE_EXECUTABLE), {QString::fromLatin1(c.option)});
        ASSERT_TRUE(program.waitForFinished(60000));
        ASSERT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QString::fromLatin1(c.answer))) << out.toStdString();
    }
}

TEST(ProgramVersion, ProjectVersionIsTheWindowsVersion) {
    EXPECT_EQ(std::string(ZEPHRUNE_PROJECT_VERSION), QString(kProgramVersion).toStdString());
}

} // namespace
} // namespace zephrune

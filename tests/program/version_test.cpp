// The version the program gives outside its windows is the one every window shows: what
// `zephrune --version` prints and the build's project version.
#include "platform/message_service.h"

#include <QProcess>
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

TEST(ProgramVersion, ProjectVersionIsTheWindowsVersion) {
    EXPECT_EQ(std::string(ZEPHRUNE_PROJECT_VERSION), QString(kProgramVersion).toStdString());
}

} // namespace
} // namespace zephrune

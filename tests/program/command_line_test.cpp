// The program's command line is answered before any display is needed: started where there is
// none (a console, ssh, a script), a mistyped option, an option without its value and a PDF
// folder that is no folder are told on the standard error with status 1, as with a display, never
// with Qt's platform error and an abort.
#include "support/files.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

TEST(CommandLine, ErrorsAreToldWithoutADisplay) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString file = top.filePath(QStringLiteral("a file.pdf"));
    testing::writeFile(file, "%PDF");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("ZEPHRUNE_DATA_DIR"), top.filePath(QStringLiteral("data")));
    const struct {
        QStringList arguments;
        QString told;
    } cases[] = {
        {{QStringLiteral("--bogus")}, QStringLiteral("Zephrune: Unknown option 'bogus'.\n")},
        {{QStringLiteral("-bogus")}, QStringLiteral("Zephrune: Unknown option 'bogus'.\n")},
        {{QStringLiteral("--data-dir")},
         QStringLiteral("Zephrune: Missing value after '--data-dir'.\n")},
        {{QStringLiteral("--print-to-pdf")},
         QStringLiteral("Zephrune: Missing value after '--print-to-pdf'.\n")},
        // Qt's own options (and their values) are passed over, the program's are read.
        {{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--bogus")},
         QStringLiteral("Zephrune: Unknown option 'bogus'.\n")},
        {{QStringLiteral("-style=fusion"), QStringLiteral("--data-dir")},
         QStringLiteral("Zephrune: Missing value after '--data-dir'.\n")},
        // A file where the PDF folder should be, or on its path.
        {{QStringLiteral("--print-to-pdf"), file},
         QStringLiteral("Zephrune: --print-to-pdf: \"%1\" is not a folder.\n").arg(file)},
        {{QStringLiteral("--print-to-pdf"), file + QStringLiteral("/out")},
         QStringLiteral("Zephrune: --print-to-pdf: \"%1\" is not a folder.\n").arg(file)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ZEPHRUNE_EXECUTABLE), c.arguments);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardError()).toStdString(),
                  c.told.toStdString());
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    }
    // Nothing was made: the start stopped at its command line.
    EXPECT_FALSE(QFileInfo::exists(top.filePath(QStringLiteral("data"))));
}

} // namespace
} // namespace zephrune

// The program's command line is answered before any display is needed: started where there is
// none (a console, ssh, a script), a mistyped option, an option without its value and a PDF
// folder that is no folder are told on the standard error with status 1, as with a display, never
// with Qt's platform error and an abort.
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// The program started as from a console without a display.
class CommandLine : public ::testing::Test {
protected:
    // The test's environment without a display (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM) and
    // without ZEPHRUNE_DATA_DIR.
    static QProcessEnvironment withoutDisplay() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "ZEPHRUNE_DATA_DIR"}) {
            environment.remove(QString::fromLatin1(name));
        }
        return environment;
    }

    // Starts the program with `arguments` in `environment` and expects a start refused before any
    // display: a normal end with status 1, `told` on the standard error, nothing on the standard
    // output.
    static void expectRefused(const QStringList& arguments, const QProcessEnvironment& environment,
                              const QString& told) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ZEPHRUNE_EXECUTABLE), arguments);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardError()).toStdString(),
                  told.toStdString());
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    }

    // Every entry of `folder`, hidden ones too.
    static QStringList entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
    }
};

TEST_F(CommandLine, ErrorsAreToldWithoutADisplay) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString file = top.filePath(QStringLiteral("a file.pdf"));
    testing::writeFile(file, "%PDF");
    QProcessEnvironment environment = withoutDisplay();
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
        expectRefused(c.arguments, environment, c.told);
    }
    // Nothing was made: the start stopped at its command line.
    EXPECT_FALSE(QFileInfo::exists(top.filePath(QStringLiteral("data"))));
}

// A data folder that is no folder (a file, a path under a file, a FIFO, a link that leads
// nowhere), from --data-dir or ZEPHRUNE_DATA_DIR, is told on the standard error with status 1
// before any display is needed; nothing is made.
TEST_F(CommandLine, ADataFolderThatIsNoFolderIsToldWithoutADisplay) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString file = top.filePath(QStringLiteral("a file"));
    testing::writeFile(file, "the user's");
    const QString fifo = top.filePath(QStringLiteral("a fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString dangling = top.filePath(QStringLiteral("a link"));
    ASSERT_TRUE(QFile::link(top.filePath(QStringLiteral("nowhere")), dangling));
    const QStringList before = entries(top.path());
    const QString option = QStringLiteral("Zephrune: --data-dir: \"%1\" is not a folder.\n");
    const QString variable =
        QStringLiteral("Zephrune: ZEPHRUNE_DATA_DIR: \"%1\" is not a folder.\n");
    const struct {
        QString given;       // --data-dir, or nothing
        QString environment; // ZEPHRUNE_DATA_DIR, or nothing
        QString told;
    } cases[] = {
        {file, {}, option.arg(file)},
        {file + QStringLiteral("/data"), {}, option.arg(file)},
        {fifo, {}, option.arg(fifo)},
        {dangling, {}, option.arg(dangling)},
        {{}, file, variable.arg(file)},
        {{}, dangling + QStringLiteral("/data"), variable.arg(dangling)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("--data-dir " + c.given.toStdString() + ", ZEPHRUNE_DATA_DIR " +
                     c.environment.toStdString());
        QProcessEnvironment environment = withoutDisplay();
        if (!c.environment.isEmpty()) {
            environment.insert(QStringLiteral("ZEPHRUNE_DATA_DIR"), c.environment);
        }
        QStringList arguments;
        if (!c.given.isEmpty()) {
            arguments << QStringLiteral("--data-dir") << c.given;
        }
        expectRefused(arguments, environment, c.told);
    }
    EXPECT_EQ(entries(top.path()), before);
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the user's");
}

} // namespace
} // namespace zephrune

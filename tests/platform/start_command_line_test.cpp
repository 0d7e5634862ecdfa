// The program's command line read before any display: its options, Qt's own passed over, and every
// mistake told as Qt words it.
#include "platform/start_command_line.h"

#include "platform/message_service.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using Answer = StartCommandLine::Answer;

TEST(StartCommandLine, OptionsAreReadAndQtsOwnPassedOver) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString pdf = top.filePath(QStringLiteral("PDF"));
    const QString file = top.filePath(QStringLiteral("a file"));
    testing::writeFile(file, "x");
    const struct {
        QStringList arguments;
        QString dataFolder;
        bool printToPdf;
        QString pdfFolder;
    } cases[] = {
        {{}, {}, false, {}},
        {{QStringLiteral("--data-dir"), QStringLiteral("/d")}, QStringLiteral("/d"), false, {}},
        {{QStringLiteral("-data-dir"), QStringLiteral("/d")}, QStringLiteral("/d"), false, {}},
        {{QStringLiteral("--data-dir=/d")}, QStringLiteral("/d"), false, {}},
        // A folder to be made is no mistake.
        {{QStringLiteral("--print-to-pdf"), pdf + QStringLiteral("/new")},
         {},
         true,
         pdf + QStringLiteral("/new")},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--data-dir"),
          QStringLiteral("/d"), QStringLiteral("--style"), QStringLiteral("fusion"),
          QStringLiteral("-reverse"), QStringLiteral("-stylesheet=a.qss"),
          QStringLiteral("-qmljsdebugger=port:1"), QStringLiteral("-display"),
          QStringLiteral(":0")},
         QStringLiteral("/d"),
         false,
         {}},
        // Words that are no option are passed over, as before.
        {{QStringLiteral("word")}, {}, false, {}},
        // Past "--", nothing is an option.
        {{QStringLiteral("--"), QStringLiteral("--bogus")}, {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const StartCommandLine line =
            readStartCommandLine(QStringList{QStringLiteral("zephrune")} + c.arguments);
        EXPECT_EQ(line.answer, Answer::Run) << line.text.toStdString();
        EXPECT_EQ(line.dataFolder, c.dataFolder);
        EXPECT_EQ(line.printToPdf, c.printToPdf);
        EXPECT_EQ(line.pdfFolder, c.pdfFolder);
        EXPECT_EQ(printCommandLineAnswer(line), -1);
    }
}

TEST(StartCommandLine, MistakesHelpAndVersionAreAnswered) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString file = top.filePath(QStringLiteral("a file"));
    testing::writeFile(file, "x");
    const QString dangling = top.filePath(QStringLiteral("a link"));
    ASSERT_TRUE(QFile::link(top.filePath(QStringLiteral("nowhere")), dangling));
    const struct {
        QStringList arguments;
        Answer answer;
        QString text; // the whole text, or for Help a part of it
    } cases[] = {
        {{QStringLiteral("--bogus")},
         Answer::Error,
         QStringLiteral("Zephrune: Unknown option 'bogus'.\n")},
        {{QStringLiteral("--data-dir")},
         Answer::Error,
         QStringLiteral("Zephrune: Missing value after '--data-dir'.\n")},
        // A Qt option whose value is missing takes the program's option as its value.
        {{QStringLiteral("-platform"), QStringLiteral("--data-dir"), QStringLiteral("--bogus")},
         Answer::Error,
         QStringLiteral("Zephrune: Unknown option 'bogus'.\n")},
        {{QStringLiteral("--print-to-pdf"), file},
         Answer::Error,
         QStringLiteral("Zephrune: --print-to-pdf: \"%1\" is not a folder.\n").arg(file)},
        {{QStringLiteral("--print-to-pdf"), file + QStringLiteral("/a/b")},
         Answer::Error,
         QStringLiteral("Zephrune: --print-to-pdf: \"%1\" is not a folder.\n").arg(file)},
        {{QStringLiteral("--print-to-pdf"), dangling},
         Answer::Error,
         QStringLiteral("Zephrune: --print-to-pdf: \"%1\" is not a folder.\n").arg(dangling)},
        {{QStringLiteral("--version")}, Answer::Version, programBanner().trimmed() + "\n"},
        {{QStringLiteral("-v"), QStringLiteral("--bogus")},
         Answer::Version,
         programBanner().trimmed() + "\n"},
        {{QStringLiteral("--bogus"), QStringLiteral("-h"), QStringLiteral("-v")},
         Answer::Help,
         QStringLiteral("--print-to-pdf <DIR>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const StartCommandLine line =
            readStartCommandLine(QStringList{QStringLiteral("zephrune")} + c.arguments);
        EXPECT_EQ(line.answer, c.answer);
        if (c.answer == Answer::Help) {
            EXPECT_TRUE(line.text.contains(c.text)) << line.text.toStdString();
            EXPECT_TRUE(line.text.contains(QStringLiteral("--data-dir <DIR>")));
        } else {
            EXPECT_EQ(line.text.toStdString(), c.text.toStdString());
        }
    }
}

// The data folder the start would use, given on the command line or else by ZEPHRUNE_DATA_DIR, is
// answered before any display where something that is no folder stands in its place or on its
// path: a file, a FIFO, a link that leads nowhere or to a file. A folder, a link to one and a
// folder still to be made are no mistake; the option wins over the variable.
TEST(StartCommandLine, ADataFolderThatIsNoFolderIsAnswered) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString file = top.filePath(QStringLiteral("a file"));
    testing::writeFile(file, "x");
    const QString fifo = top.filePath(QStringLiteral("a fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString dangling = top.filePath(QStringLiteral("a link"));
    ASSERT_TRUE(QFile::link(top.filePath(QStringLiteral("nowhere")), dangling));
    const QString toFile = top.filePath(QStringLiteral("a link to a file"));
    ASSERT_TRUE(QFile::link(file, toFile));
    const QString folder = top.filePath(QStringLiteral("a folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString toFolder = top.filePath(QStringLiteral("a link to a folder"));
    ASSERT_TRUE(QFile::link(folder, toFolder));
    const QString option = QStringLiteral("Zephrune: --data-dir: \"%1\" is not a folder.\n");
    const QString variable =
        QStringLiteral("Zephrune: ZEPHRUNE_DATA_DIR: \"%1\" is not a folder.\n");
    const struct {
        QString given;       // --data-dir, or nothing
        QString environment; // ZEPHRUNE_DATA_DIR
        QString told;        // the error, or nothing for Run
    } cases[] = {
        {file, {}, option.arg(file)},
        {file + QStringLiteral("/data"), {}, option.arg(file)},
        {fifo, {}, option.arg(fifo)},
        {dangling, {}, option.arg(dangling)},
        {dangling + QStringLiteral("/data"), {}, option.arg(dangling)},
        {toFile, {}, option.arg(toFile)},
        {QStringLiteral("/dev/null"), {}, option.arg(QStringLiteral("/dev/null"))},
        {{}, file, variable.arg(file)},
        {{}, fifo + QStringLiteral("/a/b"), variable.arg(fifo)},
        {{}, dangling, variable.arg(dangling)},
        {folder, {}, {}},
        {toFolder, {}, {}},
        {folder + QStringLiteral("/new/deeper"), {}, {}},
        {toFolder + QStringLiteral("/new"), {}, {}},
        {{}, folder, {}},
        {folder, file, {}}, // the option wins: the variable is not used
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("--data-dir " + c.given.toStdString() + ", ZEPHRUNE_DATA_DIR " +
                     c.environment.toStdString());
        QStringList arguments{QStringLiteral("zephrune")};
        if (!c.given.isEmpty()) {
            arguments << QStringLiteral("--data-dir") << c.given;
        }
        const StartCommandLine line = readStartCommandLine(arguments, c.environment);
        EXPECT_EQ(line.answer, c.told.isEmpty() ? Answer::Run : Answer::Error);
        EXPECT_EQ(line.text.toStdString(), c.told.toStdString());
    }
}

} // namespace
} // namespace zephrune

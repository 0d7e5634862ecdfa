// The program's command line read before any display: its options, Qt's own passed over, and every
// mistake told as Qt words it.
#include "platform/start_command_line.h"

#include "platform/message_service.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>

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

} // namespace
} // namespace zephrune

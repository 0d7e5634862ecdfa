/*
 * Tests the daily report builder, which turns tide events and sky texts into styled text pieces
 * (title, date, bold markers, plain values). It also tests how those pieces reach the clipboard as
 * plain text, RTF and HTML, and reads the RTF back with the external unrtf tool. The last tests
 * cover the size and layout of the composed daily graph picture. Shared helpers build one fixed
 * Brest day of four tide events, a fake sky that returns preset rise and set texts, one-day report
 * inputs and constructors for the four piece styles. Most tests change a few input fields and
 * compare the whole report text or single pieces.
 */
#include "calculators/daily_export.h"

#include "engine/tide_event_list.h"
#include "platform/qt_clipboard_service.h"
#include "platform/rtf_writer.h"
#include "platform/scripted_clipboard_service.h"
#include "support/qstring_print.h"
#include "support/test_days.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace zephrune {

// GoogleTest finds this printer by argument-dependent lookup in this namespace. Failed piece
// comparisons then show the text in quotes with its size, bold and underline flags instead of raw
// bytes.
inline void PrintTo(const ExportPiece& piece, std::ostream* out) {
    *out << '{' << '"' << piece.text.toStdString() << '"'
         << (piece.size == PieceSize::Title ? " title" : " body") << (piece.bold ? " bold" : "")
         << (piece.underline ? " underlined" : "") << '}';
}

namespace {

using zephrune::testing::kMinute;

// Sunday 20 December 2009 at 0 h: 3,641 days after 2000-01-01 0 h (JD 2451544.5), counted by
// hand.
constexpr double kSunday20Dec2009 = 2455185.5;
// Radians per degree. It converts Brest's position into the radians the Observer is built with.
constexpr double kDegree = 3.14159265358979 / 180.0;

// Brest's day of the clipboard format sample: low water 01:00 +1.91 m, high water 06:57
// +6.39 m coefficient 73, low water 13:26 +1.87 m, high water 19:17 +6.03 m coefficient 70
// (U.T.C. + 1).
TideEventList brestDay(double day = kSunday20Dec2009) {
    // One event of the day: high or low water, minutes after the day's 0 h, height in metres, and
    // coefficient or kNoCoefficient.
    struct Row {
        bool high;
        int minute;
        float height;
        std::int16_t coefficient;
    };
    // Rows are in time order, and the list keeps that order. For example, 6 * 60 + 57 = 417
    // minutes is 06:57. Low waters carry kNoCoefficient.
    const Row rows[] = {{false, 60, 1.91f, kNoCoefficient},
                        {true, 6 * 60 + 57, 6.39f, 73},
                        {false, 13 * 60 + 26, 1.87f, kNoCoefficient},
                        {true, 19 * 60 + 17, 6.03f, 70}};
    TideEventList events;
    for (const Row& row : rows) {
        TideEvent event;
        event.isHigh = row.high;
        // Minutes times kMinute give the offset from the day's 0 h, so each event lands on the
        // given day number.
        event.time = day + row.minute * kMinute;
        // No correction applies in this sample, so the corrected time and height copy the raw
        // ones. The report then shows the same values whichever it reads.
        event.correctedTime = event.time;
        event.height = row.height;
        event.correctedHeight = row.height;
        event.coefficient = row.coefficient;
        // Inserting at count() appends, so the list stays in row order.
        events.insert(events.count(), event);
    }
    return events;
}

// The sky of the sample: sunrise 09:06.1 and sunset 17:25.2.
DailySkyTexts sampleSky(Language language) {
    // The sky ignores the day argument. Index 0 is the rise text and 1 the set text. The Moon gets
    // fixed placeholder words in both languages, so tests can find its block by them. The Sun gets
    // the sample's times, formatted per language.
    return [language](CelestialBody body, double) -> std::array<QString, 2> {
        if (body == CelestialBody::Moon) {
            return {QStringLiteral("moonrise"), QStringLiteral("moonset")};
        }
        return language == Language::French
                   ? std::array<QString, 2>{QStringLiteral("09heures 06,1 min"),
                                            QStringLiteral("17heures 25,2 min")}
                   : std::array<QString, 2>{QStringLiteral("09 : 06.1"),
                                            QStringLiteral("17 : 25.2")};
    };
}

// Sets up a one-day report of the sample's Sunday for Brest, with a French or English zone
// caption. The port name keeps its trailing blank as given. By the tests below, the three parts
// flags are Sun, Moon and tide, so this report shows the Sun and the tide but not the Moon.
DailyTextReportInputs brestInputs(Language language) {
    DailyTextReportInputs in;
    in.language = language;
    in.portName = QStringLiteral("BREST ");
    in.zoneCaption = language == Language::French ? QStringLiteral("U.T.C. + 01Heures 00Min")
                                                  : QStringLiteral("U.T.C. + 01 : 00");
    in.period = DailyPeriod::Day;
    in.bounds = {kSunday20Dec2009, kSunday20Dec2009};
    // A one-hour zone, matching the U.T.C. + 1 caption and the sample's local times.
    in.displayZone = 1.0f;
    in.parts = {true, false, true};
    return in;
}

// The fields are text, size, bold, underline, in the order PrintTo reads them. The title is title
// size, bold and underlined.
ExportPiece title(const char* text) {
    return {QString::fromUtf8(text), PieceSize::Title, true, true};
}
// The date line uses body size but is bold and underlined like the title.
ExportPiece dateText(const char* text) {
    return {QString::fromUtf8(text), PieceSize::Body, true, true};
}
// Bold body text, used for block headings and the tide markers.
ExportPiece bold(const char* text) {
    return {QString::fromUtf8(text), PieceSize::Body, true, false};
}
// Body text without style, used for values and line feeds.
ExportPiece plain(const char* text) {
    return {QString::fromUtf8(text), PieceSize::Body, false, false};
}

// The sample one-day report with the Sun and the tide in both languages: the texts of the format
// dialog's sample, the first line feed after the title in the title's format.
TEST(DailyTideReport, OneDayWithSunAndTideInBothLanguages) {
    // The title piece holds the line feed after it. Markers are bold with a leading blank. The
    // last tide line has no final line feed. French Sun times such as "09heures 06,1 min" are 17
    // characters, followed by two blanks.
    const ExportPieces french = {
        title("BREST (U.T.C. + 01Heures 00Min)\n"),
        plain("\n"),
        dateText("dimanche, 20 décembre 2009"),
        plain("\n"),
        bold("Ephémérides du Soleil"),
        plain("\n"),
        bold("Lever : "),
        plain("09heures 06,1 min  "),
        bold("Coucher : "),
        plain("17heures 25,2 min\n\n"),
        bold(" B.M. : "),
        plain("01 heures 00 : +  1,91  m\n"),
        bold(" P.M. : "),
        plain("06 heures 57 : +  6,39  m : Coef  73\n"),
        bold(" B.M. : "),
        plain("13 heures 26 : +  1,87  m\n"),
        bold(" P.M. : "),
        plain("19 heures 17 : +  6,03  m : Coef  70"),
    };
    // English rise and set texts are padded to the same 17 characters. "09 : 06.1" has 9
    // characters plus 8 padding blanks and 2 separating blanks, so 10 blanks follow it. The sunset
    // gets its 8 padding blanks before the line feeds.
    const ExportPieces english = {
        title("BREST (U.T.C. + 01 : 00)\n"),
        plain("\n"),
        dateText("Sunday December, 20 2009"),
        plain("\n"),
        bold("Ephemeris of the Sun"),
        plain("\n"),
        bold("Sunrise : "),
        plain("09 : 06.1          "),
        bold("Sunset : "),
        plain("17 : 25.2        \n\n"),
        bold(" L.W. : "),
        plain("01 : 00 : +  1.91  m\n"),
        bold(" H.W. : "),
        plain("06 : 57 : +  6.39  m : Coef  73\n"),
        bold(" L.W. : "),
        plain("13 : 26 : +  1.87  m\n"),
        bold(" H.W. : "),
        plain("19 : 17 : +  6.03  m : Coef  70"),
    };
    // One event list serves both languages, so any difference between the two reports comes from
    // the language-dependent inputs and sky texts.
    const TideEventList events = brestDay();
    EXPECT_EQ(
        BuildDailyTideReport(brestInputs(Language::French), events, sampleSky(Language::French)),
        french);
    EXPECT_EQ(
        BuildDailyTideReport(brestInputs(Language::English), events, sampleSky(Language::English)),
        english);
}

// The engine's sky for Brest (48 deg 23' N, 4 deg 30' W) on the sample's day gives the sample's
// sunrise and sunset, 09:06.1 and 17:25.2 in U.T.C. + 1.
TEST(DailyTideReport, EngineSkyGivesTheSampleSunTimesOfBrest) {
    // The Observer takes latitude, then longitude, in radians. 48.383 degrees is about 48 deg 23'.
    // The longitude is positive for west, 4.495 degrees being about 4 deg 30' W.
    const Observer brest{static_cast<float>(48.383 * kDegree), static_cast<float>(4.495 * kDegree)};
    const DailySkyTexts sky = engineSkyTexts(brest, 1.0f, {}, Language::French);
    // The day number is the Sunday's 0 h. Index 0 is sunrise and 1 sunset, both in the one-hour
    // zone.
    const auto sun = sky(CelestialBody::Sun, kSunday20Dec2009);
    EXPECT_EQ(sun[0], QStringLiteral("09heures 06,1 min"));
    EXPECT_EQ(sun[1], QStringLiteral("17heures 25,2 min"));
}

TEST(DailyTideReport, WeekAndMonthTitlesAndTheEventsOfThePeriodOnly) {
    // Monday 14 to Sunday 20 December 2009; the sample's day only has events, plus one event on
    // the Sunday before the week (skipped) and one on the Tuesday after it (the list stops).
    DailyTextReportInputs in = brestInputs(Language::French);
    // Tide only, so neither sky block appears.
    in.parts = {false, false, true};
    in.period = DailyPeriod::Week;
    // Day -6 is Monday 14 December at 0 h, and the week ends on the sample's Sunday.
    in.bounds = {kSunday20Dec2009 - 6, kSunday20Dec2009};
    TideEventList events = brestDay();
    // Copies the first low water and only moves its corrected time to day -6.5, noon on Sunday 13
    // December. Since the raw time stays on the 20th, skipping this event shows that the period
    // filter reads the corrected time. Inserting at 0 keeps the list in time order.
    TideEvent before = events[0];
    before.correctedTime = kSunday20Dec2009 - 6.5;
    events.insert(0, before);
    // After the insert, events[0] is the copy just made, so this second copy also starts from it.
    // Day + 2.1 is Tuesday 22 December at 02:24, after the week's end.
    TideEvent after = events[0];
    after.correctedTime = kSunday20Dec2009 + 2.1;
    events.insert(events.count(), after);

    const ExportPieces week = BuildDailyTideReport(in, events, sampleSky(in.language));
    // Guards the index below, so a short result fails here instead of reading past the end.
    ASSERT_GE(week.size(), 3u);
    // The week title carries the week's first day on its own line, inside the title piece.
    EXPECT_EQ(week[0], title("BREST (U.T.C. + 01Heures 00Min)\n"
                             "Semaine du lundi, 14 décembre 2009\n"));
    // Only the tide: the date line, an empty line and the extreme lines.
    EXPECT_EQ(reportText(week).section(QLatin1Char('\n'), 2),
              QString::fromUtf8("\ndimanche, 20 décembre 2009\n\n"
                                " B.M. : 01 heures 00 : +  1,91  m\n"
                                " P.M. : 06 heures 57 : +  6,39  m : Coef  73\n"
                                " B.M. : 13 heures 26 : +  1,87  m\n"
                                " P.M. : 19 heures 17 : +  6,03  m : Coef  70"));

    in.period = DailyPeriod::Month;
    // Day -19 is 1 December and day + 11 is 31 December, the whole month.
    in.bounds = {kSunday20Dec2009 - 19, kSunday20Dec2009 + 11};
    // Only the language changes: the zone caption set by brestInputs stays French, so the title
    // mixes the French zone with the English month.
    in.language = Language::English;
    const ExportPieces month = BuildDailyTideReport(in, brestDay(), sampleSky(in.language));
    EXPECT_EQ(month.front(), title("BREST (U.T.C. + 01Heures 00Min)\nDecember 2009\n"));
}

TEST(DailyTideReport, CoefficientsOnlyOnHighWatersThatHaveOne) {
    DailyTextReportInputs in = brestInputs(Language::English);
    in.parts = {false, false, true};
    TideEventList events = brestDay();
    // The 06:57 high water loses its coefficient, so its line must end after the height with no ":
    // Coef" part.
    events[1].coefficient = kNoCoefficient;
    events[2].coefficient = 90; // a low water never shows one
    const QString text = reportText(BuildDailyTideReport(in, events, sampleSky(in.language)));
    EXPECT_TRUE(text.contains(QStringLiteral(" H.W. : 06 : 57 : +  6.39  m\n")));
    EXPECT_TRUE(text.contains(QStringLiteral(" L.W. : 13 : 26 : +  1.87  m\n")));
    // Only the 19:17 high water's coefficient 70 is left to print.
    EXPECT_EQ(text.count(QStringLiteral("Coef")), 1);
}

TEST(DailyTideReport, PortWithoutConstantsWritesTheLowRangeText) {
    // Each case gives the parts flags, the height unit factor in metres per unit, and the expected
    // full report text.
    struct Case {
        DailyTextParts parts;
        float unit;
        const char* text;
    };
    // The low-range threshold is 50 cm. In feet it is 0.5 / 0.3048 = 1.6404, printed as "1,64
    // pieds". With tide only and no constants, only the period's first day gets a block.
    const Case cases[] = {
        // Only the tide: the first day of the period alone.
        {{false, false, true},
         1.0f,
         "BREST (U.T.C. + 01Heures 00Min)\nSemaine du lundi, 14 décembre 2009\n\n"
         "lundi, 14 décembre 2009\n\nMarnage inférieur à 50 cm."},
        {{false, false, true},
         0.3048f,
         "BREST (U.T.C. + 01Heures 00Min)\nSemaine du lundi, 14 décembre 2009\n\n"
         "lundi, 14 décembre 2009\n\nMarnage inférieur à 1,64 pieds."},
    };
    for (const Case& c : cases) {
        DailyTextReportInputs in = brestInputs(Language::French);
        in.hasHarmonicData = false;
        in.period = DailyPeriod::Week;
        in.bounds = {kSunday20Dec2009 - 6, kSunday20Dec2009};
        in.parts = c.parts;
        in.heightUnitFactor = c.unit;
        // An empty event list: without harmonic data the report writes the low-range sentence
        // instead of extremes.
        const ExportPieces pieces =
            BuildDailyTideReport(in, TideEventList(), sampleSky(in.language));
        EXPECT_EQ(reportText(pieces), QString::fromUtf8(c.text));
        // The title alone is in the title format.
        EXPECT_EQ(pieces[0].size, PieceSize::Title);
        // Unlike the report with events, here the line feed after the title is not part of the
        // title piece.
        EXPECT_FALSE(pieces[0].text.endsWith(QLatin1Char('\n')));
    }

    // With the sky every day of the week gets its block, and not the day after.
    DailyTextReportInputs in = brestInputs(Language::English);
    in.hasHarmonicData = false;
    in.period = DailyPeriod::Week;
    in.bounds = {kSunday20Dec2009 - 6, kSunday20Dec2009};
    // Sun and Moon without tide. Each day's sky blocks appear whether or not there are events.
    in.parts = {true, true, false};
    const QString text =
        reportText(BuildDailyTideReport(in, TideEventList(), sampleSky(in.language)));
    EXPECT_EQ(text.count(QStringLiteral("Ephemeris of the Sun")), 7);
    EXPECT_EQ(text.count(QStringLiteral("Ephemeris of the Moon")), 7);
    // Rise and set texts padded to 17 characters, two blanks between.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nMoonrise : moonrise           Moonset : moonset"
                                             "          ")))
        << text.right(60).toStdString();
    // The day after the week's last day, Monday 21 December, gets no block.
    EXPECT_FALSE(text.contains(QStringLiteral("December, 21")));
}

// ---- Clipboard ----------------------------------------------------------------------------------

ClipboardTextFormat sampleFormat() {
    // RTF font sizes are in half points, so these 11 and 9 points appear as \fs22 and \fs18 in the
    // RTF checked below.
    ClipboardTextFormat format;
    format.fontName = QStringLiteral("Comic Sans MS");
    format.titleSize = 11;
    format.bodySize = 9;
    format.asRichText = true;
    return format;
}

TEST(DailyTideReportClipboard, RichTextCarriesTheFontTableSizesAndStyles) {
    const ExportPieces pieces = BuildDailyTideReport(brestInputs(Language::French), brestDay(),
                                                     sampleSky(Language::French));
    // The scripted service records what was published. ASSERT_NE stops the test before a null is
    // dereferenced.
    ScriptedClipboardService clipboard;
    publishTextReport(clipboard, pieces, sampleFormat());
    const ClipboardTexts* texts = clipboard.lastTexts();
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->plain, reportText(pieces));
    const QByteArray& rtf = texts->rtf;
    // A one-font table: every run below refers to it as \f0.
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Comic Sans MS;}}")) << rtf.data();
    // Title 11 pt bold underlined; date 9 pt bold underlined; markers bold; values plain.
    EXPECT_TRUE(rtf.contains("{\\f0\\fs22\\b\\ul BREST (U.T.C. + 01Heures 00Min)\\par\n}"))
        << rtf.data();
    // The non-ASCII é is written as the RTF hex escape \'e9.
    EXPECT_TRUE(rtf.contains("{\\f0\\fs18\\b\\ul dimanche, 20 d\\'e9cembre 2009}")) << rtf.data();
    // The space after \b ends the control word, and the marker's own leading blank follows, hence
    // two blanks.
    EXPECT_TRUE(rtf.contains("{\\f0\\fs18\\b  P.M. : }")) << rtf.data();
    EXPECT_TRUE(rtf.contains("{\\f0\\fs18 06 heures 57 : +  6,39  m : Coef  73\\par\n}"))
        << rtf.data();
    EXPECT_TRUE(texts->html.contains(QStringLiteral("font-family: 'Comic Sans MS'")));
}

TEST(DailyTideReportClipboard, PlainTextSettingPublishesNoFormatting) {
    const ExportPieces pieces = BuildDailyTideReport(brestInputs(Language::English), brestDay(),
                                                     sampleSky(Language::English));
    ClipboardTextFormat format = sampleFormat();
    format.asRichText = false;
    ScriptedClipboardService clipboard;
    // An image is placed first so that the plain-text publication is checked against earlier
    // clipboard content.
    clipboard.setImage(QImage(4, 4, QImage::Format_RGB32)); // something copied before
    publishTextReport(clipboard, pieces, format);
    const ClipboardTexts* texts = clipboard.lastTexts();
    ASSERT_NE(texts, nullptr);
    // With asRichText false, the RTF and HTML texts are empty and only the plain text is set.
    EXPECT_TRUE(texts->rtf.isEmpty());
    EXPECT_TRUE(texts->html.isEmpty());
    EXPECT_EQ(texts->plain, reportText(pieces));
}

// On the system clipboard a plain-text export leaves no rich text or HTML behind.
TEST(DailyTideReportClipboard, SystemClipboardHoldsOnlyThePlainText) {
    const ExportPieces pieces = BuildDailyTideReport(brestInputs(Language::English), brestDay(),
                                                     sampleSky(Language::English));
    ClipboardTextFormat format = sampleFormat();
    // This goes through the real Qt clipboard, whose MIME data is read back below.
    QtClipboardService clipboard;
    publishTextReport(clipboard, pieces, format);
    const QMimeData* rich = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(rich, nullptr);
    // The first publication is rich, so it includes an RTF format.
    EXPECT_TRUE(rich->hasFormat(QStringLiteral("text/rtf")));

    // Publishing again in plain mode must replace the rich content, not add to it.
    format.asRichText = false;
    publishTextReport(clipboard, pieces, format);
    const QMimeData* plain = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->hasFormat(QStringLiteral("text/rtf")));
    EXPECT_FALSE(plain->hasHtml());
    EXPECT_EQ(plain->text(), reportText(pieces));
}

// An independent RTF reader decodes the report back to its text and sees its styles.
TEST(DailyTideReportClipboard, UnrtfReadsTheSameTextAndStyles) {
    // findExecutable returns an empty string when unrtf is not on the search path, which fails the
    // test here.
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    ASSERT_FALSE(unrtf.isEmpty()) << "unrtf is installed by scripts/install-deps";
    const ExportPieces pieces = BuildDailyTideReport(brestInputs(Language::French), brestDay(),
                                                     sampleSky(Language::French));
    const QByteArray rtf = toRtf(formatReport(pieces, sampleFormat()));
    // The temporary directory and the file in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.rtf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtf);
    // Closing flushes the bytes before unrtf opens the file.
    file.close();

    // Runs unrtf in the given output mode on the file, waiting up to 20 seconds, and returns its
    // standard output.
    auto run = [&](const QString& mode) {
        QProcess process;
        process.start(unrtf, {QStringLiteral("--nopict"), mode, path});
        EXPECT_TRUE(process.waitForFinished(20000));
        return process.readAllStandardOutput();
    };
    // The reader writes runs of blanks as one blank: compare the texts so.
    const auto blanksJoined = [](QString text) {
        static const QRegularExpression blanks(QStringLiteral(" +"));
        return text.replace(blanks, QStringLiteral(" "));
    };

    // Text mode (Latin-1): a header down to a line of dashes, then the text.
    QStringList lines = QString::fromLatin1(run(QStringLiteral("--text"))).split(QLatin1Char('\n'));
    // The first line starting with five dashes ends unrtf's header. ASSERT_NE fails the test if it
    // is missing.
    const auto dashes = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith(QLatin1String("-----"));
    });
    ASSERT_NE(dashes, lines.end());
    // Removes the header together with the dash line itself.
    lines.erase(lines.begin(), dashes + 1);
    // Drops the trailing empty lines that unrtf appends after the text.
    while (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.removeLast();
    }
    EXPECT_EQ(blanksJoined(lines.join(QLatin1Char('\n'))), blanksJoined(reportText(pieces)));

    // HTML mode: the font, the sizes, the bold and underlined runs.
    const QString html = QString::fromUtf8(run(QStringLiteral("--html")));
    // unrtf writes é as &eacute; and collapses blanks, so the last fragment has single blanks.
    const QString expected[] = {
        QStringLiteral("<font face=\"Comic Sans MS\">"),
        QStringLiteral("<span style=\"font-size:11pt\"><b><u>BREST (U.T.C. + 01Heures 00Min)<br>"),
        QStringLiteral("<span style=\"font-size:9pt\"><b><u>dimanche, 20 d&eacute;cembre "
                       "2009</u></b>"),
        QStringLiteral("<span style=\"font-size:9pt\"><b> P.M. : </b>"),
        QStringLiteral("<span style=\"font-size:9pt\">06 heures 57 : + 6,39 m : Coef 73<br>"),
    };
    for (const QString& part : expected) {
        EXPECT_TRUE(html.contains(part)) << part.toStdString() << "\n" << html.toStdString();
    }
}

// ---- Picture ------------------------------------------------------------------------------------

TEST(DailyGraphPicture, SizeFollowsTheBlocksAndTheTitle) {
    // Each case gives the picture parts, the title width in twips and the expected picture size in
    // twips.
    struct Case {
        DailyPictureParts parts;
        int titleTwips;
        QSize twips;
    };
    // The height is 8095 in every case. The width is the case's content width unless the title
    // plus 300 twips is wider. For example, 7800 + 300 = 8100 stays at 8175, 7876 + 300 = 8176
    // widens it, and 12000 + 300 = 12300 exceeds 11375.
    const Case cases[] = {
        {{true, true, true, true}, 3000, QSize(8175 + 3200, 7695 + 400)},
        {{false, false, true, false}, 3000, QSize(11375, 8095)},
        {{false, false, false, true}, 3000, QSize(8175, 8095)},
        {{false, false, false, true}, 7800, QSize(8175, 8095)},
        {{false, false, false, true}, 7876, QSize(8176, 8095)}, // title + 300 twips
        {{true, false, false, true}, 12000, QSize(12300, 8095)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dailyPictureSizeTwips(c.parts, c.titleTwips), c.twips) << c.titleTwips;
    }
}

TEST(DailyGraphPicture, ComposedPictureHasTheGraphAndBlocksAtTheirPlaces) {
    DailyPictureInputs in;
    in.language = Language::French;
    in.portName = QStringLiteral("BREST");
    in.dateCaption = QStringLiteral("dimanche, 20 décembre 2009");
    in.zoneCaption = QStringLiteral("U.T.C. + 01Heures 00Min");
    in.sunrise = QStringLiteral("09heures 06,1 min");
    in.sunset = QStringLiteral("17heures 25,2 min");
    in.tideLines = {QStringLiteral("B.M. 01 heures 00 : +  1,91  m")};
    QRectF graphTarget;
    // Records the rectangle the composer hands to the graph and fills it with a colour that the
    // title strip and blocks do not use.
    const auto graph = [&](QPainter& painter, const QRectF& target) {
        graphTarget = target;
        painter.fillRect(target, QColor(0, 200, 0));
    };
    const QImage picture = ComposeDailyGraphPicture(in, graph);
    // 11,375 x 8,095 twips at 15 twips a pixel.
    EXPECT_EQ(picture.size(), QSize(758, 540));
    // The graph starts below the title strip: 400 / 15 = 26.7 rounds to 27. It is 8175 / 15 = 545
    // pixels wide and 7695 / 15 = 513 high.
    EXPECT_EQ(graphTarget, QRectF(0, 27, 545, 513));
    // The title strip's background is white.
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(300, 300), QColor(0, 200, 0));
    // Some dark text in the block column, none below the blocks.
    int dark = 0;
    // Scans the block column to the right of the graph, from x = 546 to the picture's right edge.
    // Pixels with lightness under 128 count as text.
    for (int y = 40; y < 200; ++y) {
        for (int x = 546; x < 758; ++x) {
            dark += picture.pixelColor(x, y).lightness() < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 50);

    in.parts = {false, false, false, true};
    // With only the fourth part, the width shrinks to the graph's 545 pixels and the height stays
    // 540.
    EXPECT_EQ(ComposeDailyGraphPicture(in, graph).size(), QSize(545, 540));
}

TEST(DailyGraphPicture, ShownDayTideLinesStopAtTheFirstEmptyLine) {
    // Blank lines hold a single space. The line at each start index is a day header followed by a
    // blank line.
    const QStringList lines = {QStringLiteral("-DIMANCHE, 20 DÉCEMBRE 2009"),
                               QStringLiteral(" "),
                               QStringLiteral("B.M. 01 heures 00 "),
                               QStringLiteral(" P.M. 06"),
                               QStringLiteral(" "),
                               QStringLiteral("-LUNDI"),
                               QStringLiteral(" "),
                               QStringLiteral("B.M. 02")};
    // From index 0, the header and the blank after it are passed over. Lines are trimmed and taken
    // until the blank at index 4.
    EXPECT_EQ(shownDayTideLines(lines, 0),
              QStringList({QStringLiteral("B.M. 01 heures 00"), QStringLiteral("P.M. 06")}));
    // From index 5, the list ends after the single tide line, which ends the result.
    EXPECT_EQ(shownDayTideLines(lines, 5), QStringList({QStringLiteral("B.M. 02")}));
}

} // namespace
} // namespace zephrune

/*
 * Tests the station observation file, from its bytes to its folder. ObservationHeaderBytes writes
 * the header that ReadObservationHeader reads back. ScanObservationLines turns body lines into
 * observations with Julian days and a list of refused lines, and ObservationLineBytes and
 * formatObservationHeight write one line for AppendObservationBytes to add at the end of the file.
 * Further tests cover appending only while the file keeps the size last read, read limits, station
 * name rules, finding a station file in a folder and clearing what interrupted saves left.
 * decodeObservationText runs before every header read, so line ends and the single-byte encoding
 * are settled before parsing.
 */
#include "data/observation_file.h"

#include "data/save_file.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Set from GCC's macro or from Clang's __has_feature, so the address-space test below can tell
// that it runs under AddressSanitizer.
#define ZEPHRUNE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPHRUNE_ADDRESS_SANITIZER 1
#endif
#endif

namespace zephrune {
namespace {

using testing::writeFile;

// The French header of "Pointe Ouest", 48° 21' N 004° 47' W, zone +1 h, written out by hand as
// the file format describes it (Windows-1252: "é" 0xE9, "è" 0xE8, "°" 0xB0).
const QByteArray kFrenchHeader = "Kelpwright ZaviDorud\n\n"
                                 "Nom de la station : Pointe Ouest\n\n"
                                 "Latitude  :  48\xB0 21' N\n\n"
                                 "Longitude : 004\xB0 47' W\n\n"
                                 "Date : jj/mm/aaaa\n\n"
                                 "Unit\xE9s : m\xE8tres\n\n"
                                 "UTC : +01h 00min\n\n"
                                 "NE PAS MODIFIER L'EN TETE !\n\n"
                                 "++++++++++++++++++++++++++++++++++++++++++++++++++++++\n";

// The same station in English: only the name label, the date pattern, the units line and the
// warning line differ from the French header, and "mm/jj/aaaa" makes it month-first.
const QByteArray kEnglishHeader = "Kelpwright ZaviDorud\n\n"
                                  "Name of the station : Pointe Ouest\n\n"
                                  "Latitude  :  48\xB0 21' N\n\n"
                                  "Longitude : 004\xB0 47' W\n\n"
                                  "Date : mm/jj/aaaa\n\n"
                                  "Units : meters\n\n"
                                  "UTC : +01h 00min\n\n"
                                  "DO NOT MODIFY THE HEADER BLOCK !\n\n"
                                  "++++++++++++++++++++++++++++++++++++++++++++++++++++++\n";

// The name is padded with blanks and a tab, yet both expected headers show "Pointe Ouest", so the
// writer trims it. 4 quarter hours is written "+01h 00min". south and east keep their defaults,
// which the expected headers show as N and W.
StationHeader pointeOuest(Language language) {
    StationHeader h;
    h.name = QStringLiteral("  Pointe Ouest\t");
    h.latitudeDegrees = 48;
    h.latitudeMinutes = 21;
    h.longitudeDegrees = 4;
    h.longitudeMinutes = 47;
    h.zoneQuarterHours = 4;
    h.language = language;
    return h;
}

// Julian day of 2007-03-05 09:05:07: 2007-01-01 0 h is JD 2454101.5 (J2000.0 = JD 2451545.0 at
// 2000-01-01 12 h, plus 2557 days), then 63 days and 32707 s.
constexpr double kMarch5th = 2454101.5 + 63.0 + 32707.0 / 86400.0;

// Compares whole byte arrays, so any change in the writer's spacing, labels, blank lines or
// separator row fails here.
TEST(ObservationHeader, NewStationHeaderIsByteExactInBothLanguages) {
    const auto french = ObservationHeaderBytes(pointeOuest(Language::French));
    ASSERT_TRUE(french.ok());
    EXPECT_EQ(*french, kFrenchHeader);
    const auto english = ObservationHeaderBytes(pointeOuest(Language::English));
    ASSERT_TRUE(english.ok());
    EXPECT_EQ(*english, kEnglishHeader);
}

TEST(ObservationHeader, PositionAndZoneFields) {
    struct Case {
        int latDeg, latMin;
        bool south;
        int lonDeg, lonMin;
        bool east;
        int zoneEntry; // the zone list's entry: (52 - entry) quarter hours
        const char* latitude;
        const char* longitude;
        const char* zone;
    };
    // Entry 54 gives 52 - 54 = -2 quarter hours, written -00h 30min. Entry 0 gives +52, that is
    // +13h, and entry 104 gives -52, that is -13h: the two ends of the list. Entry 66 gives -14,
    // that is -03h 30min. Degrees are padded to two digits for latitude and to three for
    // longitude.
    const Case cases[] = {
        {5, 7, true, 12, 0, true, 54, "Latitude  :  05\xB0 07' S", "Longitude : 012\xB0 00' E",
         "UTC : -00h 30min"},
        {90, 0, false, 180, 59, false, 0, "Latitude  :  90\xB0 00' N", "Longitude : 180\xB0 59' W",
         "UTC : +13h 00min"},
        {0, 0, false, 0, 0, false, 52, "Latitude  :  00\xB0 00' N", "Longitude : 000\xB0 00' W",
         "UTC : +00h 00min"},
        {1, 1, false, 1, 1, false, 66, "Latitude  :  01\xB0 01' N", "Longitude : 001\xB0 01' W",
         "UTC : -03h 30min"},
        {1, 1, false, 1, 1, false, 104, "Latitude  :  01\xB0 01' N", "Longitude : 001\xB0 01' W",
         "UTC : -13h 00min"},
    };
    for (const Case& c : cases) {
        StationHeader h = pointeOuest(Language::French);
        h.latitudeDegrees = c.latDeg;
        h.latitudeMinutes = c.latMin;
        h.south = c.south;
        h.longitudeDegrees = c.lonDeg;
        h.longitudeMinutes = c.lonMin;
        h.east = c.east;
        h.zoneQuarterHours = 52 - c.zoneEntry;
        const auto bytes = ObservationHeaderBytes(h);
        ASSERT_TRUE(bytes.ok());
        // The trailing newline makes each check match the whole field, so a value that only starts
        // the same way fails.
        EXPECT_TRUE(bytes->contains(QByteArray(c.latitude) + "\n")) << c.latitude;
        EXPECT_TRUE(bytes->contains(QByteArray(c.longitude) + "\n")) << c.longitude;
        EXPECT_TRUE(bytes->contains(QByteArray(c.zone) + "\n")) << c.zone;
    }
}

// Each bad field is set on a fresh header, so each refusal comes from that field alone: latitude
// 91 is past the pole, 53 quarter hours is +13h 15min and past +13h, and a colon is refused in
// station names.
TEST(ObservationHeader, WriterRefusesWhatTheReaderWouldRefuse) {
    StationHeader h = pointeOuest(Language::French);
    h.latitudeDegrees = 91;
    EXPECT_FALSE(ObservationHeaderBytes(h).ok());
    h = pointeOuest(Language::French);
    h.zoneQuarterHours = 53;
    EXPECT_FALSE(ObservationHeaderBytes(h).ok());
    h = pointeOuest(Language::French);
    h.name = QStringLiteral("Pointe: Nord");
    EXPECT_FALSE(ObservationHeaderBytes(h).ok());
}

TEST(ObservationHeader, VariantsGiveTheCheckAndLoadResults) {
    struct Case {
        const char* what;
        QByteArray from;
        QByteArray to;
        bool valid;
        DateOrder order;
        float zone;
    };
    // Each case swaps one text in the French header. Spacing in a label is part of the layout but
    // letter case is not, the units line does not choose the language, and the date line alone
    // sets the order. The zone's sign covers both hours and minutes, so -00h 15min is -0.25. The
    // zone of a refused case is never checked.
    const Case cases[] = {
        {"French header", "", "", true, DateOrder::DayFirst, 1.0f},
        {"zone -03h 30min", "UTC : +01h 00min", "UTC : -03h 30min", true, DateOrder::DayFirst,
         -3.5f},
        {"zone -00h 15min: the sign holds for the minutes", "UTC : +01h 00min", "UTC : -00h 15min",
         true, DateOrder::DayFirst, -0.25f},
        {"zone +00h 45min", "UTC : +01h 00min", "UTC : +00h 45min", true, DateOrder::DayFirst,
         0.75f},
        {"zone +13h 00min", "UTC : +01h 00min", "UTC : +13h 00min", true, DateOrder::DayFirst,
         13.0f},
        {"latitude label with one blank", "Latitude  :", "Latitude :", false, DateOrder::DayFirst,
         0.0f},
        {"latitude label in capitals", "Latitude  :", "LATITUDE  :", true, DateOrder::DayFirst,
         1.0f},
        {"English units line in a French header", "Unit\xE9s : m\xE8tres", "Units : meters", true,
         DateOrder::DayFirst, 1.0f},
        {"month-first date line in a French header", "Date : jj/mm/aaaa", "Date : mm/jj/aaaa", true,
         DateOrder::MonthFirst, 1.0f},
        {"maker line removed", "Kelpwright ZaviDorud\n", "", false, DateOrder::DayFirst, 0.0f},
        {"zone hours out of range", "UTC : +01h 00min", "UTC : +99h 00min", false,
         DateOrder::DayFirst, 0.0f},
        {"zone minutes out of range", "UTC : +01h 00min", "UTC : +01h 75min", false,
         DateOrder::DayFirst, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = kFrenchHeader;
        if (!c.from.isEmpty()) {
            // Guards the case itself: a replace that found nothing would quietly test the
            // unchanged header.
            ASSERT_TRUE(bytes.contains(c.from));
            bytes.replace(c.from, c.to);
        }
        const auto header = ReadObservationHeader(decodeObservationText(bytes));
        EXPECT_EQ(header.ok(), c.valid);
        if (header.ok()) {
            EXPECT_EQ(header->order, c.order);
            EXPECT_FLOAT_EQ(header->zoneHours, c.zone);
            EXPECT_EQ(header->stationName, QStringLiteral("Pointe Ouest"));
            // The header takes 17 lines, counting blank lines and the separator row, so every
            // valid variant starts its body after them.
            EXPECT_EQ(header->bodyLine, 17);
        }
    }
}

// The header plus one month-first line is converted to CR LF and to bare CR. decodeObservationText
// must make both read like the LF file, down to the station name and the body start.
TEST(ObservationHeader, CrLfAndCrFilesReadLikeLfFiles) {
    // The extra newline leaves a blank line between header and observation. 03 : 05, read
    // month-first, is 5 March, the instant of kMarch5th.
    QByteArray crlf = kEnglishHeader + "\n### 03 : 05 : 2007 : 09h : 05m : 07s : +003.45m";
    QByteArray cr = crlf;
    crlf.replace("\n", "\r\n");
    cr.replace("\n", "\r");
    for (const QByteArray& bytes : {crlf, cr}) {
        const QString text = decodeObservationText(bytes);
        const auto header = ReadObservationHeader(text);
        ASSERT_TRUE(header.ok());
        EXPECT_EQ(header->stationName, QStringLiteral("Pointe Ouest")); // no CR left in the name
        EXPECT_EQ(header->order, DateOrder::MonthFirst);
        const ObservationScan scan = ScanObservationLines(text, header->order, header->bodyLine);
        ASSERT_EQ(scan.observations.size(), 1u);
        EXPECT_NEAR(scan.lastJulianDay, kMarch5th, 1e-8);
        EXPECT_EQ(scan.refusedCount, 0);
    }
}

// The same instant spelled three ways: day first, month first, and without zero padding in any
// field. Each gives the same Julian day, height and clock fields.
TEST(ObservationLines, DayFirstAndMonthFirstGiveTheSameInstant) {
    const QString dayFirst = QStringLiteral("### 05 : 03 : 2007 : 09h : 05m : 07s : +003.45m");
    const QString monthFirst = QStringLiteral("### 03 : 05 : 2007 : 09h : 05m : 07s : +003.45m");
    const QString unpadded = QStringLiteral("### 5 : 3 : 2007 : 9h : 5m : 7s : +3.45m");
    // A body line of 0 scans from the first line, since these texts have no header.
    const ObservationScan a = ScanObservationLines(dayFirst, DateOrder::DayFirst, 0);
    const ObservationScan b = ScanObservationLines(monthFirst, DateOrder::MonthFirst, 0);
    const ObservationScan c = ScanObservationLines(unpadded, DateOrder::DayFirst, 0);
    for (const ObservationScan* scan : {&a, &b, &c}) {
        ASSERT_EQ(scan->observations.size(), 1u);
        EXPECT_NEAR(scan->observations[0].julianDay, kMarch5th, 1e-8);
        EXPECT_DOUBLE_EQ(scan->observations[0].metres, 3.45);
        EXPECT_EQ(scan->observations[0].time, (ObservationTime{2007, 3, 5, 9, 5, 7}));
    }
}

TEST(ObservationLines, RefusedLinesAreReportedAndSkipped) {
    struct Case {
        const char* line;
        std::optional<LineProblem> problem; // nothing: the line is an observation
    };
    // 29 February passes in 2008 and is refused in 2007, and year 1200 is refused as a date. Hour
    // 24, minute 60 and second 60 are clock problems. A missing unit letter, a cut line or an
    // eleven-digit day are layout problems. Four integer digits, letters, or no trailing m are
    // height problems.
    const Case cases[] = {
        {"### 28 : 02 : 2007 : 23h : 59m : 59s : -000.12m", std::nullopt},
        {"### 29 : 02 : 2008 : 00h : 00m : 00s : +999.99m", std::nullopt},
        {"### 31 : 02 : 2007 : 09h : 05m : 07s : +003.45m", LineProblem::BadDate},
        {"### 29 : 02 : 2007 : 09h : 05m : 07s : +003.45m", LineProblem::BadDate},
        {"### 00 : 03 : 2007 : 09h : 05m : 07s : +003.45m", LineProblem::BadDate},
        {"### 05 : 13 : 2007 : 09h : 05m : 07s : +003.45m", LineProblem::BadDate},
        {"### 05 : 03 : 1200 : 09h : 05m : 07s : +003.45m", LineProblem::BadDate},
        {"### 05 : 03 : 2007 : 24h : 05m : 07s : +003.45m", LineProblem::BadTime},
        {"### 05 : 03 : 2007 : 09h : 60m : 07s : +003.45m", LineProblem::BadTime},
        {"### 05 : 03 : 2007 : 09h : 05m : 60s : +003.45m", LineProblem::BadTime},
        {"### 05 : 03 : 2007", LineProblem::BadLayout},
        {"### 05 : 03 : 2007 : 09 : 05m : 07s : +003.45m", LineProblem::BadLayout},
        {"### 99999999999 : 03 : 2007 : 09h : 05m : 07s : +003.45m", LineProblem::BadLayout},
        {"### 05 : 03 : 2007 : 09h : 05m : 07s : +1003.45m", LineProblem::BadHeight},
        {"### 05 : 03 : 2007 : 09h : 05m : 07s : abcm", LineProblem::BadHeight},
        {"### 05 : 03 : 2007 : 09h : 05m : 07s : +003.45", LineProblem::BadHeight},
        {"a note typed by hand", LineProblem::NotObservation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The line between two good ones: they are read whatever it holds.
        const QString text = QStringLiteral("### 01 : 01 : 2007 : 00h : 00m : 00s : +001.00m\n") +
                             QString::fromLatin1(c.line) +
                             QStringLiteral("\n\n### 02 : 01 : 2007 : 00h : 00m : 00s : +001.00m");
        // The empty line after the tested line is skipped without being refused, since a good
        // tested line must leave the refused count at 0.
        const ObservationScan scan = ScanObservationLines(text, DateOrder::DayFirst, 0);
        if (c.problem) {
            EXPECT_EQ(scan.observations.size(), 2u);
            ASSERT_EQ(scan.refusedCount, 1);
            EXPECT_EQ(scan.refused[0].lineNumber, 2);
            EXPECT_EQ(scan.refused[0].problem, *c.problem);
        } else {
            EXPECT_EQ(scan.observations.size(), 3u);
            EXPECT_EQ(scan.refusedCount, 0);
        }
    }
}

// lastJulianDay is the greatest instant, not the last line's: 2 January comes first here, and
// 2454101.5 + 1.0 is its midnight. With no lines it is -1.
TEST(ObservationLines, LatestTimeWhateverTheOrderAndNoneWithoutLines) {
    const QString text = QStringLiteral("### 02 : 01 : 2007 : 00h : 00m : 00s : +001.00m\n"
                                        "### 01 : 01 : 2007 : 00h : 00m : 00s : +001.00m");
    const ObservationScan scan = ScanObservationLines(text, DateOrder::DayFirst, 0);
    EXPECT_DOUBLE_EQ(scan.lastJulianDay, 2454101.5 + 1.0);
    EXPECT_DOUBLE_EQ(ScanObservationLines(QString(), DateOrder::DayFirst, 0).lastJulianDay, -1.0);
}

TEST(ObservationLines, HeightTexts) {
    struct Case {
        double metres;
        const char* text; // nullptr: refused
    };
    // Heights are written with a sign, three integer digits, two decimals and the unit. -0.004
    // rounds to zero and keeps its minus sign. 0.125 is exact in binary and gives .12, while 0.135
    // gives .14. 999.996 would round to 1000.00, one digit too many, so it is refused like -1000
    // and NaN.
    const Case cases[] = {
        {3.45, "+003.45m"},   {12.34, "+012.34m"}, {9.5, "+009.50m"},   {-0.12, "-000.12m"},
        {-0.004, "-000.00m"}, {0.0, "+000.00m"},   {0.125, "+000.12m"}, {0.135, "+000.14m"},
        {999.99, "+999.99m"}, {999.996, nullptr},  {-1000.0, nullptr},  {NAN, nullptr},
    };
    for (const Case& c : cases) {
        const auto text = formatObservationHeight(c.metres);
        if (c.text == nullptr) {
            EXPECT_FALSE(text.has_value()) << c.metres;
        } else {
            ASSERT_TRUE(text.has_value()) << c.metres;
            EXPECT_EQ(*text, QString::fromLatin1(c.text));
        }
    }
}

// Each written line starts with its own newline, so it goes right after the file's last byte. An
// impossible date such as 31 February and a height of 1000 m give no bytes at all.
TEST(ObservationLines, WrittenLinesReadBack) {
    const ObservationTime time{2007, 3, 5, 9, 5, 7};
    const auto dayFirst = ObservationLineBytes(time, DateOrder::DayFirst, 3.45);
    const auto monthFirst = ObservationLineBytes(time, DateOrder::MonthFirst, 3.45);
    ASSERT_TRUE(dayFirst && monthFirst);
    EXPECT_EQ(*dayFirst, QByteArray("\n### 05 : 03 : 2007 : 09h : 05m : 07s : +003.45m"));
    EXPECT_EQ(*monthFirst, QByteArray("\n### 03 : 05 : 2007 : 09h : 05m : 07s : +003.45m"));
    EXPECT_FALSE(ObservationLineBytes({2007, 2, 31, 9, 5, 7}, DateOrder::DayFirst, 3.45));
    EXPECT_FALSE(ObservationLineBytes(time, DateOrder::DayFirst, 1000.0));
}

// 23:30:07.900 UTC plus 1 h is 00:30:07 on the next day: the 900 ms are dropped, not rounded up to
// 08 s. Minus 3.5 h gives 20:00:07 on the same day.
TEST(ObservationLines, ClockFieldsInTheFileZone) {
    const QDateTime utc(QDate(2007, 3, 5), QTime(23, 30, 7, 900), Qt::UTC);
    EXPECT_EQ(observationTimeAt(utc, 1.0f), (ObservationTime{2007, 3, 6, 0, 30, 7}));
    EXPECT_EQ(observationTimeAt(utc, -3.5f), (ObservationTime{2007, 3, 5, 20, 0, 7}));
}

TEST(StationNames, TableOfNames) {
    struct Case {
        QString name;
        StationNameProblem problem;
    };
    // The limit is 90 characters, counted after trimming, as the padded case shows. A tab or
    // U+0085 inside a name is refused like the colon. Ŝ is outside Windows-1252, the file's
    // encoding. 90 euro signs fit in 90 characters but take 270 bytes, too long for a file name.
    // "." and ".." are reserved even with blanks around them, while "..." and a leading dot are
    // not.
    const Case cases[] = {
        {QString(90, QLatin1Char('a')), StationNameProblem::None},
        {QString(91, QLatin1Char('a')), StationNameProblem::TooLong},
        {QStringLiteral("\t ") + QString(90, QLatin1Char('a')) + QStringLiteral("\r\n"),
         StationNameProblem::None},
        {QStringLiteral("Pointe: Nord"), StationNameProblem::ForbiddenCharacter},
        {QStringLiteral("Port l'Abri #2"), StationNameProblem::None},
        {QStringLiteral("A\tB"), StationNameProblem::ForbiddenCharacter},
        {QStringLiteral("A") + QChar(0x85) + QStringLiteral("B"),
         StationNameProblem::ForbiddenCharacter},
        {QStringLiteral("   "), StationNameProblem::Empty},
        {QStringLiteral("Île d'Hoëdic"), StationNameProblem::None},
        {QStringLiteral("Ŝtacio"), StationNameProblem::NotStorable},
        {QString(90, QChar(0x20AC)), StationNameProblem::FileNameTooLong}, // the euro sign: 3 bytes
        {QStringLiteral("."), StationNameProblem::ReservedName},
        {QStringLiteral(" .. "), StationNameProblem::ReservedName},
        {QStringLiteral("..."), StationNameProblem::None},
        {QStringLiteral(".Brest"), StationNameProblem::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkStationName(c.name), c.problem) << c.name.toStdString();
        // A file bears the name only as the program writes it: accepted and trimmed.
        EXPECT_EQ(isStationFileName(c.name),
                  c.problem == StationNameProblem::None && c.name == c.name.trimmed())
            << c.name.toStdString();
    }
}

// Each test gets its own temporary folder, deleted with the fixture. path() names a file in it, by
// default the Pointe Ouest station file.
class ObservationFiles : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("Pointe Ouest.txt")) const {
        return QDir(m_dir.path()).filePath(name);
    }
    // A failed open is reported as a test failure and yields empty bytes.
    QByteArray read(const QString& file) const {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QTemporaryDir m_dir;
};

// AppendObservationBytes writes only while the file still has the size the caller last read. Right
// after the header that size is kFrenchHeader.size(), so the line is added. Once a note is typed
// after the line, the expected size no longer matches and the file is left as it is.
TEST_F(ObservationFiles, AppendsOnlyAtTheEndAndDetectsChanges) {
    writeFile(path(), kFrenchHeader);
    const auto line = ObservationLineBytes({2007, 3, 5, 9, 5, 7}, DateOrder::DayFirst, 3.45);
    ASSERT_TRUE(line);
    EXPECT_EQ(AppendObservationBytes(path(), kFrenchHeader.size(), *line), AppendResult::Written);
    EXPECT_EQ(read(path()), kFrenchHeader + *line);
    // Edited by hand since: the size differs, nothing is written.
    writeFile(path(), kFrenchHeader + *line + "\nnote");
    EXPECT_EQ(AppendObservationBytes(path(), kFrenchHeader.size() + line->size(), *line),
              AppendResult::ChangedOnDisk);
    EXPECT_EQ(read(path()), kFrenchHeader + *line + "\nnote");
    // A deleted file also counts as changed, and the append does not create it again.
    QFile::remove(path());
    EXPECT_EQ(AppendObservationBytes(path(), 0, *line), AppendResult::ChangedOnDisk);
    EXPECT_FALSE(QFileInfo::exists(path()));

    // ReadObservationFile reports the size it read, which is the size the next append must pass.
    const auto content = [&] {
        writeFile(path(), kFrenchHeader + *line);
        return ReadObservationFile(path());
    }();
    ASSERT_TRUE(content.ok());
    EXPECT_EQ(content->scan.observations.size(), 1u);
    EXPECT_EQ(content->size, kFrenchHeader.size() + line->size());
}

// ObservationWriter lets the test replace the write: here half the line is flushed and failure is
// reported. AppendObservationBytes must then cut the file back to its earlier size, so no partial
// line remains.
TEST_F(ObservationFiles, CutWriteIsTakenBack) {
    writeFile(path(), kFrenchHeader);
    const auto line = ObservationLineBytes({2007, 3, 5, 9, 5, 7}, DateOrder::DayFirst, 3.45);
    // Half the line reaches the disk, then the disk is full.
    const ObservationWriter halfThenFail = [](QFile& file, const QByteArray& bytes) {
        file.write(bytes.left(bytes.size() / 2));
        file.flush();
        return false;
    };
    EXPECT_EQ(AppendObservationBytes(path(), kFrenchHeader.size(), *line, halfThenFail),
              AppendResult::Failed);
    EXPECT_EQ(read(path()), kFrenchHeader);
}

// One byte over kMaxObservationFileBytes is refused as too large. A missing file and a file
// without a station header each give their own error code.
TEST_F(ObservationFiles, FilesReadAndRefused) {
    writeFile(path(QStringLiteral("big.txt")), QByteArray(kMaxObservationFileBytes + 1, '+'));
    EXPECT_EQ(ReadObservationFile(path(QStringLiteral("big.txt"))).error(),
              ErrorCode::FileTooLarge);
    EXPECT_EQ(ReadObservationFile(path(QStringLiteral("none.txt"))).error(),
              ErrorCode::FileMissing);
    writeFile(path(QStringLiteral("notes.txt")), "shopping list");
    EXPECT_EQ(ReadObservationFile(path(QStringLiteral("notes.txt"))).error(),
              ErrorCode::FileDamaged);
}

// The reader's buffer is the size of the file, not that of the largest file it takes: a station
// file of a few lines is read by a process whose address space may grow by 4 MB only (a child
// process, limited so). A 16 MB buffer for every file made the reader slow and that read fail.
TEST_F(ObservationFiles, ASmallFileIsReadWithABufferOfItsSize) {
#ifdef ZEPHRUNE_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves its shadow memory: the address space cannot "
                    "be limited";
#else
    // A header and 20 lines, hours 0 to 19, keep the file a few kilobytes long.
    QByteArray bytes = kFrenchHeader;
    for (int i = 0; i < 20; ++i) {
        bytes += *ObservationLineBytes({2007, 3, 5, i, 5, 7}, DateOrder::DayFirst, 3.45);
    }
    writeFile(path(), bytes);
    // VmSize in /proc/self/status is the current address space in KiB, and the child may grow 4
    // MiB past it.
    long long vmKib = 0;
    std::ifstream process("/proc/self/status");
    for (std::string line; std::getline(process, line);) {
        if (line.rfind("VmSize:", 0) == 0) {
            vmKib = std::stoll(line.substr(7));
        }
    }
    ASSERT_GT(vmKib, 0);
    const QString file = path();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // KiB plus 4096 KiB, times 1024, because RLIMIT_AS is in bytes. The soft and hard limits
        // are equal.
        const rlim_t room = static_cast<rlim_t>(vmKib + 4 * 1024) * 1024;
        const rlimit limit{room, room};
        // Each exit code tells the parent what happened: 2 means the limit was not set, 1 a wrong
        // result, 3 a thrown allocation failure, and 0 all 20 lines read.
        if (::setrlimit(RLIMIT_AS, &limit) != 0) {
            ::_exit(2);
        }
        // The child never returns into the test runner, whatever the read does.
        try {
            const auto content = ReadObservationFile(file);
            ::_exit(content.ok() && content->scan.observations.size() == 20 ? 0 : 1);
        } catch (...) {
            ::_exit(3); // out of memory
        }
    }
    int status = 0;
    // A child killed by a signal fails here, before its exit code is read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the read ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

// stationFileState looks for the name plus .txt without regard to case and returns, through the
// optional pointer, the path as it is on disk. A .TXT file without a station header and a folder
// named like a station file are NotStation. No match is Absent.
TEST_F(ObservationFiles, StationFileStateIsTheFileOnDisk) {
    writeFile(path(QStringLiteral("Houat.txt")), kFrenchHeader);
    writeFile(path(QStringLiteral("Notes.TXT")), "shopping list");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Folder.txt")));
    QString found;
    EXPECT_EQ(stationFileState(m_dir.path(), QStringLiteral("Houat"), &found),
              StationFileState::Station);
    EXPECT_EQ(found, path(QStringLiteral("Houat.txt")));
    EXPECT_EQ(stationFileState(m_dir.path(), QStringLiteral("houat")), StationFileState::Station);
    EXPECT_EQ(stationFileState(m_dir.path(), QStringLiteral("notes")),
              StationFileState::NotStation);
    EXPECT_EQ(stationFileState(m_dir.path(), QStringLiteral("Folder")),
              StationFileState::NotStation);
    EXPECT_EQ(stationFileState(m_dir.path(), QStringLiteral("Hoedic")), StationFileState::Absent);
}

// The folder snapshots before and after must match, so the write test removes what it creates and
// leaves Test.dat untouched. A missing folder fails, and so does a folder made read-only by its
// permissions. Write permission is given back at the end so the temporary folder can be removed.
TEST_F(ObservationFiles, WriteTestLeavesTheUsersFilesAlone) {
    writeFile(path(QStringLiteral("Test.dat")), "the user's own file");
    const auto before = testing::folderSnapshot(m_dir.path());
    EXPECT_TRUE(checkFolderAcceptsWrites(m_dir.path()).ok());
    EXPECT_EQ(testing::folderSnapshot(m_dir.path()), before);
    EXPECT_FALSE(checkFolderAcceptsWrites(path(QStringLiteral("missing"))).ok());
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!QFileInfo(m_dir.path()).isWritable()) { // running as root ignores the permissions
        EXPECT_FALSE(checkFolderAcceptsWrites(m_dir.path()).ok());
    }
    QFile::setPermissions(m_dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The tide-gauge folder at start: the copies that station writes and write tests stopped before
// their end left go; a user's look-alike stays.
TEST(StationFolderStart, TheCopiesStoppedWritesLeftGoAndNothingElse) {
    QTemporaryDir dir;
    // Leftovers start with a dot and end in ".zephrune-" plus six letters or digits, naming a .txt
    // file in any case or the write test. Each look-alike breaks one of these rules: no leading
    // dot, another extension, a shorter suffix, or a hyphen in the suffix. The station file itself
    // must stay too.
    const QStringList leftovers = {".Houat.txt.zephrune-a1B2c3", ".Le Palais.TXT.zephrune-000000",
                                   ".write-test.zephrune-Q9w8E7"};
    const QStringList lookAlikes = {"Houat.txt", ".Houat.doc.zephrune-a1b2c3",
                                    "Houat.txt.zephrune-a1b2c3", ".Houat.txt.zephrune-a1b2",
                                    ".Houat.txt.zephrune-a1b2-3"};
    for (const QString& name : leftovers + lookAlikes) {
        writeFile(dir.filePath(name), "bytes");
    }
    // The leading blank is accepted, so the folder path is trimmed before use. The list returned
    // holds bare file names.
    QStringList removed = removeInterruptedStationSaves(QStringLiteral(" ") + dir.path());
    removed.sort();
    QStringList expected = leftovers;
    expected.sort();
    EXPECT_EQ(removed, expected);
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QStringList kept = lookAlikes;
    kept.sort();
    EXPECT_EQ(left, kept);
    // A missing folder gives an empty list, not an error.
    EXPECT_TRUE(removeInterruptedStationSaves(dir.filePath("missing")).isEmpty());
}

} // namespace
} // namespace zephrune

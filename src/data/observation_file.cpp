/*
 * Reads and writes a tide station's observation file. The file is Windows-1252 text: a fixed
 * header (station name, latitude, longitude, date order, units, UTC offset, a warning and a row of
 * plus signs), then one line per observation such as "### 05 : 03 : 2021 : 09h : 05m : 00s :
 * +003.45m". ReadObservationFile decodes the bytes and reads the header through
 * FindTideGaugeHeaderMarks. ScanObservationLines then parses every line from the header's body
 * line on in the header's date order, keeping valid observations and counting the refused ones.
 * For writing, ObservationHeaderBytes builds a new file's header, and ObservationLineBytes builds
 * one line that starts with its own line feed. AppendObservationBytes adds that line only while
 * the file still has the size the caller last read. Station names are checked so that the name
 * plus ".txt" can serve as a file name.
 */
#include "data/observation_file.h"

#include "data/change_journal.h"
#include "data/record_file.h"
#include "data/save_file.h"
#include "data/tide_gauge_scan.h"
#include "engine/calendar.h"
#include "engine/numeric.h"
#include "engine/win1252.h"
#include "files/end_gate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace zephrune {

namespace {

// Refused in station names along with control characters.
const char16_t kForbiddenNameCharacters[] = u"\"\\|/:*?<>";

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString digits(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // `month` must be 1 to 12. Every caller here checks the month before the day, and `&&` stops
    // the look-up from running on a bad month.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// A whole number of 1 to 4 digits (blanks around it ignored), or nothing.
std::optional<int> readSmallNumber(QStringView text) {
    // At most four digits and no sign, so the value is always 0 to 9999.
    text = text.trimmed();
    if (text.isEmpty() || text.size() > 4) {
        return std::nullopt;
    }
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// A number followed by its one-letter mark ("09h", "05m"), letter case ignored.
std::optional<int> readMarkedNumber(QStringView text, QChar mark) {
    text = text.trimmed();
    // Callers pass lower-case marks, and the text's last character is lowered before the
    // comparison, so "09H" reads as 9.
    if (text.isEmpty() || text.back().toLower() != mark) {
        return std::nullopt;
    }
    return readSmallNumber(text.chopped(1));
}

// "+003.45m", "-0.12m", "3.45m": a sign, digits, a point and digits, then "m"; metres.
std::optional<double> readHeight(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty() || text.back().toLower() != QLatin1Char('m')) {
        return std::nullopt;
    }
    text = text.chopped(1).trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    // At most 3 whole digits after leading zeros are dropped, at most 2 decimals.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty()) {
        return std::nullopt;
    }
    // One digit is kept, so "000" becomes "0" and not empty.
    while (whole.size() > 1 && whole.front() == QLatin1Char('0')) {
        whole = whole.mid(1);
    }
    if (whole.size() > 3 || fraction.size() > 2) {
        return std::nullopt;
    }
    int centimetres = 0;
    for (QChar c : whole) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        centimetres = centimetres * 10 + (c.unicode() - u'0');
    }
    centimetres *= 100;
    int scale = 10;
    for (QChar c : fraction) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        centimetres += (c.unicode() - u'0') * scale;
        scale /= 10;
    }
    // The value is built as whole centimetres, so it is exact to the hundredth until this one
    // division.
    const double metres = centimetres / 100.0;
    return negative ? -metres : metres;
}

struct ParsedLine {
    std::optional<Observation> observation;
    // Meaningful only when `observation` is empty. A line that does not split into seven parts
    // keeps BadLayout.
    LineProblem problem = LineProblem::BadLayout;
};

ParsedLine parseObservationLine(QStringView line, DateOrder order) {
    ParsedLine result;
    // Drops the leading "###", which ScanObservationLines has already checked for.
    const QStringView body = line.trimmed().mid(3);
    QList<QStringView> parts;
    qsizetype from = 0;
    // Splitting stops after 8 parts, so a line with many colons ends up with 8 parts and is
    // refused like any count other than 7.
    for (int guard = 0; guard < 8; ++guard) {
        const qsizetype colon = body.indexOf(QLatin1Char(':'), from);
        parts.append(colon < 0 ? body.mid(from) : body.mid(from, colon - from));
        if (colon < 0) {
            break;
        }
        from = colon + 1;
    }
    if (parts.size() != 7) {
        return result;
    }
    const auto first = readSmallNumber(parts[0]);
    const auto second = readSmallNumber(parts[1]);
    const auto year = readSmallNumber(parts[2]);
    const auto hour = readMarkedNumber(parts[3], QLatin1Char('h'));
    const auto minute = readMarkedNumber(parts[4], QLatin1Char('m'));
    const auto secondOfMinute = readMarkedNumber(parts[5], QLatin1Char('s'));
    if (!first || !second || !year || !hour || !minute || !secondOfMinute) {
        return result;
    }
    ObservationTime time;
    // "05 : 03" is 5 March for DayFirst and 3 May for MonthFirst.
    time.day = order == DateOrder::DayFirst ? *first : *second;
    time.month = order == DateOrder::DayFirst ? *second : *first;
    time.year = *year;
    time.hour = *hour;
    time.minute = *minute;
    time.second = *secondOfMinute;
    // The date is checked first so that a bad date is reported as BadDate. Once it passes, a
    // failure of isValidObservationTime can only be an hour, minute or second out of range, such
    // as 24h or 60m.
    if (time.year < kFirstObservationYear || time.year > kLastObservationYear || time.month < 1 ||
        time.month > 12 || time.day < 1 || time.day > daysInMonth(time.year, time.month)) {
        result.problem = LineProblem::BadDate;
        return result;
    }
    if (!isValidObservationTime(time)) {
        result.problem = LineProblem::BadTime;
        return result;
    }
    const auto metres = readHeight(parts[6]);
    if (!metres) {
        result.problem = LineProblem::BadHeight;
        return result;
    }
    Observation observation;
    observation.time = time;
    observation.julianDay = observationJulianDay(time);
    observation.metres = *metres;
    result.observation = observation;
    return result;
}

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// ---- Station names ---------------------------------------------------------------------------

QString trimStationName(QStringView name) {
    return name.trimmed().toString();
}

// The order of the checks decides which problem is reported: forbidden characters, "." or "..",
// empty, length in UTF-16 units, Windows-1252, then bytes. Blanks around the name are trimmed
// first and never count.
StationNameProblem checkStationName(QStringView typed) {
    const QString name = trimStationName(typed);
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) ||
            std::u16string_view(kForbiddenNameCharacters).find(u) != std::u16string_view::npos) {
            return StationNameProblem::ForbiddenCharacter;
        }
    }
    if (name == QLatin1String(".") || name == QLatin1String("..")) {
        return StationNameProblem::ReservedName;
    }
    if (name.isEmpty()) {
        return StationNameProblem::Empty;
    }
    if (name.size() > kMaxStationNameLength) {
        return StationNameProblem::TooLong;
    }
    const QByteArray utf8 = name.toUtf8();
    if (!isWin1252Encodable(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())))) {
        return StationNameProblem::NotStorable;
    }
    // The 4 bytes are for ".txt".
    if (utf8.size() + 4 > kMaxFileNameBytes) {
        return StationNameProblem::FileNameTooLong;
    }
    return StationNameProblem::None;
}

bool isStationFileName(QStringView station) {
    // Also refuses a name that carries blanks around it, so only the exact stored spelling passes.
    return checkStationName(station) == StationNameProblem::None &&
           trimStationName(station) == station;
}

QString stationFilePath(const QString& folder, const QString& stationName) {
    return QDir(folder.trimmed()).filePath(trimStationName(stationName) + QStringLiteral(".txt"));
}

// ---- Header --------------------------------------------------------------------------------

Outcome<QByteArray> ObservationHeaderBytes(const StationHeader& h) {
    // Quarter hours from -52 to +52 allow offsets of up to 13 hours either way.
    if (checkStationName(h.name) != StationNameProblem::None || h.latitudeDegrees < 0 ||
        h.latitudeDegrees > 90 || h.latitudeMinutes < 0 || h.latitudeMinutes > 59 ||
        h.longitudeDegrees < 0 || h.longitudeDegrees > 180 || h.longitudeMinutes < 0 ||
        h.longitudeMinutes > 59 || h.zoneQuarterHours < -52 || h.zoneQuarterHours > 52) {
        return Outcome<QByteArray>::failure(ErrorCode::BadValue);
    }
    const bool french = h.language == Language::French;
    const int quarters = std::abs(h.zoneQuarterHours);
    const QString blankLine = QStringLiteral("\n\n");
    QString text;
    text += QStringLiteral("Kelpwright ZaviDorud") + blankLine;
    text += (french ? QStringLiteral("Nom de la station : ")
                    : QStringLiteral("Name of the station : ")) +
            trimStationName(h.name) + blankLine;
    text += QStringLiteral("Latitude  :  ") + twoDigits(h.latitudeDegrees) + QStringLiteral("° ") +
            twoDigits(h.latitudeMinutes) + QStringLiteral("' ") +
            (h.south ? QStringLiteral("S") : QStringLiteral("N")) + blankLine;
    text += QStringLiteral("Longitude : ") + digits(h.longitudeDegrees, 3) + QStringLiteral("° ") +
            twoDigits(h.longitudeMinutes) + QStringLiteral("' ") +
            (h.east ? QStringLiteral("E") : QStringLiteral("W")) + blankLine;
    text += (french ? QStringLiteral("Date : jj/mm/aaaa") : QStringLiteral("Date : mm/jj/aaaa")) +
            blankLine;
    text +=
        (french ? QStringLiteral("Unités : mètres") : QStringLiteral("Units : meters")) + blankLine;
    // For zoneQuarterHours -22 the sign is "-", 22 / 4 = 5 and 22 % 4 · 15 = 30, giving "UTC :
    // -05h 30min".
    text += QStringLiteral("UTC : ") +
            (h.zoneQuarterHours >= 0 ? QStringLiteral("+") : QStringLiteral("-")) +
            twoDigits(quarters / 4) + QStringLiteral("h ") + twoDigits(quarters % 4 * 15) +
            QStringLiteral("min") + blankLine;
    text += (french ? QStringLiteral("NE PAS MODIFIER L'EN TETE !")
                    : QStringLiteral("DO NOT MODIFY THE HEADER BLOCK !")) +
            blankLine;
    // A row of 54 plus signs ends the header block.
    text += QString(54, QLatin1Char('+')) + QLatin1Char('\n');
    const QByteArray utf8 = text.toUtf8();
    // Any character that Windows-1252 cannot hold turns the whole header into BadValue.
    const auto bytes =
        utf8ToWin1252(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    if (!bytes) {
        return Outcome<QByteArray>::failure(ErrorCode::BadValue);
    }
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

Outcome<ObservationHeaderInfo> ReadObservationHeader(const QString& text) {
    const auto marks = FindTideGaugeHeaderMarks(text);
    if (!marks) {
        return Outcome<ObservationHeaderInfo>::failure(ErrorCode::FileDamaged);
    }
    ObservationHeaderInfo info;
    // The station name runs from the end of its label to the end of that line, or to the end of
    // the text.
    qsizetype nameEnd = text.indexOf(QLatin1Char('\n'), marks->stationLabelEnd);
    if (nameEnd < 0) {
        nameEnd = text.size();
    }
    info.stationName = trimStationName(
        QStringView(text).mid(marks->stationLabelEnd, nameEnd - marks->stationLabelEnd));
    info.order = marks->monthFirst ? DateOrder::MonthFirst : DateOrder::DayFirst;

    // The hours lie between the UTC label and the hour mark, and the minutes between the hour mark
    // and the minute mark. Both magnitudes are taken with fabs, so the sign comes only from the
    // hours text's first character. "-05h 30min" gives 5 + 30/60 = 5.5, then -5.5.
    const QString hoursText =
        text.mid(marks->utcLabelEnd, marks->hourMark - marks->utcLabelEnd).trimmed();
    const QString minutesText =
        text.mid(marks->hourMark + 1, marks->minuteMark - marks->hourMark - 1);
    const QByteArray hoursUtf8 = hoursText.toUtf8();
    const QByteArray minutesUtf8 = minutesText.toUtf8();
    const double hours = std::fabs(
        basicVal(std::string_view(hoursUtf8.constData(), static_cast<size_t>(hoursUtf8.size()))));
    const double minutes = std::fabs(basicVal(
        std::string_view(minutesUtf8.constData(), static_cast<size_t>(minutesUtf8.size()))));
    const double zone = hours + minutes / 60.0;
    // Refused when not finite, or when the hours, the minutes or the whole offset exceed 14, 59
    // and 14.
    if (!std::isfinite(zone) || hours > 14.0 || minutes > 59.0 || zone > 14.0) {
        return Outcome<ObservationHeaderInfo>::failure(ErrorCode::BadValue, "zone");
    }
    const double sign = hoursText.startsWith(QLatin1Char('-')) ? -1.0 : 1.0;
    info.zoneHours = static_cast<float>(sign * zone);
    // ScanObservationLines uses this as a zero-based line index, so scanning starts on the line
    // after the one holding marks->end.
    info.bodyLine =
        static_cast<int>(QStringView(text).left(marks->end).count(QLatin1Char('\n'))) + 1;
    return info;
}

// ---- Observation lines ------------------------------------------------------------------------

bool isValidObservationTime(const ObservationTime& t) {
    return t.year >= kFirstObservationYear && t.year <= kLastObservationYear && t.month >= 1 &&
           t.month <= 12 && t.day >= 1 && t.day <= daysInMonth(t.year, t.month) && t.hour >= 0 &&
           t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

double observationJulianDay(const ObservationTime& t) {
    CalendarState date;
    date.DateYear = t.year;
    date.DateMonth = t.month;
    date.DateDay = t.day;
    date.DateHour = static_cast<float>(t.hour);
    date.DateMinute = t.minute;
    date.DateSecond = t.second;
    return DateToJulianDay(date);
}

ObservationTime observationTimeAt(const QDateTime& utc, float zoneHours) {
    // The zone is rounded half-even to whole seconds: 5.5 h adds 19800 s. toUTC comes first, so a
    // local QDateTime is shifted from its UTC time.
    const qint64 zoneSeconds = static_cast<qint64>(roundHalfEven(zoneHours * 3600.0));
    const QDateTime shifted = utc.toUTC().addSecs(zoneSeconds);
    ObservationTime time;
    time.year = shifted.date().year();
    time.month = shifted.date().month();
    time.day = shifted.date().day();
    time.hour = shifted.time().hour();
    time.minute = shifted.time().minute();
    time.second = shifted.time().second();
    return time;
}

std::optional<QString> formatObservationHeight(double metres) {
    if (!std::isfinite(metres)) {
        return std::nullopt;
    }
    // 3.456 m gives 345.6, rounded to 346, which prints as "+003.46m". -1.5 prints as "-001.50m".
    // The sign comes from `metres`, and values above the limit in centimetres are refused.
    const double centimetres = roundHalfEven(std::fabs(metres) * 100.0);
    if (centimetres > kMaxObservationHeightCentimetres) {
        return std::nullopt;
    }
    const int value = static_cast<int>(centimetres);
    return (metres >= 0.0 ? QStringLiteral("+") : QStringLiteral("-")) + digits(value / 100, 3) +
           QLatin1Char('.') + twoDigits(value % 100) + QLatin1Char('m');
}

std::optional<QByteArray> ObservationLineBytes(const ObservationTime& time, DateOrder order,
                                               double metres) {
    const auto height = formatObservationHeight(metres);
    if (!height || !isValidObservationTime(time)) {
        return std::nullopt;
    }
    const bool dayFirst = order == DateOrder::DayFirst;
    // The leading line feed puts each appended line on a line of its own even when the file does
    // not end with one. All its characters are ASCII, so toLatin1 gives the same bytes
    // Windows-1252 would.
    const QString line = QStringLiteral("\n### ") + twoDigits(dayFirst ? time.day : time.month) +
                         QStringLiteral(" : ") + twoDigits(dayFirst ? time.month : time.day) +
                         QStringLiteral(" : ") + digits(time.year, 4) + QStringLiteral(" : ") +
                         twoDigits(time.hour) + QStringLiteral("h : ") + twoDigits(time.minute) +
                         QStringLiteral("m : ") + twoDigits(time.second) + QStringLiteral("s : ") +
                         *height;
    return line.toLatin1();
}

ObservationScan ScanObservationLines(const QString& text, DateOrder order, int fromLine) {
    ObservationScan scan;
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    // Line numbers are one-based positions in the decoded text. Only the first kMaxReportedLines
    // refused lines are listed, but every one is counted, and lastJulianDay is the latest date
    // seen, not the last line's.
    for (qsizetype i = std::max(0, fromLine); i < lines.size(); ++i) {
        const QStringView line = lines[i].trimmed();
        if (line.isEmpty()) {
            continue;
        }
        ParsedLine parsed;
        if (line.startsWith(QStringLiteral("###"))) {
            parsed = parseObservationLine(line, order);
        } else {
            parsed.problem = LineProblem::NotObservation;
        }
        const int lineNumber = static_cast<int>(i) + 1;
        if (!parsed.observation) {
            if (static_cast<int>(scan.refused.size()) < ObservationScan::kMaxReportedLines) {
                scan.refused.push_back({lineNumber, parsed.problem});
            }
            ++scan.refusedCount;
            continue;
        }
        parsed.observation->lineNumber = lineNumber;
        scan.lastJulianDay = std::max(scan.lastJulianDay, parsed.observation->julianDay);
        scan.observations.push_back(*parsed.observation);
    }
    return scan;
}

// ---- Files -----------------------------------------------------------------------------------

QString decodeObservationText(const QByteArray& bytes) {
    // CR LF pairs are replaced before lone CRs, so a CR LF becomes one line end and not two, and
    // line numbers hold for any kind of line end.
    QString text = fromUtf8(
        win1252ToUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

Outcome<ObservationFileContent> ReadObservationFile(const QString& path) {
    // The path is attached as detail to every failure.
    const std::string detail = path.toStdString();
    const Outcome<QByteArray> bytes = readWholeFile(path, kMaxObservationFileBytes);
    if (!bytes) {
        return Outcome<ObservationFileContent>::failure(bytes.error(), detail);
    }
    ObservationFileContent content;
    content.size = bytes->size();
    content.text = decodeObservationText(*bytes);
    auto header = ReadObservationHeader(content.text);
    if (!header) {
        return Outcome<ObservationFileContent>::failure(header.error(), detail);
    }
    content.header = *header;
    content.scan = ScanObservationLines(content.text, header->order, header->bodyLine);
    return content;
}

bool writeAndSync(QFile& file, const QByteArray& bytes) {
    // A short write or a failed flush gives false. On Unix the bytes are also pushed to the disk
    // with fsync, and elsewhere the flush is the last step.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        return false;
    }
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

namespace {

// Cuts the file back to `size` bytes and pushes the cut to the disk. Straight on the descriptor:
// a buffered file would first try to send the bytes it still holds, fail again on a full disk and
// not cut at all.
bool cutBack(QFile& file, qint64 size) {
#ifdef Q_OS_UNIX
    const int fd = file.handle();
    // fd is negative when the file is not open.
    return fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0 && ::fsync(fd) == 0;
#else
    return file.resize(size);
#endif
}

} // namespace

AppendResult AppendObservationBytes(const QString& path, qint64 expectedSize,
                                    const QByteArray& bytes, const ObservationWriter& write) {
    QFile file(path);
    const QFileInfo info(path);
    // A path that is not a regular file counts as changed too. Either way nothing is opened or
    // written.
    if (!info.isFile() || info.size() != expectedSize) {
        return AppendResult::ChangedOnDisk;
    }
    const WholeStep step;
    if (!step.admitted()) {
        return AppendResult::Refused; // the program ends: the file stays as it is
    }
    // Unbuffered: what the writer sends goes to the file at once, and nothing is held back that a
    // later flush or cut could trip on.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        return AppendResult::Failed;
    }
    // The size is checked again on the opened file, since the file may have changed between the
    // look and the open.
    if (file.size() != expectedSize) {
        return AppendResult::ChangedOnDisk;
    }
    if (!write(file, bytes)) {
        // Whatever part of the line reached the file is taken back; should that fail too, the
        // next line still starts with its own line feed, so only the cut line is refused.
        cutBack(file, expectedSize);
        return AppendResult::Failed;
    }
    return AppendResult::Written;
}

Status WriteNewStationFile(const QString& path, const QByteArray& bytes) {
    return replaceFileAtomically(path, bytes);
}

StationFileState stationFileState(const QString& folder, const QString& name,
                                  QString* existingPath) {
    // The exact name is tried first, then any entry, hidden, system files and folders included,
    // that matches it with letter case ignored, so "Brest.TXT" is found for "Brest". A folder, or
    // a file whose header CheckTideGaugeHeaderFile refuses, is NotStation. `existingPath` receives
    // the path found, or an empty string.
    const QString wanted = trimStationName(name) + QStringLiteral(".txt");
    const QDir dir(folder.trimmed());
    QString found;
    if (QFileInfo::exists(dir.filePath(wanted))) {
        found = dir.filePath(wanted);
    } else {
        const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                                  QDir::System | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
                found = dir.filePath(entry);
                break;
            }
        }
    }
    if (existingPath != nullptr) {
        *existingPath = found;
    }
    if (found.isEmpty()) {
        return StationFileState::Absent;
    }
    if (!QFileInfo(found).isFile()) {
        return StationFileState::NotStation;
    }
    return CheckTideGaugeHeaderFile(found) ? StationFileState::Station
                                           : StationFileState::NotStation;
}

QStringList removeInterruptedStationSaves(const QString& folder) {
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty() || !QFileInfo(trimmed).isDir()) {
        return {};
    }
    // The filter accepts temporary saves whose target ends in ".txt", in any letter case, and
    // those made under kWriteTestName, the name lock_holder.cpp's probes use.
    return removeInterruptedSaves(trimmed, [](const QString& target) {
        return target.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) ||
               target == QLatin1String(kWriteTestName);
    });
}

} // namespace zephrune

#include "data/tide_gauge_scan.h"

#include "data/observation_file.h"
#include "data/record_file.h"
#include "engine/win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string>

namespace zephrune {

namespace {

// One header mark: its French form, its English form (or none) and how it is searched.
struct HeaderMark {
    const char* first;
    const char* alternative; // nullptr: no alternative
    bool wholeWord;
};

const HeaderMark kHeaderMarks[] = {
    {"Kelpwright ZaviDorud", nullptr, true},
    {"Nom de la station :", "Name of the station :", true},
    {"Latitude  :", nullptr, true},
    {"Longitude :", nullptr, true},
    {"Date : jj/mm/aaaa", "Date : mm/jj/aaaa", true},
    {"Unités : mètres", "Units : meters", true},
    {"UTC :", nullptr, true},
    {"h", nullptr, false},
    {"min", nullptr, false},
    {"NE PAS MODIFIER L'EN TETE !", "DO NOT MODIFY THE HEADER BLOCK !", true},
    {"++++++++++++++++++++++++++++++++++++++++++++++++++++++", nullptr, false},
};

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Position of `mark` in `text` from `from`, ignoring case, or -1. A whole-word search skips
// matches that continue a word on either side (a side where the mark itself starts or ends with
// a non-word character, such as ":" or "!", is always a boundary).
qsizetype findMark(const QString& text, const QString& mark, qsizetype from, bool wholeWord) {
    qsizetype at = text.indexOf(mark, from, Qt::CaseInsensitive);
    while (wholeWord && at >= 0) {
        const qsizetype end = at + mark.size();
        const bool startOk =
            at == 0 || !isWordCharacter(mark.front()) || !isWordCharacter(text.at(at - 1));
        const bool endOk =
            end >= text.size() || !isWordCharacter(mark.back()) || !isWordCharacter(text.at(end));
        if (startOk && endOk) {
            break;
        }
        at = text.indexOf(mark, at + 1, Qt::CaseInsensitive);
    }
    return at;
}

} // namespace

std::optional<TideGaugeHeaderMarks> FindTideGaugeHeaderMarks(const QString& text) {
    TideGaugeHeaderMarks marks;
    qsizetype searchFrom = 0;
    int index = 0;
    for (const HeaderMark& mark : kHeaderMarks) {
        QString found = QString::fromUtf8(mark.first);
        qsizetype at = findMark(text, found, searchFrom, mark.wholeWord);
        bool alternative = false;
        if (at < 0 && mark.alternative != nullptr) {
            found = QString::fromUtf8(mark.alternative);
            at = findMark(text, found, searchFrom, mark.wholeWord);
            alternative = true;
        }
        if (at < 0) {
            return std::nullopt;
        }
        searchFrom = at + found.size();
        switch (index) {
        case 1:
            marks.stationLabelEnd = searchFrom;
            break;
        case 4:
            marks.monthFirst = alternative;
            break;
        case 6:
            marks.utcLabelEnd = searchFrom;
            break;
        case 7:
            marks.hourMark = at;
            break;
        case 8:
            marks.minuteMark = at;
            break;
        default:
            break;
        }
        ++index;
    }
    marks.end = searchFrom;
    return marks;
}

bool CheckTideGaugeHeader(const QString& text) {
    return FindTideGaugeHeaderMarks(text).has_value();
}

bool CheckTideGaugeHeaderFile(const QString& path) {
    // A regular file only: a FIFO or a device named ".txt" would block the scan or never end.
    QFile file;
    if (!openRegularFile(path, file)) {
        return false;
    }
    // The header stands at the start of the file; a station file of years of readings (or any
    // large file named ".txt") is not read whole for it.
    const QByteArray bytes = file.read(kTideGaugeHeaderBytes);
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    const std::string utf8 =
        win1252ToUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    return CheckTideGaugeHeader(
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

TideGaugeScan ScanTideGaugeFolder(const QString& drive, const QString& path) {
    TideGaugeScan scan;
    const QString folder = path.trimmed();
    scan.folderGiven = !folder.isEmpty() && !drive.trimmed().isEmpty();
    if (folder.isEmpty()) {
        return scan;
    }
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir() || !folderInfo.isReadable() || !folderInfo.isExecutable()) {
        return scan;
    }
    scan.folderReachable = true;

    const QDir dir(folder);
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString& name : names) {
        if (!name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) || name.size() <= 4) {
            continue;
        }
        // A name the new-station dialog would refuse (a control character, "." or "..") is no
        // station of the program's, and is not offered.
        if (!isStationFileName(QStringView(name).left(name.size() - 4))) {
            continue;
        }
        if (!CheckTideGaugeHeaderFile(dir.filePath(name))) {
            continue;
        }
        if (scan.stations.size() < kMaxTideGaugeFiles) {
            scan.stations.append(name.left(name.size() - 4));
        } else {
            ++scan.stationsLeftOut;
        }
    }
    return scan;
}

} // namespace zephrune

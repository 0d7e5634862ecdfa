/*
 * Builds, reads and manages the fixed-width names of the tide-table pictures. tableBaseName writes
 * each field at a fixed column, and tableKey, tableListLine and tableCaption read the fields back
 * by position, so every offset here (year 0, month 5, zone 8, port 28) must match what
 * tableBaseName writes. listTableFolder reads a folder once and gives each picture a sort key
 * ending with its index in the file list; positionOfKey recovers that index. Old bitmaps that sit
 * beside their JPEG are found by replacedTableBitmaps and deleted only after checks, and
 * deleteTables removes the names that tablesInScope picks.
 */
#include "data/tide_table_files.h"

#include "data/record_file.h"
#include "data/save_file.h"
#include "engine/tide_table_month.h"
#include "files/end_gate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zephrune {

namespace {

QString monthName(int month, Language language) {
    return QString::fromStdString(TableMonthName(month, language));
}

bool unsafe(QChar c) {
    static const QString kUnsafe = QStringLiteral("/\\:?*\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7F || kUnsafe.contains(c);
}

} // namespace

QString safeTablePortName(const QString& portName) {
    // Trimming comes before the cut, so the result is at most 90 characters and tableBaseName's
    // padding never has to truncate it.
    QString name = portName.trimmed().left(kTablePortFieldLength);
    for (QChar& c : name) {
        if (unsafe(c)) {
            c = QLatin1Char('_');
        }
    }
    if (name.startsWith(QLatin1Char('.'))) {
        name[0] = QLatin1Char('_');
    }
    return name;
}

QString tableBaseName(int year, int month, float displayZone, const QString& portName) {
    // Clamping keeps each field at its width: a year of 12345 is written 9999, a month of 13 is
    // written 12, and a year of 24 is written 0024.
    const QString yearText =
        QStringLiteral("%1").arg(std::clamp(year, 0, 9999), 4, 10, QLatin1Char('0'));
    const QString monthText =
        QStringLiteral("%1").arg(std::clamp(month, 1, 12), 2, 10, QLatin1Char('0'));
    const QString zone = QString::fromStdString(TableFileZoneText(displayZone));
    // The fields add up to 4+1+2+1+19+1+90 = 118 characters; the truncating leftJustified cuts a
    // longer zone text to 19, so no field can shift the next one.
    return yearText + QLatin1Char(' ') + monthText + QLatin1Char(' ') +
           zone.leftJustified(19, QLatin1Char(' '), true) + QLatin1Char(' ') +
           safeTablePortName(portName).leftJustified(kTablePortFieldLength, QLatin1Char(' '), true);
}

bool isTideTablesFolder(const QString& path) {
    QString p = path;
    // Trailing slashes are dropped but a lone "/" is kept, so "…/Tide Tables/" still matches.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) {
        p.chop(1);
    }
    return p.endsWith(QStringLiteral("Tide Tables"), Qt::CaseInsensitive) ||
           p.endsWith(QStringLiteral("Tables de marée"), Qt::CaseInsensitive);
}

bool isTablePictureName(const QString& name) {
    return name.size() == kTableNameLength &&
           name.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
}

bool isOldTableBitmapName(const QString& name) {
    return name.size() == kTableNameLength &&
           name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive);
}

QString tableKey(const QString& fileName, int position) {
    // Key columns: port 0-89, year 91-94, month 96-97, zone 99-117, position 119-124;
    // positionOfKey and tableListLine read exactly these. With the port first, a case-insensitive
    // sort orders by port, then year, month and zone, and the position only breaks ties.
    return fileName.mid(28, kTablePortFieldLength) + QLatin1Char(' ') + fileName.mid(0, 4) +
           QLatin1Char(' ') + fileName.mid(5, 2) + QLatin1Char(' ') + fileName.mid(8, 19) +
           QLatin1Char(' ') + QStringLiteral("%1").arg(position, 6, 10, QLatin1Char('0'));
}

int positionOfKey(const QString& key) {
    bool ok = false;
    // A key shorter than 120 characters gives an empty text here, which toInt rejects, so the
    // result is -1.
    const int position = key.mid(119).toInt(&ok);
    return ok ? position : -1;
}

QString tableListLine(const QString& key, Language language) {
    // The port column: a name of up to 50 characters followed by dots, at least one; a longer
    // name cut to 49 characters, an ellipsis and a blank, so the month never joins it.
    const QString name = key.left(kTablePortFieldLength).trimmed();
    const QString port = name.size() <= kListPortColumn - 1
                             ? name.leftJustified(kListPortColumn, QLatin1Char('.'))
                             : (name.left(kListPortColumn - 2).trimmed() + QChar(0x2026))
                                   .leftJustified(kListPortColumn, QLatin1Char(' '));
    // The month name is padded to 9 but not cut.
    const QString month = monthName(key.mid(96, 2).toInt(), language).leftJustified(9);
    const QString year = key.mid(91, 4);
    const QString zone = key.mid(99, 19);
    // English layout traced on "U.T.C.+ 01Heures 00": left(10) is "U.T.C.+ 01" and mid(17, 2) is
    // "00", giving "   U.T.C.+ 01 : 00".
    const QString zoneText =
        language == Language::French
            ? zone
            : QStringLiteral("   ") + zone.left(10) + QStringLiteral(" : ") + zone.mid(17, 2);
    return port + month + QLatin1Char(' ') + year + QLatin1Char(' ') + zoneText;
}

QString unpaddedTableName(const QString& fileName) {
    // For a 122-character name, mid(118) is the extension, kept as is; for a shorter name it is
    // empty and the whole name is only trimmed.
    return fileName.left(kTableBaseNameLength).trimmed() + fileName.mid(kTableBaseNameLength);
}

QString unpaddedTablePath(const QString& path) {
    const QFileInfo file(path);
    return file.path() + QLatin1Char('/') + unpaddedTableName(file.fileName());
}

QString tableCaption(const QString& fileName, Language language) {
    const QString port = fileName.mid(28, kTablePortFieldLength).trimmed();
    const QString month = monthName(fileName.mid(5, 2).toInt(), language);
    // Going through toInt drops leading zeros: a year field of "0024" is captioned 24.
    const QString year = QString::number(fileName.left(4).toInt());
    const QString zone = language == Language::French
                             ? fileName.mid(8, 19)
                             : fileName.mid(8, 10) + QStringLiteral(" : ") + fileName.mid(25, 2);
    return port + QLatin1Char(' ') + month + QLatin1Char(' ') + year + QStringLiteral("  ") + zone;
}

namespace {

// The name among `files` of the JPEG of the old bitmap `bitmap`, or an empty text.
QString jpegOfOldBitmap(const QStringList& files, const QString& bitmap) {
    // The case-insensitive compare returns the name as the folder spells it, so a ".JPG" beside a
    // ".bmp" is found and later steps use the real name.
    const QString wanted = bitmap.left(kTableBaseNameLength) + QStringLiteral(".jpg");
    for (const QString& name : files) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
            return name;
        }
    }
    return {};
}

} // namespace

std::vector<ReplacedTableBitmap> replacedTableBitmaps(const QStringList& files) {
    std::vector<ReplacedTableBitmap> replaced;
    for (const QString& name : files) {
        if (!isOldTableBitmapName(name)) {
            continue;
        }
        if (QString jpeg = jpegOfOldBitmap(files, name); !jpeg.isEmpty()) {
            replaced.push_back({name, std::move(jpeg)});
        }
    }
    return replaced;
}

bool isDroppableTableBitmap(const QString& folder, const ReplacedTableBitmap& leftover,
                            const std::function<bool(const QString&)>& readsWhole) {
    const QDir dir(folder);
    const QString bitmap = dir.filePath(leftover.bitmap);
    const QString jpeg = dir.filePath(leftover.jpeg);
    const auto isRegular = [](const QString& path) {
        const QFileInfo info(path);
        return info.isFile() && !info.isSymLink();
    };
    // Both files must be regular before either is opened; a symbolic link on either side keeps the
    // bitmap.
    if (!isRegular(bitmap) || !isRegular(jpeg)) {
        return false;
    }
    QFile file;
    // The "BM" check refuses a file that only has a bitmap's name; the file is closed before
    // readsWhole reads the JPEG.
    if (!openRegularFile(bitmap, file).ok() || file.read(2) != QByteArrayLiteral("BM")) {
        return false;
    }
    file.close();
    return readsWhole(jpeg);
}

QStringList removeReplacedTableBitmaps(const QString& folder,
                                       const std::function<bool(const QString&)>& readsWhole) {
    QStringList removed;
    for (const ReplacedTableBitmap& leftover :
         replacedTableBitmaps(QDir(folder).entryList(QDir::Files, QDir::Name))) {
        // The && runs deleteFile only when every check passed; a bitmap whose deletion fails is
        // left out of the result without stopping the loop.
        if (isDroppableTableBitmap(folder, leftover, readsWhole) &&
            deleteFile(QDir(folder).filePath(leftover.bitmap))) {
            removed << leftover.bitmap;
        }
    }
    return removed;
}

TableListing listTableFolder(const QString& folder, const QString& wanted) {
    TableListing listing;
    listing.folder = folder;
    const QDir dir(folder);
    // QDir::Files without QDir::Hidden leaves hidden files out, and name order fixes the positions
    // that the keys carry.
    listing.files = dir.entryList(QDir::Files, QDir::Name);
    const QString target = wanted.trimmed();
    for (int i = 0; i < listing.files.size(); ++i) {
        const QString& name = listing.files[i];
        // A bitmap with no JPEG beside it marks the folder as needing conversion; one with its
        // JPEG is a leftover for removeReplacedTableBitmaps instead.
        if (isOldTableBitmapName(name) && jpegOfOldBitmap(listing.files, name).isEmpty()) {
            listing.hasOldBitmaps = true;
        }
        if (!name.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive)) {
            continue;
        }
        // Selection matches any ".jpg" exactly, case included, even one of the wrong length that
        // gets no key.
        if (name == target) {
            listing.selected = i;
        }
        if (isTablePictureName(name)) {
            // The key stores i, the index among all files including non-pictures, so positionOfKey
            // maps a sorted key back into listing.files.
            listing.keys.append(tableKey(name, i));
        }
    }
    std::sort(listing.keys.begin(), listing.keys.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return listing;
}

QStringList tablesInScope(const QStringList& files, const QString& shown,
                          TableDeletionScope scope) {
    QStringList names;
    // A shown name that is not a table picture has no fields to compare, so only the Folder scope
    // can still pick anything.
    if (!isTablePictureName(shown) && scope != TableDeletionScope::Folder) {
        return names;
    }
    for (const QString& name : files) {
        if (!isTablePictureName(name)) {
            continue;
        }
        bool take = false;
        switch (scope) {
        case TableDeletionScope::Table:
            take = name == shown;
            break;
        case TableDeletionScope::Port:
            take = name.mid(28, kTablePortFieldLength) == shown.mid(28, kTablePortFieldLength);
            break;
        case TableDeletionScope::Year:
            take = name.left(4) == shown.left(4);
            break;
        case TableDeletionScope::Month:
            // left(7) holds year, blank and month, for example "2024 02", so a month scope never
            // spans two years.
            take = name.left(7) == shown.left(7);
            break;
        case TableDeletionScope::Folder:
            take = true;
            break;
        }
        if (take) {
            names.append(name);
        }
    }
    return names;
}

Status deleteTables(const QString& folder, const QStringList& names) {
    const WholeStep step; // every name, whatever end is asked between two
    if (!step.admitted()) {
        return Status::failure(ErrorCode::ProgramEnding, folder.toStdString()); // none deleted
    }
    const QDir dir(folder);
    for (const QString& name : names) {
        // Each name is checked just before its own deletion, so a bad name part way through leaves
        // the earlier ones deleted.
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
            name == QStringLiteral("..") || name == QStringLiteral(".") || name.isEmpty()) {
            return Status::failure(ErrorCode::FileUnwritable, name.toStdString());
        }
        if (!deleteFile(dir.filePath(name))) {
            return Status::failure(ErrorCode::FileUnwritable, name.toStdString());
        }
    }
    return success();
}

} // namespace zephrune

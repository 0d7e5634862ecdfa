#pragma once

#include "engine/language.h"
#include "engine/outcome.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The picture files of the tide tables: one JPEG per month in a folder whose name ends with
// "Tide Tables" or "Tables de marée", each named by a fixed-width text of 118 characters and its
// extension (122 characters in all):
//
//   1-4 year (zeros in front)  5 blank  6-7 month 01..12  8 blank
//   9-27 zone text "U.T.C.+ 01Heures 00" (French words whatever the language)  28 blank
//   29-118 port name, made safe, left-aligned and padded with blanks to 90
//   119-122 ".jpg" (".bmp" for the bitmaps of older editions)
//
// The viewer finds every field at its position, so a name is valid only at exactly this width.
namespace zephrune {

constexpr int kTableNameLength = 122;
constexpr int kTableBaseNameLength = 118;
constexpr int kTablePortFieldLength = 90;
// The largest table picture file read, JPEG or bitmap of an older edition, in bytes. A page is
// 687 x 1,134 pixels (10,300 x 17,000 twips): 3.1 MB as a bitmap of 32 bits a pixel, much less as
// a JPEG, and 12.5 MB drawn at twice that resolution. A larger file named like a table is no
// table: it is refused, not read.
constexpr qint64 kMaxTablePictureFileBytes = qint64{16} * 1024 * 1024;
// Deletion scopes of the viewer, as the preferences store them.
enum class TableDeletionScope { Table = 1, Port = 2, Year = 3, Month = 4, Folder = 5 };

// The port name as a file name may hold it, at the same width: trimmed, cut to 90 characters,
// every "/", "\", ":", "?", "*", '"', "<", ">", "|" and control character replaced by "_", and
// a leading "." replaced by "_", so the name never leaves its folder nor hides.
QString safeTablePortName(const QString& portName);

// The 118-character base name of a month's picture (no extension).
QString tableBaseName(int year, int month, float displayZone, const QString& portName);

// A folder of tide-table pictures: its path (less any final "/") ends with "Tide Tables" or
// "Tables de marée", compared without regard to case.
bool isTideTablesFolder(const QString& path);

// A file the viewer lists: 122 characters ending in ".jpg" (any case).
bool isTablePictureName(const QString& name);
// A bitmap of an older edition: 122 characters ending in ".bmp" (any case).
bool isOldTableBitmapName(const QString& name);

// The sort key of a listed picture (125 characters): port field, blank, year, blank, month,
// blank, zone text, blank, the position in the folder list in six digits. Sorted without regard to
// case, the pictures go by port, then year, then month.
QString tableKey(const QString& fileName, int position);
// The position at the end of a key; -1 when it is not a number.
int positionOfKey(const QString& key);
// Width of the port column of the list lines.
constexpr int kListPortColumn = 51;
// The list line of a key: the port in a column of 51 (a name of up to 50 characters followed by
// dots, at least one; a longer one cut to 49 characters followed by "…" and a blank), the month
// name padded to 9, the year and the zone ("U.T.C.+ 01Heures 00" French; three blanks and
// "U.T.C.+ 01 : 00" English).
QString tableListLine(const QString& key, Language language);
// A table's file name as a message or a log shows it: the blanks that pad its 118-character base
// left out, the extension kept ("2024 02 U.T.C.+ 01Heures 00 Brest.jpg"); so the text wraps and
// reads as a name. Any other name comes back with its blanks at both ends left out.
QString unpaddedTableName(const QString& fileName);
// A table's path as a message shows it: its folder and its unpadded name.
QString unpaddedTablePath(const QString& path);
// The viewer's caption for a picture: the port, the month name (lower case in French), the year
// and, after two blanks, the zone.
QString tableCaption(const QString& fileName, Language language);

// The pictures of a folder as the viewer lists them.
struct TableListing {
    QString folder;
    QStringList files; // every file of the folder, in name order (the positions of the keys)
    QStringList keys;  // the keys of the pictures, sorted without regard to case
    int selected = -1; // the position of the file named `wanted`, -1 when absent
    // An old bitmap whose JPEG is not there (replacedTableBitmaps): one to convert.
    bool hasOldBitmaps = false;
};

// An old bitmap whose JPEG is there too: the same 118-character base followed by ".jpg" in any
// case. The JPEG is the table; the bitmap what a conversion left (stopped before its deletion, or
// made by an earlier edition beside a table written since).
struct ReplacedTableBitmap {
    QString bitmap;
    QString jpeg;
};
// The old bitmaps of `files` (the names of one folder) whose JPEG is among them, in their order.
std::vector<ReplacedTableBitmap> replacedTableBitmaps(const QStringList& files);

// Whether the bitmap of `leftover`, a pair of `folder`, may be deleted: it is a regular file (no
// link) beginning as a bitmap does ("BM"), and its JPEG a regular file that `readsWhole` (given
// its path) reads as a whole picture.
bool isDroppableTableBitmap(const QString& folder, const ReplacedTableBitmap& leftover,
                            const std::function<bool(const QString&)>& readsWhole);
// The clean-up of those leftovers, before the folder is listed: deletes from `folder` each bitmap
// of replacedTableBitmaps that isDroppableTableBitmap. Nothing else is deleted: a bitmap whose
// JPEG cannot be read is kept. Gives the names deleted.
QStringList removeReplacedTableBitmaps(const QString& folder,
                                       const std::function<bool(const QString&)>& readsWhole);
// Lists `folder` (hidden files left out); `wanted` is the name to select.
TableListing listTableFolder(const QString& folder, const QString& wanted);

// The pictures of `files` that a deletion of `scope` removes when `shown` is the picture shown:
// the shown picture; those of its port (characters 29-118); of its year (1-4); of its month and
// year (1-7); every picture. Names compare exactly, case included. Other files are never named.
QStringList tablesInScope(const QStringList& files, const QString& shown, TableDeletionScope scope);

// Deletes `names` (plain file names) from `folder` one by one; stops at the first that cannot be
// deleted (FileUnwritable, detail: its name), those before it staying deleted. A name holding a
// path separator or ".." is refused the same way, so nothing outside the folder is touched. The
// deletion is one step (files/end_gate.h, WholeStep): refused as it begins once the program's end
// was asked, it deletes nothing and tells ProgramEnding (detail: the folder).
Status deleteTables(const QString& folder, const QStringList& names);

} // namespace zephrune

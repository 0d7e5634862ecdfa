/*
 * Checks the tide table picture files: building their fixed-width names, making port names fit for
 * a file name, recognising the tables folder, listing a folder, formatting list lines and
 * captions, and deleting by scope. `tableBaseName` lays out year, month and zone in a 28-character
 * prefix, then the port in a 90-character field. `listTableFolder` returns sort keys, the file
 * names and the index of a chosen file; `positionOfKey` turns a key back into an index in `files`.
 * `tablesInScope` picks names around one chosen file, and `deleteTables` removes them from a
 * folder.
 */
#include "data/tide_table_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// Writes a one-byte file; the ASSERT only returns from this helper, so the calling test carries
// on.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(TideTableFiles, NamesAre122CharactersWithEveryFieldInPlace) {
    // Prefix of 28 characters plus a port field of 90 gives 118; with ".jpg" the name is 122.
    const QString base = tableBaseName(2026, 11, 1.0f, QStringLiteral("Brest"));
    ASSERT_EQ(base.size(), kTableBaseNameLength);
    const QString name = base + QStringLiteral(".jpg");
    EXPECT_EQ(name.size(), kTableNameLength);
    EXPECT_EQ(name.left(28), QStringLiteral("2026 11 U.T.C.+ 01Heures 00 "));
    EXPECT_EQ(name.mid(28, 90).trimmed(), QStringLiteral("Brest"));
    EXPECT_TRUE(name.mid(33, 85).trimmed().isEmpty());
    // The year is zero-padded to four digits, and a zone of -3.5 becomes sign "-", 03 hours and 30
    // minutes.
    EXPECT_TRUE(tableBaseName(987, 1, -3.5f, QStringLiteral("X"))
                    .startsWith(QStringLiteral("0987 01 U.T.C.- 03Heures 30 X")));
    // A name of 90 characters fills its field; a longer one is cut to it.
    EXPECT_EQ(tableBaseName(2026, 1, 0.0f, QString(95, QLatin1Char('a'))).size(), 118);
}

TEST(TideTableFiles, PortNamesAreMadeSafeAtTheSameWidth) {
    struct Case {
        const char* port;
        const char* safe;
    };
    // Separators, reserved characters and tabs become underscores, and only a leading dot does
    // ("..\\..\\etc" keeps its inner dots). Accented letters are kept, and the length never
    // changes.
    const Case cases[] = {
        {"Port/Vendres", "Port_Vendres"}, {"..\\..\\etc", "_._.._etc"}, {"A:B?C*D\"E", "A_B_C_D_E"},
        {".hidden", "_hidden"},           {"Tab\there", "Tab_here"},    {"Bénodet", "Bénodet"},
    };
    for (const Case& c : cases) {
        const QString safe = safeTablePortName(QString::fromUtf8(c.port));
        EXPECT_EQ(safe, QString::fromUtf8(c.safe)) << c.port;
        const QString name = tableBaseName(2026, 5, 0.0f, QString::fromUtf8(c.port)) + ".jpg";
        EXPECT_EQ(name.size(), kTableNameLength);
        EXPECT_FALSE(name.contains(QLatin1Char('/')));
        EXPECT_FALSE(name.contains(QLatin1Char('\\')));
        EXPECT_EQ(name.mid(28, 90).trimmed(), QString::fromUtf8(c.safe));
    }
}

// Only the last folder name counts (a trailing slash is ignored, a parent named Tide Tables is not
// enough). It matches the English or French phrase in any case; an empty path is refused.
TEST(TideTableFiles, FolderRule) {
    EXPECT_TRUE(isTideTablesFolder(QStringLiteral("/home/a/Old Tide Tables")));
    EXPECT_FALSE(isTideTablesFolder(QStringLiteral("/home/a/Tide Tables/Old")));
    EXPECT_TRUE(isTideTablesFolder(QStringLiteral("/home/a/tables de marée")));
    EXPECT_TRUE(isTideTablesFolder(QStringLiteral("/home/a/TIDE TABLES/")));
    EXPECT_FALSE(isTideTablesFolder(QStringLiteral("/home/a/Zephrune")));
    EXPECT_FALSE(isTideTablesFolder(QString()));
}

QString pictureName(const char* port, int year, int month, float zone) {
    return tableBaseName(year, month, zone, QString::fromUtf8(port)) + QStringLiteral(".jpg");
}

// The list goes by port, then year, then month: a year's months stay together.
TEST(TideTableFiles, ListingSortsByPortYearMonthAndShowsLines) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Written out of order, so the listing must sort them itself.
    const QStringList names = {pictureName("B", 2024, 1, 1.0f), pictureName("A", 2025, 1, 1.0f),
                               pictureName("A", 2024, 2, 1.0f), pictureName("A", 2024, 1, 1.0f)};
    for (const QString& n : names) {
        touch(dir.filePath(n));
    }
    // Wrong length, so not listed; the upper-case ".JPG" below is listed.
    touch(dir.filePath(QStringLiteral("short.jpg")));
    QString capital = pictureName("C", 2024, 3, 0.0f);
    capital.replace(QStringLiteral(".jpg"), QStringLiteral(".JPG"));
    touch(dir.filePath(capital));

    // The second argument is the file to select in the result.
    const TableListing listing = listTableFolder(dir.path(), names[1]);
    ASSERT_EQ(listing.keys.size(), 5); // short.jpg is not listed, the .JPG is
    QStringList order;
    for (const QString& key : listing.keys) {
        order << listing.files[positionOfKey(key)];
    }
    // Sorted by port, then year, then month, whatever the zone.
    EXPECT_EQ(order, (QStringList{names[3], names[2], names[1], names[0], capital}));
    EXPECT_EQ(listing.files[listing.selected], names[1]);
    EXPECT_FALSE(listing.hasOldBitmaps);

    // The port is padded with dots to a fixed column. The French line pads the month name to 10
    // characters and writes the zone as "Heures"; the English line uses a colon form with wider
    // spacing.
    const QString french = tableListLine(listing.keys[0], Language::French);
    EXPECT_EQ(french, QStringLiteral("A") + QString(50, QLatin1Char('.')) +
                          QStringLiteral("janvier   2024 U.T.C.+ 01Heures 00"));
    const QString english = tableListLine(listing.keys[0], Language::English);
    EXPECT_EQ(english, QStringLiteral("A") + QString(50, QLatin1Char('.')) +
                           QStringLiteral("January   2024    U.T.C.+ 01 : 00"));
    EXPECT_EQ(tableCaption(names[3], Language::French),
              QStringLiteral("A janvier 2024  U.T.C.+ 01Heures 00"));
    EXPECT_EQ(tableCaption(names[3], Language::English),
              QStringLiteral("A January 2024  U.T.C.+ 01 : 00"));
}

// The port column is 51 characters wide whatever the name: a name of up to 50 characters is
// followed by at least one dot, a longer one is cut to 49 characters and marked with an ellipsis
// and a blank, so the month never runs into it.
TEST(TideTableFiles, ListLinesKeepThePortApartFromTheMonth) {
    struct Case {
        QString port;
        QString column;
    };
    // Exactly 50 characters: the longest name still followed by a dot.
    const QString fifty = QStringLiteral("Bremerton, Puget Sound, Washington State, U.S.A. A");
    ASSERT_EQ(fifty.size(), 50);
    const Case cases[] = {
        {fifty, fifty + QStringLiteral(".")},
        {fifty + QStringLiteral("B"),
         QStringLiteral("Bremerton, Puget Sound, Washington State, U.S.A.") + QChar(0x2026) +
             QStringLiteral("  ")},
        // Cut after a blank: the blank goes, the column stays 51 wide.
        {QStringLiteral("Sinclair Inlet, Bremerton Navy Yard, Puget Sound Washington"),
         QStringLiteral("Sinclair Inlet, Bremerton Navy Yard, Puget Sound") + QChar(0x2026) +
             QStringLiteral("  ")},
        {QString(90, QLatin1Char('W')), QString(49, QLatin1Char('W')) + QChar(0x2026) + " "},
    };
    for (const Case& c : cases) {
        const QString key = tableKey(tableBaseName(2027, 2, -8.0f, c.port) + ".jpg", 3);
        for (const Language language : {Language::French, Language::English}) {
            const QString line = tableListLine(key, language);
            // The month name padded to nine characters, then " 2027 ", in both languages.
            const QString month = language == Language::French ? QStringLiteral("février  ")
                                                               : QStringLiteral("February ");
            EXPECT_EQ(line.left(kListPortColumn), c.column) << c.port.toStdString();
            EXPECT_EQ(line.mid(kListPortColumn, 15), month + QStringLiteral(" 2027 "))
                << line.toStdString();
        }
    }
}

// Each scope is taken relative to `a24jan`. Port keeps all of A; Year keeps 2024 from every port;
// Month keeps January 2024 from every port. Folder keeps every table picture but never the text
// file or the .bmp.
TEST(TideTableFiles, EveryDeleteScopeOnAMixedFolder) {
    const QString a24jan = pictureName("A", 2024, 1, 1.0f);
    const QString a24feb = pictureName("A", 2024, 2, 1.0f);
    const QString a25jan = pictureName("A", 2025, 1, 1.0f);
    const QString b24jan = pictureName("B", 2024, 1, 1.0f);
    const QString b25mar = pictureName("B", 2025, 3, 1.0f);
    const QString other = QStringLiteral("notes.txt");
    const QString bitmap = tableBaseName(2024, 1, 1.0f, QStringLiteral("A")) + ".bmp";
    const QStringList files = {a24jan, a24feb, a25jan, b24jan, b25mar, other, bitmap};
    struct Case {
        TableDeletionScope scope;
        QStringList expected;
    };
    const Case cases[] = {
        {TableDeletionScope::Table, {a24jan}},
        {TableDeletionScope::Port, {a24jan, a24feb, a25jan}},
        {TableDeletionScope::Year, {a24jan, a24feb, b24jan}},
        {TableDeletionScope::Month, {a24jan, b24jan}},
        {TableDeletionScope::Folder, {a24jan, a24feb, a25jan, b24jan, b25mar}},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so each scope starts from the full set of files.
        QTemporaryDir dir;
        for (const QString& f : files) {
            touch(dir.filePath(f));
        }
        const QStringList names = tablesInScope(files, a24jan, c.scope);
        EXPECT_EQ(names, c.expected) << static_cast<int>(c.scope);
        ASSERT_TRUE(deleteTables(dir.path(), names).ok());
        for (const QString& f : files) {
            // Exactly the files in scope are gone, and every other file survives.
            EXPECT_EQ(QFile::exists(dir.filePath(f)), !c.expected.contains(f)) << f.toStdString();
        }
    }
}

TEST(TideTableFiles, DeletionStaysInsideItsFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("Tide Tables"));
    touch(dir.filePath(QStringLiteral("keep.jpg")));
    const QString folder = dir.filePath(QStringLiteral("Tide Tables"));
    // A name that climbs out of the folder is refused, and the file outside it survives.
    const Status status = deleteTables(folder, {QStringLiteral("../keep.jpg")});
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("keep.jpg"))));
    // A missing file stops the deletion and says which.
    const Status missing = deleteTables(folder, {QStringLiteral("gone.jpg")});
    EXPECT_EQ(missing.error(), ErrorCode::FileUnwritable);
    EXPECT_EQ(missing.detail(), "gone.jpg");
}

} // namespace
} // namespace zephrune

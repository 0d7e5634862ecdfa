/*
 * Checks the password digest: a PBKDF2-HMAC-SHA256 derivation tested against fixed vectors,
 * digests made from a trimmed password with a fresh salt, and how they sit in the preferences
 * file. The StoredPassword fixture writes default preferences into a temporary folder. Each test
 * therefore starts from a known file and inspects its bytes at fixed offsets: the total size, an
 * old 8-byte clear-text field at 702, and a digest area from 2644 to the end whose last 8 bytes
 * are reserved. LoadPreferencesAtStartup is the path that turns a clear password into a digest and
 * rewrites the file. The tests check LoadPreferences only by reading back.
 */
#include "data/password_digest.h"
#include "data/preferences.h"
#include "support/files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

TEST(Pbkdf2HmacSha256, PublishedVectors) {
    // RFC 7914 section 11 and the widely published PBKDF2-HMAC-SHA256 vectors; the last one has a
    // key longer than the hash block, which HMAC hashes first.
    struct Case {
        QByteArray password, salt;
        int iterations, length;
        const char* hex;
    };
    const Case cases[] = {
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b3"
         "9d77ef317c71b845b1e30bd509112041d3a19783"},
        {"password", "salt", 1, 32,
         "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "salt", 2, 32,
         "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"password", "salt", 4096, 32,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {QByteArray(100, 'k'), "salt", 3, 16, "219c68bb88f1010f4a763b7c8fd58639"},
    };
    // Each case derives a key of the asked length and compares its hex form. The message names the
    // password and the count, so a failing vector can be told from the others.
    for (const Case& c : cases) {
        EXPECT_EQ(Pbkdf2HmacSha256(c.password, c.salt, c.iterations, c.length).toHex(),
                  QByteArray(c.hex))
            << c.password.constData() << " " << c.iterations;
    }
}

// Surrounding spaces are trimmed both when the digest is made and when a password is checked, so "
// Marée8 " and "  Marée8" agree. Letter case and accents still count.
TEST(PasswordDigest, MatchesOnlyItsPasswordWithTheSameTrimming) {
    const PasswordDigest digest = MakePasswordDigest(QStringLiteral(" Marée8 "));
    ASSERT_TRUE(digest.isSet());
    EXPECT_EQ(digest.iterations, kPasswordIterations);
    EXPECT_TRUE(PasswordMatches(digest, QStringLiteral("Marée8")));
    EXPECT_TRUE(PasswordMatches(digest, QStringLiteral("  Marée8")));
    EXPECT_FALSE(PasswordMatches(digest, QStringLiteral("marée8"))); // case counts
    // Dropping the accent gives another byte sequence, so it does not match.
    EXPECT_FALSE(PasswordMatches(digest, QStringLiteral("Maree8")));
    EXPECT_FALSE(PasswordMatches(digest, QStringLiteral("Marée")));
    EXPECT_FALSE(PasswordMatches(digest, QString()));

    // Same password, fresh salt: a different digest that still matches.
    const PasswordDigest again = MakePasswordDigest(QStringLiteral("Marée8"));
    EXPECT_NE(again.salt, digest.salt);
    EXPECT_NE(again.hash, digest.hash);
    EXPECT_TRUE(PasswordMatches(again, QStringLiteral("Marée8")));

    // A password of spaces only trims to nothing and leaves the digest unset. A default digest
    // matches no password at all.
    EXPECT_FALSE(MakePasswordDigest(QStringLiteral("   ")).isSet());
    EXPECT_FALSE(PasswordMatches(PasswordDigest{}, QStringLiteral("x")));
}

class StoredPassword : public ::testing::Test {
protected:
    // Writes fresh default preferences before each test, so the offsets below always refer to the
    // default layout.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_paths = DataPaths::under(m_dir.path());
        ASSERT_TRUE(WriteDefaultPreferences(m_paths).ok());
    }
    // Returns an empty array when the file cannot be opened. A size or content check then fails
    // instead of reading missing data.
    QByteArray file() const {
        QFile f(preferencesPath(m_paths));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QByteArray& bytes) { testing::writeFile(preferencesPath(m_paths), bytes); }

    QTemporaryDir m_dir;
    DataPaths m_paths;
};

TEST_F(StoredPassword, TheFileHoldsNoPasswordBytes) {
    auto state = LoadPreferencesAtStartup(m_paths);
    ASSERT_TRUE(state.ok());
    state->databasePassword = MakePasswordDigest(QStringLiteral("Ecluse7"));
    ASSERT_TRUE(SavePreferences(m_paths, *state).ok());

    const QByteArray bytes = file();
    // A save keeps the file at its fixed size of 2,706 bytes.
    ASSERT_EQ(bytes.size(), 2706);
    EXPECT_EQ(bytes.indexOf("Ecluse7"), -1);
    EXPECT_EQ(bytes.indexOf(QByteArray("Ecluse7").toUpper()), -1);
    EXPECT_EQ(bytes.mid(702, 8), QByteArray(8, ' ')); // the old clear field stays blank
    EXPECT_EQ(bytes.mid(2698), QByteArray(8, '\0'));  // the reserved tail is untouched

    // Reading back must give the same digest, equal as a whole, and it must still match the
    // password.
    const auto back = LoadPreferences(m_paths);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->databasePassword, state->databasePassword);
    EXPECT_TRUE(PasswordMatches(back->databasePassword, QStringLiteral("Ecluse7")));

    // Deleting the password clears the digest bytes too.
    state->databasePassword = PasswordDigest{};
    ASSERT_TRUE(SavePreferences(m_paths, *state).ok());
    // The 62 bytes from 2644 run to the end of the file: 2644 + 62 = 2706. Clearing the password
    // zeroes the digest area, the reserved tail included.
    EXPECT_EQ(file().mid(2644, 62), QByteArray(62, '\0'));
    EXPECT_FALSE(LoadPreferences(m_paths)->databasePassword.isSet());
}

TEST_F(StoredPassword, LegacyClearPasswordIsConvertedOnceAtStartup) {
    QByteArray bytes = file();
    // Puts a padded clear password into the old 8-byte field, as an older file would hold it.
    bytes.replace(702, 8, QByteArray(" Pilote "));
    writeFile(bytes);

    const auto state = LoadPreferencesAtStartup(m_paths);
    ASSERT_TRUE(state.ok());
    ASSERT_TRUE(state->databasePassword.isSet());
    EXPECT_TRUE(PasswordMatches(state->databasePassword, QStringLiteral("Pilote")));
    EXPECT_FALSE(PasswordMatches(state->databasePassword, QStringLiteral("pilote")));

    // Converted on disk at once: no clear text left, the digest stored and found again.
    const QByteArray after = file();
    EXPECT_EQ(after.indexOf("Pilote"), -1);
    EXPECT_EQ(after.mid(702, 8), QByteArray(8, ' '));
    // The conversion leaves every byte before the old field as it was.
    EXPECT_EQ(after.left(702), bytes.left(702));
    const auto reread = LoadPreferencesAtStartup(m_paths);
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(reread->databasePassword, state->databasePassword);
    EXPECT_EQ(file(), after); // nothing left to convert: the file is not rewritten
}

TEST_F(StoredPassword, ReservedBytesThatAreNoDigestMeanNoPassword) {
    QByteArray bytes = file();
    bytes[2644] = 0; // no mark, whatever follows
    // Fills the rest of the area with varying bytes, so the test shows that the zero mark alone
    // means no password.
    for (int i = 2646; i < 2698; ++i) {
        bytes[i] = static_cast<char>(i);
    }
    writeFile(bytes);
    EXPECT_FALSE(LoadPreferences(m_paths)->databasePassword.isSet());
    // A mark is present, but the stored iteration count is out of range. The loader still reports
    // no password.
    bytes[2644] = static_cast<char>(0xFF);
    bytes[2645] = static_cast<char>(0xFF);
    bytes.replace(2646, 4, QByteArray("\xFF\xFF\xFF\x7F", 4)); // an absurd iteration count
    writeFile(bytes);
    EXPECT_FALSE(LoadPreferences(m_paths)->databasePassword.isSet());
}

} // namespace
} // namespace zephrune

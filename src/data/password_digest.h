#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The database password as the preferences keep it: never the text itself, but a salted,
// deliberately slow digest of it (PBKDF2 with HMAC-SHA256, RFC 8018 section 5.2).
namespace zephrune {

// Iterations of a new digest. A digest keeps its own count, so a later version may raise this
// without invalidating stored passwords. About 0.1 s on a current desktop, paid once per keystroke
// in the password check.
constexpr std::int32_t kPasswordIterations = 60000;
// Longest password the windows accept, in characters.
constexpr int kPasswordMaxLength = 8;

struct PasswordDigest {
    std::int32_t iterations = 0; // 0: no password set
    std::array<std::uint8_t, 16> salt{};
    std::array<std::uint8_t, 32> hash{};

    bool isSet() const { return iterations > 0; }

    friend bool operator==(const PasswordDigest&, const PasswordDigest&) = default;
};

// PBKDF2-HMAC-SHA256 of `password` (bytes) with `salt`, `iterations` >= 1, `length` bytes.
QByteArray Pbkdf2HmacSha256(QByteArrayView password, QByteArrayView salt, int iterations,
                            int length);

// The text a password stands for: the typed text with blanks (and other white space) removed at
// both ends. Creating, changing and checking a password all use it, so a password typed with a
// leading or trailing blank is the same password as without.
QString normalisedPassword(const QString& typed);

// A digest of the normalised password with a fresh random salt; an unset digest (no password)
// when the normalised text is empty.
PasswordDigest MakePasswordDigest(const QString& password);

// Whether `typed`, normalised, is the password of `digest`. False for an unset digest and for an
// empty text; a digest with an iteration count below 1 matches nothing.
bool PasswordMatches(const PasswordDigest& digest, const QString& typed);

} // namespace zephrune

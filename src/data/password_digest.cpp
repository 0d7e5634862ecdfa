/*
 * Derives and checks password digests with PBKDF2 over HMAC-SHA256, built on Qt's SHA-256.
 * HmacSha256 prepares the two key pads once, and Pbkdf2HmacSha256 drives it through the iteration
 * rounds. digestOf applies a stored digest's salt, iteration count and hash length to that
 * derivation. MakePasswordDigest and PasswordMatches both normalise the text first, so creating
 * and checking a password hash the same bytes.
 */
#include "data/password_digest.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <cstring>

namespace zephrune {

namespace {

constexpr int kBlockSize = 64; // SHA-256 block, bytes

// HMAC-SHA256 (RFC 2104) with the key's inner and outer pads prepared once, since PBKDF2 runs it
// tens of thousands of times with the same key.
class HmacSha256 {
public:
    // A key longer than the 64-byte block is first hashed down to 32 bytes. Any key is then
    // zero-padded to 64 bytes before the XOR with the RFC 2104 inner and outer pad bytes.
    explicit HmacSha256(QByteArrayView key) {
        QByteArray k = key.size() > kBlockSize
                           ? QCryptographicHash::hash(key, QCryptographicHash::Sha256)
                           : key.toByteArray();
        k.resize(kBlockSize, '\0');
        m_innerPad.resize(kBlockSize);
        m_outerPad.resize(kBlockSize);
        for (int i = 0; i < kBlockSize; ++i) {
            m_innerPad[i] = static_cast<char>(k[i] ^ 0x36);
            m_outerPad[i] = static_cast<char>(k[i] ^ 0x5c);
        }
    }

    // Both hash objects are reset on each call, so one instance gives a fresh HMAC per message:
    // SHA-256 of the outer pad followed by SHA-256 of the inner pad plus the message.
    QByteArray operator()(QByteArrayView message) {
        m_inner.reset();
        m_inner.addData(m_innerPad);
        m_inner.addData(message);
        m_outer.reset();
        m_outer.addData(m_outerPad);
        m_outer.addData(m_inner.resultView());
        return m_outer.result();
    }

private:
    QByteArray m_innerPad;
    QByteArray m_outerPad;
    QCryptographicHash m_inner{QCryptographicHash::Sha256};
    QCryptographicHash m_outer{QCryptographicHash::Sha256};
};

// Asks for exactly hash.size() bytes (32), using the digest's own salt and iteration count, so a
// digest made with another count stays checkable.
QByteArray digestOf(const PasswordDigest& digest, const QString& normalised) {
    return Pbkdf2HmacSha256(
        normalised.toUtf8(),
        QByteArrayView(reinterpret_cast<const char*>(digest.salt.data()), digest.salt.size()),
        digest.iterations, static_cast<int>(digest.hash.size()));
}

} // namespace

QByteArray Pbkdf2HmacSha256(QByteArrayView password, QByteArrayView salt, int iterations,
                            int length) {
    Q_ASSERT(iterations >= 1 && length >= 0);
    HmacSha256 mac(password);
    QByteArray out;
    // Adds 32-byte blocks until length is reached, then cuts the surplus. Length 40 takes two
    // blocks (64 bytes) truncated to 40; length 0 runs no block and gives an empty result.
    for (quint32 block = 1; out.size() < length; ++block) {
        // Each block's first input is the salt followed by the 1-based block index as four
        // big-endian bytes.
        QByteArray first = salt.toByteArray();
        first.append(static_cast<char>(block >> 24));
        first.append(static_cast<char>(block >> 16));
        first.append(static_cast<char>(block >> 8));
        first.append(static_cast<char>(block));
        QByteArray u = mac(first);
        QByteArray t = u;
        // T is the XOR of every round's output, and each round hashes the previous output; with
        // iterations 1, T stays the first output.
        for (int i = 1; i < iterations; ++i) {
            u = mac(u);
            for (int k = 0; k < t.size(); ++k) {
                t[k] = static_cast<char>(t[k] ^ u[k]);
            }
        }
        out.append(t);
    }
    out.truncate(length);
    return out;
}

QString normalisedPassword(const QString& typed) {
    return typed.trimmed();
}

PasswordDigest MakePasswordDigest(const QString& password) {
    PasswordDigest digest;
    const QString text = normalisedPassword(password);
    // An empty normalised text returns the default digest, whose zero iteration count means no
    // password.
    if (text.isEmpty()) {
        return digest;
    }
    digest.iterations = kPasswordIterations;
    // Fills all 16 salt bytes from the system random generator, so two digests of the same
    // password differ.
    QRandomGenerator::system()->generate(digest.salt.begin(), digest.salt.end());
    const QByteArray hash = digestOf(digest, text);
    std::memcpy(digest.hash.data(), hash.constData(), digest.hash.size());
    return digest;
}

bool PasswordMatches(const PasswordDigest& digest, const QString& typed) {
    const QString text = normalisedPassword(typed);
    // Checked before hashing, so an unset digest or empty text never costs the slow derivation.
    if (!digest.isSet() || text.isEmpty()) {
        return false;
    }
    const QByteArray hash = digestOf(digest, text);
    // Compared in full whatever the first difference, so the time taken tells nothing.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < digest.hash.size(); ++i) {
        difference |= static_cast<unsigned char>(hash[static_cast<qsizetype>(i)]) ^ digest.hash[i];
    }
    return difference == 0;
}

} // namespace zephrune

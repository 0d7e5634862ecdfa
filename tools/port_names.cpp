/*
 * Turns source names into port names fit for the shipped files and hands out unique ones.
 * cleanPortName walks a name code point by code point, using isForbidden, storable and baseLetter
 * to choose each output character, then calls shortenName. NameBook::give keeps every name it
 * returns in one set, so sharing one NameBook across conversions makes names unique over all of
 * them.
 */
#include "port_names.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include <QList>
#include <QString>

#include "engine/win1252.h"

namespace zephrune::tools {

namespace {

bool isForbidden(QChar c) {
    return c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'<' ||
           c == u'>' || c == u'|' || c == u'"';
}

bool storable(char32_t codePoint) {
    return codePointToWin1252(codePoint).has_value();
}

// The base letter of a character from its canonical decomposition, when that letter can be
// stored.
std::optional<QString> baseLetter(const QString& character) {
    const QString decomposed = character.normalized(QString::NormalizationForm_D);
    QString base;
    for (const QChar c : decomposed) {
        // Combining marks such as the cedilla of Ş are dropped; one remaining character that
        // cannot be stored makes the whole lookup fail rather than give a partial base.
        if (c.category() == QChar::Mark_NonSpacing) {
            continue;
        }
        if (!storable(c.unicode())) {
            return std::nullopt;
        }
        base.append(c);
    }
    // A character made only of marks has no base and falls back to '-'.
    if (base.isEmpty()) {
        return std::nullopt;
    }
    return base;
}

} // namespace

std::string shortenName(const std::string& utf8, int length) {
    const QString name = QString::fromStdString(utf8);
    // Lengths are counted in UTF-16 units, and a name that is already short enough is returned
    // byte for byte.
    if (name.size() <= length) {
        return utf8;
    }
    QString cut = name.left(length);
    const int lastBreak = std::max(cut.lastIndexOf(u' '), cut.lastIndexOf(u','));
    // For length 90 this is min(60, 60) = 60; for an 86-character suffix stem it is min(60, 57) =
    // 57. Example: a 100-character name cut to 90 with its last blank at 72 becomes 72 characters;
    // with its last blank at 40 it stays at 90.
    const int keepAtLeast = std::min(60, length * 2 / 3);
    if (lastBreak >= keepAtLeast) {
        cut = cut.left(lastBreak);
    }
    // Example: "Port, North" cut at the blank gives "Port,", and the comma is then chopped to give
    // "Port".
    while (!cut.isEmpty() && (cut.back() == u' ' || cut.back() == u',')) {
        cut.chop(1);
    }
    return cut.toStdString();
}

std::string cleanPortName(const std::string& utf8, NameCleaning* cleaning) {
    NameCleaning local;
    NameCleaning& report = cleaning ? *cleaning : local;

    QString out;
    const QList<uint> codePoints = QString::fromStdString(utf8).toUcs4();
    // Set only once some text has been written, and applied only when a printable character
    // follows.
    bool pendingBlank = false;
    for (const uint cp : codePoints) {
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        // C0 and C1 control codes, DEL and every code point Qt counts as a space all count as
        // blanks.
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || QChar::isSpace(cp)) {
            pendingBlank = !out.isEmpty();
            continue;
        }
        if (pendingBlank) {
            out.append(u' ');
            pendingBlank = false;
        }
        // Only code points below 0x10000 can be one of the forbidden ASCII characters, and the
        // cast to char16_t is exact for them.
        if (cp < 0x10000 && isForbidden(QChar(static_cast<char16_t>(cp)))) {
            out.append(cp == u'"' ? u'\'' : u'-');
            ++report.forbiddenReplaced;
        } else if (storable(cp)) {
            out.append(character);
        } else if (const auto base = baseLetter(character)) {
            out.append(*base);
            ++report.transliterated;
        } else {
            out.append(u'-');
            ++report.unstorableReplaced;
        }
    }
    std::string result = out.toStdString();
    // The limit is checked in UTF-16 units of the cleaned text; shortenName recounts from the
    // UTF-8 result.
    if (out.size() > kMaxPortNameLength) {
        result = shortenName(result, kMaxPortNameLength);
        report.shortened = true;
    }
    return result;
}

std::string NameBook::give(const std::vector<std::string>& candidates) {
    // The suffix stem below is built from the first candidate, so it must exist and be non-empty.
    assert(!candidates.empty() && !candidates.front().empty());
    for (const std::string& candidate : candidates) {
        // set::insert both tests and claims the name, so no name is handed out twice; empty later
        // candidates are skipped.
        if (!candidate.empty() && m_names.insert(candidate).second) {
            if (&candidate != &candidates.front()) {
                m_clashes.push_back(candidates.front() + " -> " + candidate);
            }
            return candidate;
        }
    }
    // Counts up until a name is free, recutting the stem for each suffix: " (2)" is 4 characters,
    // so the stem keeps at most 86 and the whole stays within 90.
    for (int n = 2;; ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        const std::string stem =
            shortenName(candidates.front(), kMaxPortNameLength - static_cast<int>(suffix.size()));
        const std::string name = stem + suffix;
        if (m_names.insert(name).second) {
            m_clashes.push_back(candidates.front() + " -> " + name);
            return name;
        }
    }
}

} // namespace zephrune::tools

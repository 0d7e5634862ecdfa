/*
 * Checks atlas names and chart names. checkPathPart applies the path-part rules in the order of
 * AtlasNameProblem and stops at the first failure, recording where it happened and which character
 * caused it. checkAtlasName first trims the blanks and then adds the Taken test against the
 * catalogue. isSafeAtlasPathPart applies the same rules to an untrimmed name and also refuses a
 * leading blank. The chart-name tests look only at the extension.
 */
#include "data/atlas_names.h"

#include "engine/win1252.h"

namespace zephrune {

namespace {

// Blanks (spaces) only, as the catalogue's fields are padded with them.
QString trimCatalogueBlanks(const QString& text) {
    // The kept span is [first, last). On an all-blank text the two bounds meet and mid returns an
    // empty string, which checkPathPart then reports as Empty. Example: "  Brest " gives first 2
    // and last 7, so the result is "Brest".
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' ')) {
        ++first;
    }
    while (last > first && text[last - 1] == QLatin1Char(' ')) {
        --last;
    }
    return text.mid(first, last - first);
}

bool isControl(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

// The path-part tests on a name as it stands, with the index of the offending character.
AtlasNameCheck checkPathPart(const QString& name) {
    AtlasNameCheck check;
    check.name = name;
    // Fills the check and returns it. A position of -1 means no single character is at fault, and
    // the character is set only for an index inside the name.
    const auto fail = [&check](AtlasNameProblem problem, qsizetype at) {
        check.problem = problem;
        check.position = static_cast<int>(at);
        if (at >= 0 && at < check.name.size()) {
            check.character = check.name[at];
        }
        return check;
    };
    if (name.isEmpty()) {
        return fail(AtlasNameProblem::Empty, -1);
    }
    // The length is counted in code points, so a surrogate pair counts once toward the 70.
    if (name.toUcs4().size() > kMaxAtlasNameLength) {
        return fail(AtlasNameProblem::TooLong, -1);
    }
    static const QString kForbidden = QStringLiteral("\"\\|/:*?<>");
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (kForbidden.contains(name[i])) {
            return fail(AtlasNameProblem::ForbiddenCharacter, i);
        }
    }
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (isControl(name[i].unicode())) {
            return fail(AtlasNameProblem::ControlCharacter, i);
        }
    }
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A surrogate pair is never storable; the whole character is judged at its first half.
        const qsizetype width = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        // The width covers both halves of a pair, so the encoding test sees the whole character;
        // the step below then skips the second half.
        if (!isWin1252Encodable(name.mid(i, width).toStdString())) {
            return fail(AtlasNameProblem::NotStorable, i);
        }
        i += width - 1;
    }
    if (name == QLatin1String(".") || name == QLatin1String("..")) {
        return fail(AtlasNameProblem::DotName, -1);
    }
    // back() cannot fail here, because an empty name was refused earlier.
    const QChar lastCharacter = name.back();
    if (lastCharacter == QLatin1Char('.') || lastCharacter.isSpace()) {
        return fail(AtlasNameProblem::TrailingDotOrBlank, name.size() - 1);
    }
    if (name.compare(QLatin1String(kAtlasWorkFolderName), Qt::CaseInsensitive) == 0) {
        return fail(AtlasNameProblem::ReservedName, -1);
    }
    return check;
}

} // namespace

AtlasNameCheck checkAtlasName(const QString& typed, const QStringList& catalogueNames,
                              const QString& formerName) {
    AtlasNameCheck check = checkPathPart(trimCatalogueBlanks(typed));
    if (!check.ok()) {
        return check;
    }
    const QString former = trimCatalogueBlanks(formerName);
    for (const QString& entry : catalogueNames) {
        const QString other = trimCatalogueBlanks(entry);
        // The former name is skipped only on an exact, case-sensitive match, so an edited atlas
        // can change the case of its own name; an empty former name skips nothing.
        if (!former.isEmpty() && other == former) {
            continue;
        }
        if (other.compare(check.name, Qt::CaseInsensitive) == 0) {
            check.problem = AtlasNameProblem::Taken;
            return check;
        }
    }
    return check;
}

bool isSafeAtlasPathPart(const QString& name) {
    // Leading blanks are legal in a folder name but never in an atlas name, which is trimmed.
    return checkPathPart(name).ok() && !name.startsWith(QLatin1Char(' '));
}

bool isJpegChartName(const QString& name) {
    return name.trimmed().endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
}

bool isBitmapChartName(const QString& name) {
    return name.trimmed().endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive);
}

} // namespace zephrune

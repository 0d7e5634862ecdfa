/*
 * Tests the rules for atlas names and for atlas path parts. checkAtlasName trims the typed text,
 * then reports one problem, the offending position in the trimmed name and the character there.
 * The reported name is that trimmed text. A catalogue of existing names and an optional former
 * name decide uniqueness. isSafeAtlasPathPart takes a string without trimming it and gives only a
 * yes or no.
 */
#include "data/atlas_names.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace zephrune {
namespace {

struct NameCase {
    const char* typed; // UTF-8
    AtlasNameProblem problem;
    int position; // of the offending character in the trimmed name, -1 when none
};

TEST(AtlasNamesTest, EachRuleInItsOrder) {
    const QString seventy(70, QLatin1Char('x'));
    // The table also fixes which rule wins. "..\\x" reports the backslash at 2, not a dot name,
    // and "..." reports its last dot at 2 rather than DotName. " .. " trims to "..", so it is a
    // DotName.
    const std::vector<NameCase> cases = {
        {"Golfe du Morbihan", AtlasNameProblem::None, -1},
        {"  Iroise  ", AtlasNameProblem::None, -1}, // blanks around never count
        {"B\xC3\xA9nodet", AtlasNameProblem::None, -1},
        {"", AtlasNameProblem::Empty, -1},
        {"     ", AtlasNameProblem::Empty, -1},
        {"a\"b", AtlasNameProblem::ForbiddenCharacter, 1},
        {"a/b", AtlasNameProblem::ForbiddenCharacter, 1},
        {"..\\x", AtlasNameProblem::ForbiddenCharacter, 2},
        {"Raz|Sein", AtlasNameProblem::ForbiddenCharacter, 3},
        {"a:b*c", AtlasNameProblem::ForbiddenCharacter, 1},
        {"a?", AtlasNameProblem::ForbiddenCharacter, 1},
        {"<a>", AtlasNameProblem::ForbiddenCharacter, 0},
        // A forbidden character is found before a control character that comes first.
        {"\ta:", AtlasNameProblem::ForbiddenCharacter, 2},
        {"Iroise\tNord", AtlasNameProblem::ControlCharacter, 6},
        {"Iroise\n", AtlasNameProblem::ControlCharacter, 6},
        {"a\x7F", AtlasNameProblem::ControlCharacter, 1},
        {"a\xC2\x85", AtlasNameProblem::ControlCharacter, 1}, // NEL, a C1 control
        {"Zone \xE4\xB8\x80", AtlasNameProblem::NotStorable, 5},
        {"Zone \xF0\x9F\x8C\x8A", AtlasNameProblem::NotStorable, 5},
        {".", AtlasNameProblem::DotName, -1},
        {"..", AtlasNameProblem::DotName, -1},
        {" .. ", AtlasNameProblem::DotName, -1},
        {"Iroise.", AtlasNameProblem::TrailingDotOrBlank, 6},
        {"...", AtlasNameProblem::TrailingDotOrBlank, 2},
        {"Iroise\xC2\xA0", AtlasNameProblem::TrailingDotOrBlank, 6}, // a non-breaking space
        {".Iroise", AtlasNameProblem::None, -1},
        {"Dossier Temporaire", AtlasNameProblem::ReservedName, -1},
        {"dOSSIER tEMPORAIRE", AtlasNameProblem::ReservedName, -1},
        {"Dossier Temporaire 2", AtlasNameProblem::None, -1},
    };
    for (const NameCase& c : cases) {
        // The empty catalogue keeps ReservedName and Taken apart: "Dossier Temporaire" is refused
        // here without any atlas existing.
        const AtlasNameCheck check = checkAtlasName(QString::fromUtf8(c.typed), {});
        EXPECT_EQ(check.problem, c.problem) << c.typed;
        EXPECT_EQ(check.position, c.position) << c.typed;
        if (c.position >= 0) {
            // The position indexes the trimmed name, not the typed text. "  Iroise  " therefore
            // reports nothing, and a fault in "Iroise." sits at 6.
            EXPECT_EQ(check.character, check.name[c.position]) << c.typed;
        }
    }
    // 70 characters pass, 71 do not; blanks around do not count.
    EXPECT_TRUE(checkAtlasName(QStringLiteral("  ") + seventy + QStringLiteral("  "), {}).ok());
    // The length is counted after trimming: seventy x's with two blanks on each side pass, but
    // seventy x's plus a y, 71 characters, are TooLong.
    EXPECT_EQ(checkAtlasName(seventy + QLatin1Char('y'), {}).problem, AtlasNameProblem::TooLong);
    EXPECT_EQ(checkAtlasName(QStringLiteral("  Iroise "), {}).name, QStringLiteral("Iroise"));
}

TEST(AtlasNamesTest, UniqueWithoutRegardToCaseExceptTheEditedAtlasItself) {
    const QStringList catalogue = {QStringLiteral("Iroise"), QStringLiteral("Glenan")};
    struct Case {
        const char* typed;
        const char* former;
        AtlasNameProblem problem;
    };
    // An empty former name stands for a new atlas, so every catalogue name, in any case, is Taken.
    for (const Case& c : {
             Case{"Iroise", "", AtlasNameProblem::Taken},
             Case{"IROISE", "", AtlasNameProblem::Taken},
             Case{" glenan ", "", AtlasNameProblem::Taken},
             Case{"Raz de Sein", "", AtlasNameProblem::None},
             // The edited atlas keeps its name, or changes its case.
             Case{"Iroise", "Iroise", AtlasNameProblem::None},
             Case{"IROISE", "Iroise", AtlasNameProblem::None},
             // ...but may not take another atlas's name in any case.
             Case{"GLENAN", "Iroise", AtlasNameProblem::Taken},
             // The former name is matched exactly: another case is another atlas.
             Case{"Iroise", "iroise", AtlasNameProblem::Taken},
         }) {
        // The former name is passed as a third argument. It exempts only a catalogue entry it
        // equals exactly, so "iroise" frees nothing when "Iroise" is listed.
        EXPECT_EQ(checkAtlasName(QString::fromUtf8(c.typed), catalogue, QString::fromUtf8(c.former))
                      .problem,
                  c.problem)
            << c.typed << " / " << c.former;
    }
}

TEST(AtlasNamesTest, SafePathPartsAreJudgedAsTheyStand) {
    // Inner runs of blanks, and a leading dot followed by more text, stay safe.
    for (const char* safe : {"Iroise", "PM-  5heures 30.jpg", "HW+13hours 00min.jpg", ".x"}) {
        EXPECT_TRUE(isSafeAtlasPathPart(QString::fromUtf8(safe))) << safe;
    }
    // Without trimming, a leading or trailing blank fails here, whereas checkAtlasName would
    // accept the same text.
    for (const char* unsafe : {"", ".", "..", " Iroise", "Iroise ", "Iroise.", "a/b", "..\\..",
                               "a\tb", "Dossier Temporaire"}) {
        EXPECT_FALSE(isSafeAtlasPathPart(QString::fromUtf8(unsafe))) << unsafe;
    }
}

} // namespace
} // namespace zephrune

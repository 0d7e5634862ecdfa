#include "data/port_entry_checks.h"

#include <QString>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

struct EntryCase {
    EntryFormat format;
    const char* text;
    EntryProblem expected;
};

// Every format with what passes, what fails and why; the overflow marks the form shows for values
// too large for a box, and the unset mark "--", fail in every format.
TEST(PortEntryChecks, EveryFormatPassesAndFailsAsTheUserIsTold) {
    using F = EntryFormat;
    using P = EntryProblem;
    const EntryCase cases[] = {
        // Metres: whole numbers of any length, blanks at the ends ignored.
        {F::WholeNumber, "0", P::None},
        {F::WholeNumber, "1234", P::None},
        {F::WholeNumber, " 123", P::None},
        {F::WholeNumber, " 12 ", P::None},
        {F::WholeNumber, "", P::NotWholeNumber},
        {F::WholeNumber, "   ", P::NotWholeNumber},
        {F::WholeNumber, "-12", P::NotWholeNumber},
        {F::WholeNumber, "12.5", P::NotWholeNumber},
        {F::WholeNumber, "1.5", P::NotWholeNumber},
        {F::WholeNumber, "12a", P::NotWholeNumber},
        {F::WholeNumber, "1 2", P::NotWholeNumber},
        {F::WholeNumber, "\t12", P::NotWholeNumber},
        {F::WholeNumber, ">100", P::NotWholeNumber},
        {F::WholeNumber, ">30m", P::NotWholeNumber},
        {F::WholeNumber, "--", P::NotWholeNumber},
        // Feet and fathoms: "##.###", the point third.
        {F::Decimal, "02.275", P::None},
        {F::Decimal, "00.122", P::None},
        {F::Decimal, "12.3", P::None},
        {F::Decimal, "12.34", P::None},
        {F::Decimal, "13.2", P::None},
        {F::Decimal, " 3.275", P::None},        // characters 1-2 are trimmed before the digit test
        {F::Decimal, "13.2759", P::NotDecimal}, // the whole text is read: a seventh fails
        {F::Decimal, "02.275 ", P::NotDecimal},
        {F::Decimal, "3.275", P::NotDecimal},
        {F::Decimal, "2.275", P::NotDecimal},
        {F::Decimal, "13.", P::NotDecimal},
        {F::Decimal, "13,275", P::NotDecimal},
        {F::Decimal, "ab.275", P::NotDecimal},
        {F::Decimal, ">30m", P::NotDecimal},
        {F::Decimal, "--", P::NotDecimal},
        // Hours of a time correction: a sign, then one or two digits.
        {F::SignedHours, "+01", P::None},
        {F::SignedHours, "-11", P::None},
        {F::SignedHours, "+00", P::None},
        {F::SignedHours, "+99", P::None},
        {F::SignedHours, "+1", P::None},
        {F::SignedHours, "+ 1", P::None},
        {F::SignedHours, "01", P::NotSignedHours},
        {F::SignedHours, "1", P::NotSignedHours},
        {F::SignedHours, "+", P::NotSignedHours},
        {F::SignedHours, "+a", P::NotSignedHours},
        {F::SignedHours, ">23", P::NotSignedHours},
        {F::SignedHours, "--", P::NotSignedHours},
        {F::SignedHours, "+012", P::NotSignedHours}, // once read as +01 and saved as 12 hours
        {F::SignedHours, "+01 ", P::NotSignedHours},
        // Minutes: digits, then at most 59.
        {F::Minutes, "0", P::None},
        {F::Minutes, "5", P::None},
        {F::Minutes, "07", P::None},
        {F::Minutes, "59", P::None},
        {F::Minutes, "60", P::MinutesOver59},
        {F::Minutes, "99", P::MinutesOver59},
        {F::Minutes, "", P::NotTwoDigitMinutes},
        {F::Minutes, "-5", P::NotTwoDigitMinutes},
        {F::Minutes, "a", P::NotTwoDigitMinutes},
        {F::Minutes, "--", P::NotTwoDigitMinutes},
        // Heights of a correction: a sign, one digit, the point, one or two digits.
        {F::SignedHeight, "+0.12", P::None},
        {F::SignedHeight, "-1.15", P::None},
        {F::SignedHeight, "+9.99", P::None},
        {F::SignedHeight, "+1.1", P::None},
        {F::SignedHeight, "+0.1", P::None},
        {F::SignedHeight, "0.12", P::NotSignedHeight},
        {F::SignedHeight, "+12.5", P::NotSignedHeight},
        {F::SignedHeight, "+10.5", P::NotSignedHeight},
        {F::SignedHeight, "+.12", P::NotSignedHeight},
        {F::SignedHeight, "+1.", P::NotSignedHeight},
        {F::SignedHeight, ">9.99", P::NotSignedHeight},
        {F::SignedHeight, "+0.123456", P::NotSignedHeight}, // once read as +0.12
        {F::SignedHeight, "+0.123", P::NotSignedHeight},
        // Multipliers: "#.##", then not 0.
        {F::Multiplier, "1.00", P::None},
        {F::Multiplier, "2.27", P::None},
        {F::Multiplier, "1.5", P::None},
        {F::Multiplier, "0.01", P::None},
        {F::Multiplier, "0.00", P::ZeroMultiplier},
        {F::Multiplier, "0.0", P::ZeroMultiplier},
        {F::Multiplier, "1", P::NotMultiplier},
        {F::Multiplier, "12.5", P::NotMultiplier},
        {F::Multiplier, ".50", P::NotMultiplier},
        {F::Multiplier, "", P::NotMultiplier},
        {F::Multiplier, ">10", P::NotMultiplier},
        {F::Multiplier, "1.005", P::NotMultiplier},
        {F::Multiplier, "0.001", P::NotMultiplier}, // not a ratio of 0 either
        {F::Multiplier, "--", P::NotMultiplier},
    };
    for (const EntryCase& c : cases) {
        EXPECT_EQ(checkEntry(c.format, QString::fromUtf8(c.text)), c.expected)
            << "format " << static_cast<int>(c.format) << " text \"" << c.text << '"';
    }
}

TEST(PortEntryChecks, NamesAreCheckedInTheOrderTheUserIsTold) {
    const QString ninety(kMaxPortNameLength, QLatin1Char('a'));
    struct Case {
        QString name;
        NameProblem expected;
    };
    const Case cases[] = {
        {QStringLiteral("Brest"), NameProblem::None},
        {QStringLiteral("  L'Aber-Wrac'h (port)  "), NameProblem::None},
        {ninety, NameProblem::None},
        {QStringLiteral("   ") + ninety + QStringLiteral("  "), NameProblem::None},
        {ninety + QLatin1Char('a'), NameProblem::TooLong},
        {QString(kMaxPortNameLength, QChar(0x00E9)), NameProblem::None}, // é: one byte stored
        {QStringLiteral("Saint \"Malo\""), NameProblem::ForbiddenCharacter},
        {QStringLiteral(" / "), NameProblem::ForbiddenCharacter},
        {QStringLiteral(""), NameProblem::Empty},
        {QStringLiteral("     "), NameProblem::Empty},
        {QString::fromUtf8("Αθήνα"), NameProblem::NotStorable},
        {QString::fromUtf8("Brest \u20AC"), NameProblem::None}, // the euro sign is in Windows-1252
        // Control characters: below 32, DEL, the C1 controls; whichever of a control and a
        // forbidden character comes first is told.
        {QStringLiteral("Port\tLouis"), NameProblem::ControlCharacter},
        {QStringLiteral("Brest\n"), NameProblem::ControlCharacter},
        {QStringLiteral("\tBrest"), NameProblem::ControlCharacter},
        {QStringLiteral("Brest") + QChar(0x7F), NameProblem::ControlCharacter},
        {QStringLiteral("Brest") + QChar(0x85), NameProblem::ControlCharacter},
        {QStringLiteral("Brest") + QChar(0x9F), NameProblem::ControlCharacter},
        {QStringLiteral("Brest") + QChar(0xA0), NameProblem::None}, // no-break space: printable
        {QStringLiteral("Le\t\"Four\""), NameProblem::ControlCharacter},
        {QStringLiteral("Le \"Four\"\t"), NameProblem::ForbiddenCharacter},
        {QString(3, QChar(0x0001)), NameProblem::ControlCharacter},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkPortName(c.name), c.expected) << c.name.toStdString();
    }
    EXPECT_EQ(refusedCharacterPosition(QStringLiteral("  Port\tLouis ")), 5);
    EXPECT_EQ(refusedCharacterPosition(QStringLiteral("Port Louis")), 0);
    for (const char forbidden : std::string("\\|/:*?<>\"")) {
        EXPECT_EQ(checkPortName(QStringLiteral("Port") + QLatin1Char(forbidden)),
                  NameProblem::ForbiddenCharacter)
            << forbidden;
    }
}

// The ranges of the Z0 and amplitude boxes, in the unit shown, at their edges: the overflow marks
// and the numbers below 0 or past the largest value are out of range; other texts are left to the
// format check. The largest value is the largest the box shows as a number that a record holds:
// the record holds Z0 within 10,000 cm and amplitudes within 50,000 mm, so 54.680 fathoms (9,999.9
// cm) and 27.340 fathoms (49,999.4 mm) are in, 54.681 and 27.341 are out; in feet the box shows up
// to 99.999 (30.48 m is ">100").
TEST(PortEntryChecks, ZAndAmplitudesAreOutOfRangeInTheUnitShown) {
    struct Case {
        RangedEntry entry;
        HeightUnit unit;
        const char* text;
        bool out;
    };
    using E = RangedEntry;
    using U = HeightUnit;
    const Case cases[] = {
        {E::Z0, U::Metres, "0", false},
        {E::Z0, U::Metres, "2999", false},
        {E::Z0, U::Metres, "3000", true},
        {E::Z0, U::Metres, ">30m", true},
        {E::Z0, U::Metres, " >30m ", true},
        {E::Z0, U::Metres, "-1", true},
        {E::Z0, U::Metres, "-0", false},
        {E::Z0, U::Metres, "--", false}, // unset: the format says so
        {E::Z0, U::Metres, "12a", false},
        {E::Z0, U::Metres, "", false},
        {E::Z0, U::Feet, "00.000", false},
        {E::Z0, U::Feet, "99.999", false},
        {E::Z0, U::Feet, "100.000", true},
        {E::Z0, U::Feet, ">100", true},
        {E::Z0, U::Feet, "-00.001", true},
        {E::Z0, U::Fathoms, "54.680", false},
        {E::Z0, U::Fathoms, "54.681", true},
        {E::Z0, U::Fathoms, "99.999", true},
        {E::Z0, U::Fathoms, ">100", true},
        {E::Amplitude, U::Metres, "9999", false},
        {E::Amplitude, U::Metres, "10000", true},
        {E::Amplitude, U::Metres, ">10m", true},
        {E::Amplitude, U::Metres, "-5", true},
        {E::Amplitude, U::Feet, "99.999", false},
        {E::Amplitude, U::Feet, ">100", true},
        {E::Amplitude, U::Fathoms, "27.340", false},
        {E::Amplitude, U::Fathoms, "27.341", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isEntryOutOfRange(c.entry, c.unit, QString::fromUtf8(c.text)), c.out);
    }
}

} // namespace
} // namespace zephrune

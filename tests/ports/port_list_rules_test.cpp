// The rules below the port lists: distances to nearby ports, the filters of sources and kinds,
// the zone list's entries, the method switch's warnings and the description's wrapping.
#include "ports/port_description.h"
#include "ports/port_lists.h"
#include "ui/zone_list.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

TEST(NearbyPorts, DistancesInNauticalMiles) {
    // One degree of a great circle is 60 miles; Brest to Plymouth is 119.84 miles by the
    // haversine formula.
    EXPECT_FLOAT_EQ(nearbyDistanceMiles(0, 0, 0, -1), 60.0f);
    EXPECT_FLOAT_EQ(nearbyDistanceMiles(0, 0, 1, 0), 60.0f);
    EXPECT_NEAR(nearbyDistanceMiles(48.3833f, 4.495f, 50.3667f, 4.1333f), 119.84f, 0.01f);
    EXPECT_EQ(nearbyDistanceMiles(10, 20, 10, 20), 0.0f);
    EXPECT_EQ(nearbyDistanceMiles(45, 0, -45, 180), 10800.0f);
}

TEST(PortFilters, SourcesAndKinds) {
    PortListEntry port;
    port.database = PortDatabaseId::Wxtide32;
    port.kind = PortRecordKind::FrenchSubordinate;
    EXPECT_TRUE(passesPortFilters(port, {true, true, true}, 1));
    EXPECT_FALSE(passesPortFilters(port, {true, false, true}, 1));
    EXPECT_FALSE(passesPortFilters(port, {true, true, true}, 2));
    EXPECT_TRUE(passesPortFilters(port, {true, true, true}, 3));
    port.kind = PortRecordKind::Main;
    EXPECT_TRUE(passesPortFilters(port, {true, true, true}, 2));
    EXPECT_FALSE(passesPortFilters(port, {true, true, true}, 3));
    port.database = PortDatabaseId::Fourth;
    EXPECT_FALSE(passesPortFilters(port, {true, true, true}, 1));
    port.database = PortDatabaseId::Unknown;
    EXPECT_FALSE(passesPortFilters(port, {true, true, true}, 1));
}

TEST(ZoneListEntries, QuarterHourZonesAndTheirEntries) {
    // Entry i stands for (52 - i) / 4 hours: +13 h, 0, -0.25 h and -13 h.
    struct Case {
        double zone;
        int entry;
        const char* french;
    };
    const Case cases[] = {{13.0, 0, "+13 Heures 00 Min"},
                          {0.0, 52, "+00 Heures 00 Min"},
                          {-0.25, 53, "- 00 Heures 15 Min"},
                          {-13.0, 104, "- 13 Heures 00 Min"}};
    const QStringList texts = timeZoneListTexts(Language::French);
    for (const Case& c : cases) {
        EXPECT_EQ(zoneListEntryOfZone(c.zone), c.entry) << c.zone;
        EXPECT_EQ(zoneOfZoneListEntry(c.entry), static_cast<float>(c.zone));
        EXPECT_EQ(texts[c.entry], QString::fromLatin1(c.french));
    }
}

TEST(MethodChoice, WarningsNameThePort) {
    const QString fr = methodSwitchWarning(true, QStringLiteral("  Brest  "), Language::French);
    EXPECT_TRUE(fr.startsWith("Vous êtes sur le point de modifier la méthode calcul de la marée "
                              "pour Brest.\n\nLa méthode de calcul recommandée ici fait appel à "
                              "116 ondes élémentaires."));
    EXPECT_TRUE(fr.contains("- Vous souhaitez éditer Brest en n'utilisant"));
    const QString en = methodSwitchWarning(false, QStringLiteral("Brest"), Language::English);
    EXPECT_TRUE(en.contains("The calculation method recommended here uses 21 harmonic "
                            "constituents.\n\nChoosing another method"));
    EXPECT_TRUE(en.endsWith("- You want to edit Brest by using a larger set of harmonic "
                            "constituents."));
}

TEST(DescriptionLines, WrapUnderTheValue) {
    struct Case {
        QStringList lines;
        int columns;
        QStringList wrapped;
    };
    const Case cases[] = {
        // Lines that fit stay as they are, blanks included.
        {{"LATITUDE         :  47° 23,4' N"}, 40, {"LATITUDE         :  47° 23,4' N"}},
        // Breaks at the last blank before the limit; the rest goes under the value.
        {{"NAME : Sandy Hook, New Jersey"}, 20, {"NAME : Sandy Hook,", "       New Jersey"}},
        // A word longer than the room is cut at the limit.
        {{"NAME : Abcdefghijklmnopqrstuvwxyz"},
         16,
         {"NAME : Abcdefghi", "       jklmnopqr", "       stuvwxyz"}},
        // A label wider than half the line wraps from the margin.
        {{"A VERY LONG LABEL HERE : value text"},
         12,
         {"A VERY LONG", "LABEL HERE :", "value text"}},
        // A line without a label.
        {{"PORT PRINCIPAL OF SOME KIND"}, 14, {"PORT PRINCIPAL", "OF SOME KIND"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapDescriptionLines(c.lines, c.columns), c.wrapped)
            << qPrintable(c.lines.join("|"));
    }
}

} // namespace
} // namespace zephrune

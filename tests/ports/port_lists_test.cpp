#include "ports/port_lists.h"

#include "data/app_state.h"
#include "data/port_database.h"
#include "data/port_records.h"
#include "data/preferences.h"
#include "platform/clock.h"
#include "platform/scripted_clipboard_service.h"
#include "platform/scripted_message_service.h"
#include "ports/port_description.h"
#include "ui/scripted_services.h"
#include "ui/shell_state.h"
#include "ui/twips.h"
#include "ui/window_look.h"
#include "ui/zone_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zephrune {
namespace {

// ---- Pure parts --------------------------------------------------------------------------------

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

// The rows of a list: each item's text and port index.
std::vector<std::pair<QString, int>> rowsOf(const QListWidget& list) {
    std::vector<std::pair<QString, int>> rows;
    for (int row = 0; row < list.count(); ++row) {
        rows.emplace_back(list.item(row)->text(), list.item(row)->data(Qt::UserRole).toInt());
    }
    return rows;
}

TEST(PortItems, AFilledListHoldsThePortsAsItemsAddedOneAtATime) {
    // Equal names (also once the blanks are trimmed), names differing by case or accent only, and
    // an empty name: the reference is Qt's own placing of items added one at a time to a sorted
    // list.
    PortList ports;
    for (const char* name : {"Brest", "brest", "  Zulu ", "Brest", "\u00C1bo", "Abo", "Brest ", "",
                             "Le Conquet", "Alpha", "Zulu", "Alpha"}) {
        PortListEntry entry;
        entry.name = name;
        ports.entries.push_back(entry);
    }
    for (const std::vector<int>& indexes : {std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                                            std::vector<int>{12, 4, 1, 7}, std::vector<int>{}}) {
        for (const bool sorted : {true, false}) {
            QListWidget reference;
            reference.setSortingEnabled(sorted);
            for (const int index : indexes) {
                auto* item =
                    new QListWidgetItem(QString::fromStdString(ports.at(index).name).trimmed());
                item->setData(Qt::UserRole, index);
                reference.addItem(item);
            }
            QListWidget list;
            list.setSortingEnabled(sorted);
            fillPortItems(list, ports, indexes);
            EXPECT_EQ(rowsOf(list), rowsOf(reference)) << indexes.size() << " " << sorted;
            EXPECT_EQ(list.isSortingEnabled(), sorted);
            // An item added afterwards is placed as the list places it.
            for (QListWidget* target : {&list, &reference}) {
                auto* item = new QListWidgetItem(QStringLiteral("Brest"));
                item->setData(Qt::UserRole, 99);
                target->addItem(item);
            }
            EXPECT_EQ(rowsOf(list), rowsOf(reference));
        }
    }
}

// A list filled with `names` as ports, and a reference list of the same size, font and sorting
// filled one item at a time, where Qt measures every row: both shown and laid out.
struct ListPair {
    QListWidget reference;
    QListWidget list;
};

void fillPair(ListPair& pair, const std::vector<QString>& names, bool sorted, const QFont& font,
              QSize size) {
    PortList ports;
    std::vector<int> indexes;
    for (const QString& name : names) {
        PortListEntry entry;
        entry.name = name.toStdString();
        ports.entries.push_back(entry);
        indexes.push_back(static_cast<int>(ports.entries.size()));
    }
    for (QListWidget* target : {&pair.reference, &pair.list}) {
        target->setSortingEnabled(sorted);
        target->setFont(font);
        target->setFixedSize(size);
    }
    for (const int index : indexes) {
        auto* item = new QListWidgetItem(QString::fromStdString(ports.at(index).name).trimmed());
        item->setData(Qt::UserRole, index);
        pair.reference.addItem(item);
    }
    fillPortItems(pair.list, ports, indexes);
    for (QListWidget* target : {&pair.reference, &pair.list}) {
        target->show();
        target->doItemsLayout();
    }
}

// What a user sees of both lists is the same: their scroll ranges, every row's place and size,
// and the pictures of the list scrolled to its top left, to its right end and to its bottom.
void expectSameRows(ListPair& pair, const std::string& what) {
    QListWidget& reference = pair.reference;
    QListWidget& list = pair.list;
    ASSERT_EQ(list.count(), reference.count()) << what;
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), reference.horizontalScrollBar()->maximum())
        << what;
    EXPECT_EQ(list.verticalScrollBar()->maximum(), reference.verticalScrollBar()->maximum())
        << what;
    int differing = 0;
    for (int row = 0; row < list.count(); ++row) {
        if (list.visualItemRect(list.item(row)) != reference.visualItemRect(reference.item(row))) {
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << what;
    const std::pair<int, int> scrolls[] = {{0, 0},
                                           {reference.horizontalScrollBar()->maximum(), 0},
                                           {0, reference.verticalScrollBar()->maximum()}};
    for (const auto& [x, y] : scrolls) {
        for (QListWidget* target : {&reference, &list}) {
            target->horizontalScrollBar()->setValue(x);
            target->verticalScrollBar()->setValue(y);
        }
        EXPECT_TRUE(list.viewport()->grab().toImage() == reference.viewport()->grab().toImage())
            << what << " scrolled to " << x << " " << y;
    }
}

// A port list sizes most rows without measuring their names; the list must still look and scroll
// as a list that measures every name, whichever row holds the widest name: short and long names,
// letters drawn closer in pairs, accents, names the list's font does not hold alone (drawn in
// another font), names on two lines, an empty name, in two fonts, sorted or not.
TEST(PortItems, AFilledListShowsAndScrollsAsOneThatMeasuresEveryName) {
    const std::vector<QString> names = {
        QStringLiteral("Brest"),
        QStringLiteral("Saint-Malo"),
        QStringLiteral("Les Sables-d'Olonne (Port Olona, bassin des yachts)"),
        QStringLiteral("Wwww"),
        QStringLiteral("AVAVAVAV To Ty Yo LT P. WAVE"),
        QStringLiteral("\u00CEles Chausey, \u00E9cluse de l'\u0152uvre"),
        QStringLiteral("Abo"),
        QStringLiteral("Port-Navalo"),
        QString(),
        QStringLiteral("\u6E2F\u53E3 Hong Kong"),
        QStringLiteral("\u0398\u03B5\u03C3\u03C3\u03B1\u03BB\u03BF\u03BD\u03AF\u03BA\u03B7"),
        QStringLiteral("Cafe\u0301 de la Marine"),
        QStringLiteral("Tab\tand soft\u00ADhyphen"),
        QStringLiteral("Two\nlines"),
        QStringLiteral("Two\u2028lines"),
        QStringLiteral("Zulu"),
    };
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSizeF(12.5);
    for (const QFont& font : {QApplication::font(), serif}) {
        // A name whose letters are drawn closer in pairs, with the largest sum of the letters'
        // widths, and a wider name of a smaller sum.
        const QFontMetricsF metrics(font);
        const QString closer = QStringLiteral("AV").repeated(40);
        double closerSum = 0.0;
        for (const QChar c : closer) {
            closerSum += metrics.horizontalAdvance(c);
        }
        const QString wider(static_cast<int>(closerSum / metrics.horizontalAdvance(QChar('H'))),
                            QChar('H'));
        ASSERT_GT(metrics.horizontalAdvance(wider),
                  metrics.horizontalAdvance(closer) + 2.0 * metrics.height())
            << font.family().toStdString();
        std::vector<QString> all = names;
        all.push_back(closer);
        all.push_back(wider);
        for (const std::vector<QString>& chosen :
             {all, std::vector<QString>(names.begin(), names.begin() + 2),
              std::vector<QString>{names[9], names[0], names[2]}, std::vector<QString>{names[3]},
              std::vector<QString>{wider, closer}}) {
            for (const bool sorted : {true, false}) {
                ListPair pair;
                fillPair(pair, chosen, sorted, font, QSize(120, 90));
                expectSameRows(pair, std::to_string(chosen.size()) + (sorted ? " sorted " : " ") +
                                         font.family().toStdString());
            }
        }
    }
}

// The same with the ports the program ships, in the list's own size and type.
TEST(PortItems, TheShippedPortsShowAndScrollAsWhenEveryNameIsMeasured) {
    const auto load = LoadPortList(QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR "/Ports"));
    ASSERT_TRUE(load.ok());
    std::vector<QString> names;
    for (const PortListEntry& entry : load->list.entries) {
        names.push_back(QString::fromStdString(entry.name));
    }
    ASSERT_GT(names.size(), 5000u);
    const QFont font = windowFont();
    for (const bool sorted : {true, false}) {
        ListPair pair;
        fillPair(pair, names, sorted, font, twipsRect(0, 0, 3735, 1230).size());
        expectSameRows(pair, sorted ? "sorted" : "unsorted");
    }
}

// ---- The controls ------------------------------------------------------------------------------

// The controls of the main window that the port lists work with, by their names.
struct Panel {
    QWidget root;
    QListWidget* list1 = add<QListWidget>("List1");
    QListWidget* list2 = add<QListWidget>("List2");
    QListWidget* list3 = add<QListWidget>("List3");
    QWidget* kinds = add<QWidget>("Frame1");
    QWidget* methods = add<QWidget>("Frame2");
    QWidget* zones = add<QWidget>("Frame4");
    QComboBox* combo1 = add<QComboBox>("Combo1");
    QComboBox* combo2 = add<QComboBox>("Combo2");
    QComboBox* combo3 = add<QComboBox>("Combo3");
    QCheckBox* check1 = add<QCheckBox>("Check1");
    QCheckBox* check2 = add<QCheckBox>("Check2");
    QTextEdit* richTextBox1 = add<QTextEdit>("RichTextBox1");
    QLabel* label1 = add<QLabel>("Label1");
    QLabel* label7 = add<QLabel>("Label7");
    QWidget* picture10 = add<QWidget>("Picture10");
    QRadioButton* option[9] = {};

    template <typename T> T* add(const char* name, QWidget* parent = nullptr) {
        auto* widget = new T(parent != nullptr ? parent : &root);
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }

    explicit Panel(Language language) {
        for (int i = 1; i <= 8; ++i) {
            QWidget* frame = i <= 3 ? kinds : (i <= 5 ? methods : zones);
            option[i] = add<QRadioButton>(QStringLiteral("Option%1").arg(i).toLatin1(), frame);
        }
        for (const char* source : {"Zephrune", "Wxtide32", "Base de données personnelle"}) {
            auto* item = new QListWidgetItem(QString::fromUtf8(source), list2);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(Qt::Checked);
        }
        for (int i = 1; i <= 16; ++i) {
            combo1->addItem(QStringLiteral("Chart %1").arg(i));
        }
        combo2->addItems(timeZoneListTexts(language));
        for (int radius = 10; radius <= 240; radius += 10) {
            combo3->addItem(QString::number(radius));
        }
        combo3->setCurrentIndex(5);
        list1->setSortingEnabled(true);
        list3->setSortingEnabled(true);
        root.resize(800, 600);
        list1->setGeometry(0, 0, 300, 200);
        list3->setGeometry(400, 0, 300, 200);
        richTextBox1->setGeometry(twipsRect(120, 0, 7560, 1455)); // as in the main window
    }

    // The controls as the main window gives them to the port lists.
    PortLists::Widgets widgets() const {
        return {.chartPortList = list1,
                .sourceList = list2,
                .nearbyList = list3,
                .allKindsOption = option[1],
                .mainPortsOption = option[2],
                .subordinatePortsOption = option[3],
                .simplifiedOption = option[4],
                .extendedOption = option[5],
                .chosenZoneOption = option[6],
                .standardZoneOption = option[7],
                .universalTimeOption = option[8],
                .chartBox = combo1,
                .zoneBox = combo2,
                .radiusBox = combo3,
                .commonZoneCheck = check1,
                .computerZoneCheck = check2,
                .descriptionField = richTextBox1,
                .nearbyCountLabel = label1,
                .portCountLabel = label7,
                .methodPicture = picture10};
    }

    QStringList items(QListWidget* list) const {
        QStringList names;
        for (int i = 0; i < list->count(); ++i) {
            names << list->item(i)->text();
        }
        return names;
    }
};

// A data folder of five ports near the equator:
//   1 Alpha   main, built-in, (0, 0), constituents outside the ten: extended method, zone +1
//   2 Bravo   main, built-in, 1 degree east of Alpha (60 miles), the ten only: simplified
//   3 Charlie foreign subordinate of Bravo, Wxtide32, 1 degree north of Alpha (60 miles)
//   4 Delta   French subordinate of Bravo, own database, 2 degrees west (120 miles)
//   5 Echo    main, the fourth database, half a degree west: never listed
class PortListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_scripted.clock.setOffsetSeconds(2 * 3600);
        ASSERT_TRUE(m_dir.isValid());
        m_state.paths = DataPaths::under(m_dir.path());
        ASSERT_TRUE(QDir().mkpath(m_state.paths.portsFolder));
        const QString& ports = m_state.paths.portsFolder;

        PortData alpha;
        alpha.databaseName = "Zephrune";
        alpha.name = "Alpha";
        alpha.standardZone = 1.0f;
        alpha.constituentZone = 1.0f;
        alpha.reliability = 0;
        alpha.constituents.z0 = 350.0f;
        alpha.constituents.pairs[38] = {1500.0f, 90.0f}; // M2
        alpha.constituents.pairs[1] = {0.5f, -0.25f};    // SSa, outside the ten
        PortData bravo = alpha;
        bravo.name = "Bravo";
        bravo.longitude = -1.0f;
        bravo.constituents.pairs[1] = {};
        PortData charlie;
        charlie.databaseName = "Wxtide32";
        charlie.name = "Charlie";
        charlie.latitude = 1.0f;
        charlie.standardZone = 0.0f;
        charlie.referenceName = "Bravo";
        charlie.referenceDatabaseName = "Zephrune";
        PortData delta = charlie;
        delta.databaseName = "Base de donnée personelle";
        delta.name = "Delta";
        delta.latitude = 0.0f;
        delta.longitude = 2.0f;
        PortData echo = alpha;
        echo.databaseName = "Sievory";
        echo.name = "Echo";
        echo.longitude = 0.5f;
        ASSERT_TRUE(WritePortRecords(ports, PortRecordKind::Main, alpha).ok());
        ASSERT_TRUE(WritePortRecords(ports, PortRecordKind::Main, bravo).ok());
        ASSERT_TRUE(WritePortRecords(ports, PortRecordKind::ForeignSubordinate, charlie).ok());
        ASSERT_TRUE(WritePortRecords(ports, PortRecordKind::FrenchSubordinate, delta).ok());
        ASSERT_TRUE(WritePortRecords(ports, PortRecordKind::Main, echo).ok());
        ASSERT_TRUE(reloadPortList(m_state).ok());
        ASSERT_EQ(m_state.portList.count(), 5);
        m_state.preferences = defaultPreferences(m_state.paths);
        m_state.preferences.searchRadiusMiles = 60.0f;
        m_state.preferences.activePortIndex = 0;
    }

    void build(Language language = Language::French, PortLists::Hooks hooks = {}) {
        m_state.language = language;
        m_panel = std::make_unique<Panel>(language);
        m_lists = std::make_unique<PortLists>(m_state, m_shell, services(), m_panel->widgets(),
                                              std::move(hooks));
    }

    void activate(int index) {
        m_state.preferences.activePortIndex = static_cast<std::int16_t>(index);
        m_lists->selectStoredChart();
    }

    QString description() const { return m_panel->richTextBox1->toPlainText(); }

    QTemporaryDir m_dir;
    AppState m_state;
    ShellState m_shell;
    // The clock stands at 21 June 2026, 12:00 UTC, in a computer two hours east of Greenwich.
    ScriptedServices m_scripted;
    ScriptedMessageService& m_messages = m_scripted.messages;
    ScriptedClipboardService& m_clipboard = m_scripted.clipboard;
    FakeClock& m_clock = m_scripted.clock;

    WindowServices services() { return m_scripted.services(); }
    std::unique_ptr<Panel> m_panel;
    std::unique_ptr<PortLists> m_lists;
};

TEST_F(PortListsTest, StartUpShowsTheStoredPortWithItsDescriptionZonesAndNeighbours) {
    build();
    activate(1);
    EXPECT_EQ(m_panel->items(m_panel->list1), QStringList({"Alpha", "Bravo", "Charlie", "Delta"}));
    EXPECT_EQ(m_panel->label7->text(), QString::fromUtf8("Liste des Ports (4 références)"));
    EXPECT_EQ(m_panel->list1->currentItem()->text(), "Alpha");
    EXPECT_EQ(m_state.activePort.port.name, "Alpha");
    EXPECT_TRUE(description().startsWith("PORT SELECTIONNE : Alpha\n"
                                         "FUSEAU HORAIRE   : +01 Heures 00 Min\n"));
    EXPECT_TRUE(description().endsWith("FIABILITE : +++"));
    // The standard zone: Option7 with the list disabled at entry 48.
    EXPECT_TRUE(m_panel->option[7]->isChecked());
    EXPECT_FALSE(m_panel->combo2->isEnabled());
    EXPECT_EQ(m_panel->combo2->currentIndex(), 48);
    // Both neighbours lie exactly at the 60-mile radius; Delta (120) and Echo do not count.
    EXPECT_EQ(m_panel->items(m_panel->list3), QStringList({"Bravo", "Charlie"}));
    EXPECT_EQ(m_panel->label1->text(), "2 ports dans un rayon de ");
    EXPECT_TRUE(m_state.recalculation.dailyRecomputeNeeded);
    EXPECT_TRUE(m_state.recalculation.sillFormResetNeeded);
    EXPECT_EQ(m_messages.requests().size(), 0u);
    // The start-up selection saved the preferences.
    const auto stored = LoadPreferences(m_state.paths);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->activePortIndex, 1);
}

TEST_F(PortListsTest, AnEmptyPortListLeavesNoPort) {
    m_state.portList = {};
    build();
    activate(1);
    EXPECT_EQ(m_panel->list1->count(), 0);
    EXPECT_FALSE(m_panel->list1->isEnabled());
    EXPECT_EQ(m_panel->label7->text(), "Liste des Ports");
    EXPECT_EQ(m_state.activePortIndex(), 0);
    EXPECT_EQ(description(), noPortDescriptionText(Language::French));
    EXPECT_EQ(m_messages.requests().size(), 0u);
}

TEST_F(PortListsTest, OnlyAClickOrEnterActivatesAPort) {
    build(Language::English);
    activate(1);
    QListWidget* list1 = m_panel->list1;
    m_panel->root.show();
    list1->setFocus();
    QTest::keyClick(list1, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(list1->currentItem()->text(), "Bravo");
    EXPECT_EQ(m_state.activePortIndex(), 1) << "an arrow key must not activate";
    QTest::keyClick(list1, Qt::Key_Return);
    // The activation (which may tell that the port cannot be read) runs once the key is handled.
    EXPECT_EQ(m_state.activePortIndex(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_lists->activationPending(); }, 5000));
    EXPECT_EQ(m_state.activePortIndex(), 2);
    EXPECT_TRUE(description().startsWith("STATION SELECTED    : Bravo"));

    // A mouse click on Charlie.
    QListWidgetItem* charlie = list1->findItems("Charlie", Qt::MatchExactly).front();
    QTest::mouseClick(list1->viewport(), Qt::LeftButton, {},
                      list1->visualItemRect(charlie).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_state.activePortIndex(), 3);
    EXPECT_TRUE(description().contains("SUBORDINATED TO  : Bravo"));

    // Focusing the nearby list selects its first entry without activating it.
    m_panel->list3->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_panel->list3->currentRow(), 0);
    QTest::keyClick(m_panel->list3, Qt::Key_Down);
    EXPECT_EQ(m_state.activePortIndex(), 3);
    QTest::keyClick(m_panel->list3, Qt::Key_Enter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_lists->activationPending(); }, 5000));
    EXPECT_NE(m_state.activePortIndex(), 3);
}

// A data source ticked or cleared in the list (a click on its box, Space, Enter) lists the ports
// again and activates the port anew once the list has handled its event: what the activation
// opens (here the chart-datum window of the unlocked mode and the message of a settings file that
// cannot be written) never runs inside the list's handler.
TEST_F(PortListsTest, ADataSourceTickedActivatesThePortOnceTheListsEventIsHandled) {
    int datumWindows = 0;
    PortLists::Hooks hooks;
    hooks.readOnlyUnlocked = [] { return true; };
    hooks.showZ0Window = [&datumWindows](const ConstituentSet&) { ++datumWindows; };
    build(Language::English, std::move(hooks));
    activate(2); // Bravo, of the built-in database
    m_panel->root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_panel->root));
    // The settings file cannot be written: a folder stands in its place.
    QFile::remove(preferencesPath(m_state.paths));
    ASSERT_TRUE(QDir().mkpath(preferencesPath(m_state.paths)));
    QListWidget* sources = m_panel->list2;
    sources->setGeometry(0, 300, 300, 120);
    QListWidgetItem* wxtide = sources->item(1); // Charlie's database
    enum class Way { ClickOnTheBox, Space, Enter };
    for (const Way way : {Way::ClickOnTheBox, Way::Space, Way::Enter, Way::ClickOnTheBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        datumWindows = 0;
        m_messages.clear();
        m_state.settingsSaveFailureTold = false;
        sources->setFocus();
        sources->setCurrentItem(wxtide);
        const bool ticked = wxtide->checkState() != Qt::Checked;
        switch (way) {
        case Way::ClickOnTheBox: {
            // The box stands at the left of the row.
            const QRect row = sources->visualItemRect(wxtide);
            QTest::mouseClick(sources->viewport(), Qt::LeftButton, {},
                              QPoint(row.left() + row.height() / 2, row.center().y()));
            break;
        }
        case Way::Space:
            QTest::keyClick(sources, Qt::Key_Space);
            break;
        case Way::Enter:
            QTest::keyClick(sources, Qt::Key_Return);
            break;
        }
        ASSERT_EQ(wxtide->checkState() == Qt::Checked, ticked);
        // Nothing of the activation inside the list's event.
        EXPECT_TRUE(m_lists->activationPending());
        EXPECT_EQ(datumWindows, 0);
        EXPECT_TRUE(m_messages.requests().empty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_lists->activationPending(); }, 5000));
        EXPECT_EQ(m_state.preferences.sourceEnabled[1], ticked);
        EXPECT_EQ(m_panel->items(m_panel->list1).contains("Charlie"), ticked);
        EXPECT_EQ(m_state.activePortIndex(), 2);
        EXPECT_EQ(datumWindows, 1);
        ASSERT_EQ(m_messages.requests().size(), 1u);
        EXPECT_TRUE(m_messages.requests()[0].text.contains(QString::fromUtf8("Préférences.dat")));
    }
}

// The program destroys the port lists before the window's controls they post from: an
// activation asked for just before never runs on lists that are gone.
TEST_F(PortListsTest, AnActivationAskedForJustBeforeTheListsGoNeverRuns) {
    build(Language::English);
    activate(1);
    m_panel->root.show();
    QListWidget* list1 = m_panel->list1;
    QListWidgetItem* charlie = list1->findItems("Charlie", Qt::MatchExactly).front();
    QTest::mouseClick(list1->viewport(), Qt::LeftButton, {},
                      list1->visualItemRect(charlie).center());
    ASSERT_TRUE(m_lists->activationPending());
    m_lists.reset();
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    ASSERT_TRUE(QTest::qWaitFor([&ran] { return ran; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_state.activePortIndex(), 1);
}

TEST_F(PortListsTest, FiltersSuspendAndRestoreTheActivePort) {
    build();
    activate(1);
    // Unchecking the built-in database: Alpha is suspended, shown as no port.
    m_panel->list2->item(0)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_lists->activationPending(); }, 5000));
    EXPECT_EQ(m_panel->items(m_panel->list1), QStringList({"Charlie", "Delta"}));
    EXPECT_EQ(m_state.activePortIndex(), 1);
    EXPECT_EQ(description(), noPortDescriptionText(Language::French));
    EXPECT_FALSE(m_panel->option[4]->isChecked());
    EXPECT_FALSE(m_panel->option[5]->isChecked());
    EXPECT_FALSE(m_panel->option[7]->isEnabled());
    EXPECT_FALSE(m_panel->list3->isEnabled());
    EXPECT_EQ(m_panel->label1->text(), "0 port dans un rayon de ");
    // The computer's zone (+2 h) in the disabled zone list.
    EXPECT_EQ(m_panel->combo2->currentIndex(), 44);
    EXPECT_FALSE(m_panel->combo2->isEnabled());
    EXPECT_EQ(m_state.activePort.constituentCount, 0);
    // Checking it again brings Alpha back.
    m_panel->list2->item(0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_lists->activationPending(); }, 5000));
    EXPECT_TRUE(description().startsWith("PORT SELECTIONNE : Alpha"));
    EXPECT_TRUE(m_panel->option[5]->isChecked());

    // Main ports only, then subordinate ports only.
    m_panel->option[2]->click();
    EXPECT_EQ(m_panel->items(m_panel->list1), QStringList({"Alpha", "Bravo"}));
    EXPECT_EQ(m_panel->items(m_panel->list3), QStringList({"Bravo"}));
    m_panel->option[3]->click();
    EXPECT_EQ(m_panel->items(m_panel->list1), QStringList({"Charlie", "Delta"}));
    EXPECT_EQ(m_state.preferences.portKindFilter, 3);
    EXPECT_EQ(description(), noPortDescriptionText(Language::French));
}

TEST_F(PortListsTest, RadiusListWidensTheNearbyList) {
    build(Language::English);
    activate(1);
    m_panel->combo3->setCurrentIndex(11); // 120 miles
    EXPECT_EQ(m_state.preferences.searchRadiusMiles, 120.0f);
    EXPECT_EQ(m_panel->items(m_panel->list3), QStringList({"Bravo", "Charlie", "Delta"}));
    EXPECT_EQ(m_panel->label1->text(), "3 stations within a radius of ");
    m_panel->combo3->setCurrentIndex(4); // 50 miles
    EXPECT_TRUE(m_panel->items(m_panel->list3).isEmpty());
    EXPECT_EQ(m_panel->label1->text(), "0 station within a radius of ");
}

TEST_F(PortListsTest, APortThatCannotBeLoadedLeavesNoPortAndSaysWhy) {
    build();
    activate(2);
    ASSERT_EQ(m_state.activePort.port.name, "Bravo");
    // Alpha's record disappears from the built-in database: its record file is emptied.
    QFile file(QDir(m_state.paths.portsFolder).filePath("1Zephrune.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    m_lists->onPortListActivated(1);
    EXPECT_EQ(m_state.activePortIndex(), 0);
    EXPECT_EQ(description(), noPortDescriptionText(Language::French));
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_TRUE(m_messages.requests()[0].text.startsWith(
        QString::fromUtf8("Le port Alpha ne peut pas être chargé")));
    EXPECT_FALSE(m_panel->option[4]->isChecked());
    EXPECT_FALSE(m_panel->option[5]->isChecked());
}

TEST_F(PortListsTest, MethodFollowsThePortAndAsksBeforeASwitch) {
    build(Language::English);
    activate(1);
    // Alpha has a constituent outside the ten: extended, green, listing on the clipboard.
    EXPECT_EQ(m_state.predictionMethod, PredictionMethod::Extended);
    EXPECT_EQ(m_state.activePort.constituentCount, 116);
    EXPECT_EQ(m_lists->method().indicatorColour(), PredictionMethodControls::kExtendedColour);
    EXPECT_EQ(m_messages.requests().size(), 0u);
    ASSERT_NE(m_clipboard.lastTexts(), nullptr);
    EXPECT_TRUE(m_clipboard.lastTexts()->plain.startsWith("Zo       : 350\nASa      : 0\n"
                                                          "GSa      : 0\nASSa     : .5\n"
                                                          "GSSA     : -.25\n"));

    // The simplified method asks; Cancel keeps the extended one.
    m_messages.queue(MessageAnswer::Cancel);
    m_panel->option[4]->click();
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_TRUE(m_messages.requests()[0].text.contains("recommended here uses 116"));
    EXPECT_EQ(m_messages.requests()[0].helpTopic, 2000);
    EXPECT_EQ(m_messages.requests()[0].defaultAnswer, MessageAnswer::Cancel);
    EXPECT_TRUE(m_panel->option[5]->isChecked());
    EXPECT_EQ(m_state.predictionMethod, PredictionMethod::Extended);
    EXPECT_FALSE(m_lists->method().blinking());

    // OK switches and the indicator blinks red and pink.
    m_messages.queue(MessageAnswer::Ok);
    m_state.recalculation = {};
    m_panel->option[4]->click();
    EXPECT_EQ(m_state.predictionMethod, PredictionMethod::Simplified);
    EXPECT_TRUE(m_state.recalculation.dailyRecomputeNeeded);
    EXPECT_TRUE(m_state.recalculation.sillFormResetNeeded);
    EXPECT_TRUE(m_lists->method().blinking());
    EXPECT_EQ(m_lists->method().blinkTimer()->interval(), 500);
    m_lists->method().blinkTick();
    const QColor first = m_lists->method().indicatorColour();
    m_lists->method().blinkTick();
    EXPECT_NE(m_lists->method().indicatorColour(), first);
    EXPECT_TRUE(first == PredictionMethodControls::kBlinkRed ||
                first == PredictionMethodControls::kBlinkPink);

    // Bravo has only the ten: simplified with no question; the extended method asks.
    m_messages.clear();
    m_clipboard.clear();
    m_lists->onPortListActivated(2);
    EXPECT_EQ(m_state.predictionMethod, PredictionMethod::Simplified);
    EXPECT_EQ(m_messages.requests().size(), 0u);
    EXPECT_TRUE(m_clipboard.published().empty());
    m_messages.queue(MessageAnswer::Ok);
    m_panel->option[5]->click();
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_TRUE(m_messages.requests()[0].text.contains("recommended here uses 21"));
    EXPECT_EQ(m_state.predictionMethod, PredictionMethod::Extended);
    m_lists->method().blinkTick();
    EXPECT_EQ(m_lists->method().indicatorColour(), PredictionMethodControls::kExtendedColour);
    EXPECT_FALSE(m_lists->method().blinking());
    // The method the data call for asks nothing.
    m_lists->onPortListActivated(2);
    m_messages.clear();
    m_panel->option[4]->click();
    EXPECT_EQ(m_messages.requests().size(), 0u);
}

// A port whose zone lies beyond the list's +-13 h (Kiribati's Line Islands keep +14 h) is
// described in its own zone; the list shows its nearest entry.
TEST_F(PortListsTest, ZonesBeyondThirteenHoursAreDescribedExactly) {
    struct Case {
        const char* name;
        float zone;
        Language language;
        const char* line;
    };
    const Case cases[] = {
        {"Kiritimati", 14.0f, Language::French, "FUSEAU HORAIRE   : +14 Heures 00 Min"},
        {"Kiritimati", 14.0f, Language::English, "TIMEZONE         : +14 Hours 00 Min"},
        {"Chatham", 13.75f, Language::English, "TIMEZONE         : +13 Hours 45 Min"},
    };
    for (const Case& c : cases) {
        PortData port;
        port.databaseName = "Zephrune";
        port.name = c.name;
        port.latitude = 1.87f;
        port.longitude = 157.4f;
        port.standardZone = c.zone;
        port.constituentZone = c.zone;
        port.constituents.z0 = 100.0f;
        port.constituents.pairs[38] = {300.0f, 10.0f}; // M2
        ASSERT_TRUE(WritePortRecords(m_state.paths.portsFolder, PortRecordKind::Main, port).ok());
        ASSERT_TRUE(reloadPortList(m_state).ok());
        int index = 0;
        for (int i = 0; i <= m_state.portList.count(); ++i) {
            if (m_state.portList.isValidIndex(i) && m_state.portList.at(i).name == c.name) {
                index = i;
            }
        }
        ASSERT_NE(index, 0) << c.name;
        build(c.language);
        activate(index);
        ASSERT_EQ(m_state.activePort.port.name, c.name);
        EXPECT_TRUE(description().contains(QString::fromLatin1(c.line)))
            << qPrintable(description());
        EXPECT_EQ(m_panel->combo2->currentIndex(), 0); // the +13 h entry
    }
}

// A long port name, and a long name of the main port, wrap under their values; the type gets
// smaller until all six items show without a scroll bar, and no line runs past the box.
TEST_F(PortListsTest, LongNamesWrapAndTheSourceLineStaysInView) {
    const QString name = QStringLiteral(
        "Steelmanville, Patcong Ck., 2.5 n.mi. above ent, Great Egg Harbor Bay, New Jersey");
    const QString reference = QStringLiteral(
        "Lower Toogoodoo Creek, 2 mi. above entrance, North Edisto River, South Carolina");
    PortData main;
    main.databaseName = "Zephrune";
    main.name = reference.toStdString();
    main.latitude = 5.0f;
    main.constituents.z0 = 100.0f;
    main.constituents.pairs[38] = {300.0f, 10.0f}; // M2
    PortData port;
    port.databaseName = "Wxtide32";
    port.name = name.toStdString();
    port.latitude = 5.1f;
    port.referenceName = main.name;
    port.referenceDatabaseName = "Zephrune";
    ASSERT_TRUE(WritePortRecords(m_state.paths.portsFolder, PortRecordKind::Main, main).ok());
    ASSERT_TRUE(
        WritePortRecords(m_state.paths.portsFolder, PortRecordKind::ForeignSubordinate, port).ok());
    ASSERT_TRUE(reloadPortList(m_state).ok());
    int index = 0;
    for (int i = 0; i <= m_state.portList.count(); ++i) {
        if (m_state.portList.isValidIndex(i) && m_state.portList.at(i).name == port.name) {
            index = i;
        }
    }
    ASSERT_NE(index, 0);
    for (const Language language : {Language::French, Language::English}) {
        SCOPED_TRACE(language == Language::French ? "fr" : "en");
        build(language);
        m_panel->root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_panel->root));
        activate(index);
        ASSERT_EQ(m_state.activePort.port.name, port.name);
        QTextEdit* box = m_panel->richTextBox1;
        const QString text = description();
        const QStringList lines = text.split(u'\n');
        // The names read whole once the continuation lines are joined.
        QString joined;
        for (const QString& line : lines) {
            joined += line.trimmed() + u' ';
        }
        EXPECT_TRUE(joined.contains(name)) << qPrintable(text);
        EXPECT_TRUE(joined.contains(reference)) << qPrintable(text);
        EXPECT_TRUE(
            lines.last().contains(language == Language::French ? "FIABILITE" : "RELIABILITY"));
        // Continuation lines, if any, start under the value.
        const QString indent(language == Language::French ? 19 : 22, u' ');
        for (const QString& line : lines) {
            EXPECT_TRUE(!line.startsWith(u' ') || line.startsWith(indent)) << qPrintable(text);
        }
        EXPECT_LT(box->font().pointSizeF(), 8.0);
        const QFontMetricsF metrics(box->font());
        const qreal room = box->viewport()->width() - 2 * box->document()->documentMargin();
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), room) << qPrintable(line);
        }
        EXPECT_FALSE(box->verticalScrollBar()->isVisible());
        EXPECT_LE(box->document()->size().height(), box->viewport()->height());
        EXPECT_EQ(box->document()->lineCount(), lines.size()); // no wrapping of its own
        m_panel->root.hide();
    }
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

// In night vision the steady indicator of the extended method is a dim amber, not bright green;
// it follows a switch of the scheme.
TEST_F(PortListsTest, MethodIndicatorFollowsTheNightScheme) {
    m_state.preferences.dayNightScheme = 1.0f;
    build();
    activate(1);
    ASSERT_EQ(m_state.predictionMethod, PredictionMethod::Extended);
    const QColor night = m_lists->method().indicatorColour();
    EXPECT_EQ(night, PredictionMethodControls::kNightExtendedColour);
    EXPECT_LE(night.green(), night.red());
    EXPECT_LE(night.blue(), night.red());
    m_state.preferences.dayNightScheme = 0.0f;
    m_lists->method().applyColours();
    EXPECT_EQ(m_lists->method().indicatorColour(), PredictionMethodControls::kExtendedColour);
}

TEST_F(PortListsTest, ZoneChosenForAPortIsStoredInItsRecord) {
    build();
    activate(1);
    m_panel->option[6]->click();
    EXPECT_TRUE(m_panel->combo2->isEnabled());
    m_panel->combo2->setCurrentIndex(53); // -0.25 h
    EXPECT_EQ(m_state.activePort.port.displayZone, -0.25f);
    EXPECT_TRUE(description().contains("FUSEAU HORAIRE   : - 00 Heures 15 Min"));
    // Reopening the port shows the same zone, from its record.
    m_lists->onPortListActivated(2);
    m_lists->onPortListActivated(1);
    EXPECT_EQ(m_state.activePort.port.displayZone, -0.25f);
    EXPECT_TRUE(m_panel->option[6]->isChecked());
    EXPECT_EQ(m_panel->combo2->currentIndex(), 53);

    // Universal time and the ends of the list.
    m_panel->option[8]->click();
    EXPECT_EQ(m_state.activePort.port.displayZone, 0.0f);
    EXPECT_EQ(m_panel->combo2->currentIndex(), 52);
    m_panel->option[6]->click();
    m_panel->combo2->setCurrentIndex(0);
    EXPECT_EQ(m_state.activePort.port.displayZone, 13.0f);
    m_panel->combo2->setCurrentIndex(104);
    EXPECT_EQ(m_state.activePort.port.displayZone, -13.0f);
    EXPECT_EQ(m_panel->combo2->currentText(), "- 13 Heures 00 Min");

    // A subordinate port's zone goes into its own record.
    m_lists->onPortListActivated(3);
    EXPECT_TRUE(m_panel->option[7]->isChecked()); // standard zone 0 wins over universal time
    m_panel->option[6]->click();
    m_panel->combo2->setCurrentIndex(4); // +12 h
    m_lists->onPortListActivated(1);
    m_lists->onPortListActivated(3);
    EXPECT_EQ(m_state.activePort.port.displayZone, 12.0f);
    EXPECT_EQ(m_messages.requests().size(), 0u);
}

TEST_F(PortListsTest, StoringAZoneChangesOnlyThatRecordsZoneField) {
    const QString path = QDir(m_state.paths.portsFolder).filePath("1Zephrune.dat");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll() + QByteArray("tail", 4); // a partial record
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(before);
    file.close();

    // Bravo is the second main record: its display zone lies at 1073 + 33.
    ASSERT_TRUE(
        WritePortDisplayZone(m_state.paths.portsFolder, m_state.portList.at(2), -3.5f).ok());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    file.close();
    ASSERT_EQ(after.size(), before.size());
    const float zone = -3.5f;
    QByteArray expected = before;
    expected.replace(1073 + 33, 4, reinterpret_cast<const char*>(&zone), 4); // little-endian
    EXPECT_EQ(after, expected);

    // A port its file does not hold writes nothing, and says so (the file has a partial record at
    // its end, so the file is reported as damaged).
    PortListEntry missing = m_state.portList.at(2);
    missing.name = "Zulu";
    EXPECT_EQ(WritePortDisplayZone(m_state.paths.portsFolder, missing, 5.0f).error(),
              ErrorCode::FileDamaged);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
}

// Enter on a zone-mode box clicks it once the key is handled: the click may tell that the zone
// could not be saved.
TEST_F(PortListsTest, EnterOnAZoneModeBoxClicksItOnceTheKeyIsHandled) {
    build();
    activate(1);
    m_panel->option[6]->click();
    m_panel->combo2->setCurrentIndex(53);
    ASSERT_FALSE(m_state.preferences.keepDisplayZone);
    ASSERT_TRUE(m_panel->check1->isEnabled());
    QTest::keyClick(m_panel->check1, Qt::Key_Return);
    EXPECT_FALSE(m_panel->check1->isChecked());
    EXPECT_FALSE(m_state.preferences.keepDisplayZone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_state.preferences.keepDisplayZone; }, 5000));
    EXPECT_TRUE(m_panel->check1->isChecked());
}

TEST_F(PortListsTest, CommonDisplayZoneIsKeptAcrossARestart) {
    build();
    activate(1);
    m_panel->option[6]->click();
    m_panel->combo2->setCurrentIndex(53);
    m_panel->check1->click();
    EXPECT_TRUE(m_state.preferences.keepDisplayZone);
    EXPECT_EQ(m_state.preferences.displayZoneChoice, 1.0f);

    // A new run: the preferences are read again and another port opens in the common zone.
    AppState restarted;
    restarted.paths = m_state.paths;
    const auto stored = LoadPreferences(restarted.paths);
    ASSERT_TRUE(stored.ok());
    EXPECT_TRUE(stored->keepDisplayZone);
    EXPECT_EQ(stored->savedDisplayZone, -0.25f);
    EXPECT_EQ(stored->displayZoneChoice, 1.0f);
    restarted.preferences = stored.value();
    restarted.preferences.activePortIndex = 2;
    ASSERT_TRUE(reloadPortList(restarted).ok());
    Panel panel(Language::French);
    panel.check1->setChecked(true); // restored by the start-up from the preferences
    ShellState shell;
    PortLists lists(restarted, shell, services(), panel.widgets(), PortLists::Hooks{});
    lists.selectStoredChart();
    EXPECT_EQ(restarted.activePort.port.name, "Bravo");
    EXPECT_EQ(restarted.activePort.port.displayZone, -0.25f);
    EXPECT_EQ(panel.combo2->currentIndex(), 53);
    EXPECT_TRUE(panel.richTextBox1->toPlainText().contains("- 00 Heures 15 Min"));
}

TEST_F(PortListsTest, FollowingTheComputerZoneDisablesTheZoneControls) {
    build();
    activate(1);
    m_panel->check2->click();
    EXPECT_EQ(m_state.preferences.displayZoneChoice, 2.0f);
    EXPECT_EQ(m_state.activePort.port.displayZone, 2.0f); // the fake clock's zone
    EXPECT_EQ(m_panel->combo2->currentIndex(), 44);
    EXPECT_FALSE(m_panel->check1->isEnabled());
    EXPECT_FALSE(m_panel->option[6]->isEnabled());
    EXPECT_FALSE(m_panel->combo2->isEnabled());
    m_panel->check2->click();
    EXPECT_EQ(m_state.preferences.displayZoneChoice, 0.0f);
    EXPECT_FALSE(m_state.preferences.keepDisplayZone);
    EXPECT_TRUE(m_panel->check1->isEnabled());
}

} // namespace
} // namespace zephrune

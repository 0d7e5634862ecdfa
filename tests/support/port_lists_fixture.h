#pragma once

// The port lists over stand-ins of the main window's controls, on a data folder of five ports.
#include "data/app_state.h"
#include "data/port_database.h"
#include "data/port_records.h"
#include "data/preferences.h"
#include "platform/clock.h"
#include "platform/scripted_clipboard_service.h"
#include "platform/scripted_message_service.h"
#include "ports/port_lists.h"
#include "ui/scripted_services.h"
#include "ui/shell_state.h"
#include "ui/twips.h"
#include "ui/zone_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace zephrune::testing {

// The controls of the main window that the port lists work with, by their names.
struct Panel {
    // Members are made in the order they are declared, so root comes first: every add below puts
    // its widget under root, which therefore has to exist already, and deleting root deletes those
    // widgets.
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

    // Each widget gets a parent, root unless another is named, so the Panel alone owns it; its
    // object name is what the main window's code knows the control by.
    template <typename T> T* add(const char* name, QWidget* parent = nullptr) {
        auto* widget = new T(parent != nullptr ? parent : &root);
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }

    explicit Panel(Language language) {
        // The options are named Option1 to Option8 and stored at those indexes, so option[0] stays
        // null. Each group is placed in its own frame, because Qt makes radio buttons exclusive
        // only among siblings under the same parent: 1 to 3 for kinds, 4 and 5 for methods, 6 to 8
        // for zones.
        for (int i = 1; i <= 8; ++i) {
            QWidget* frame = i <= 3 ? kinds : (i <= 5 ? methods : zones);
            option[i] = add<QRadioButton>(QStringLiteral("Option%1").arg(i).toLatin1(), frame);
        }
        // All three sources start checked, so no port is hidden by its source until a test
        // unchecks one.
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
        // Index 5 is the sixth radius, 60, the same as the searchRadiusMiles that SetUp stores.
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

    // Returns the texts in the list's current order, which is sorted for list1 and list3.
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
    // The ports are written and read back before the preferences are set, and the test stops at
    // once if any record fails or the count is not 5.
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
        // Bravo is a copy of Alpha, so it keeps Alpha's zones and M2; clearing pair 1 leaves it
        // with the ten constituents only.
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
        // Delta is a copy of Charlie, so it keeps Bravo as its reference and zone 0.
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

    // Language is stored before the Panel is made because the Panel fills Combo2 with the zone
    // texts of that language; the Panel must also exist before PortLists, which takes its widgets.
    void build(Language language = Language::French, PortLists::Hooks hooks = {}) {
        m_state.language = language;
        m_panel = std::make_unique<Panel>(language);
        m_lists = std::make_unique<PortLists>(m_state, m_shell, services(), m_panel->widgets(),
                                              std::move(hooks));
    }

    // Needs build first, since m_lists stays null until then.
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
    // These references point into m_scripted, which is declared before them and is therefore
    // already constructed when they are bound.
    ScriptedMessageService& m_messages = m_scripted.messages;
    ScriptedClipboardService& m_clipboard = m_scripted.clipboard;
    FakeClock& m_clock = m_scripted.clock;

    WindowServices services() { return m_scripted.services(); }
    // Members are destroyed in reverse order, so m_lists goes before the panel, state and
    // temporary folder it uses, and m_dir goes last.
    std::unique_ptr<Panel> m_panel;
    std::unique_ptr<PortLists> m_lists;
};

} // namespace zephrune::testing

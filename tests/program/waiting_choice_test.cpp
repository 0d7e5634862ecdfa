// A sill height chosen in the sill calculator waits 3 s for its calculation, after which it is
// saved in the port list for the port the window shows. Whatever the main window does meanwhile
// (another port, in the same database or another; another zone or zone mode; another unit;
// another language), or when the window is closed or the program ends, the height is kept for the
// port it was chosen for, as after the wait, and written to no other port; then the window follows
// the new port. Brest is a port of the built-in database, read-only to the port forms: the sill
// height goes to the port list all the same, as after the wait.
// The sill height and style belong to the port the window shows, whatever reaches the window
// before it follows the active port, and whatever the port form does to that port meanwhile.
#include "program/program_wiring.h"

#include "app/main_window.h"
#include "app/splash_window.h"
#include "calculators/anchoring_window.h"
#include "calculators/calendar_picker.h"
#include "calculators/height_table_window.h"
#include "calculators/sill_calculator_window.h"
#include "data/app_state.h"
#include "data/data_folder.h"
#include "data/port_database.h"
#include "data/port_save.h"
#include "data/preferences.h"
#include "platform/message_service.h"
#include "ports/port_lists.h"
#include "support/case_name.h"
#include "support/sanitizer_sweep.h"
#include "support/scripted_program.h"
#include "ui/scripted_services.h"
#include "ui/window_shell.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zephrune {
namespace {
namespace waiting_choice {

// The whole program on a data folder filled from the shipped data, in French, with scripted
// services: the splash ends at once and every calendar is confirmed on the day it opens on.
// `prepare` may add to the Ports folder before the program starts.
class ProgramWithSill : public testing::ScriptedProgram {
public:
    explicit ProgramWithSill(const std::function<void(const QString& portsFolder)>& prepare = {}) {
        prepareShippedStart(QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR), Language::French);
        if (prepare) {
            prepare(state.paths.portsFolder);
        }
        start();
    }

    // The port chosen in the main window's port list, as a click does.
    void choosePort(int index) {
        installed->portLists->onPortListActivated(index);
        EXPECT_EQ(state.activePortIndex(), index);
    }

    SillCalculatorWindow* sill() const { return window->findChild<SillCalculatorWindow*>(); }

    QString shownPort() const {
        return sill()->findChild<QLabel*>(QStringLiteral("Label9"))->text();
    }

    // A height chosen in the sill list, as its text shows it ("  3.00  m").
    void chooseSillHeight(const char* text) {
        auto* heights = sill()->findChild<QComboBox*>(QStringLiteral("Combo1"));
        const int entry = heights->findText(QString::fromLatin1(text));
        ASSERT_GE(entry, 0) << text;
        heights->setCurrentIndex(entry);
    }

    // The wait of the sill window runs out, tick by tick.
    void endTheWait() {
        for (int tick = 0; tick < 3 && sill() != nullptr && timer()->isActive(); ++tick) {
            sill()->timerTick();
        }
    }

    QTimer* timer() const { return sill()->findChild<QTimer*>(QStringLiteral("Timer1")); }

    // The port list as the file holds it now.
    PortList storedPortList() const {
        AppState stored;
        stored.paths = state.paths;
        EXPECT_TRUE(reloadPortList(stored).ok());
        return stored.portList;
    }
};

enum class After { Waited, Closed, Ended };

struct Case {
    const char* what;
    // What the main window (or the user) does while the height waits.
    std::function<void(ProgramWithSill&)> act;
    After after;
    // The port the window shows once it has followed, when it stays open.
    const char* followedPort;
};

// The port of another database than Brest's that the port list shows first.
int listedPortOfAnotherDatabase(const ProgramWithSill& run, PortDatabaseId database) {
    for (int index = 1; index <= run.state.portList.count(); ++index) {
        const PortListEntry& port = run.state.portList.at(index);
        if (port.listed && port.database != database && port.database != PortDatabaseId::Unknown) {
            return index;
        }
    }
    return 0;
}

const Case kChangesWhileTheHeightWaits[] = {
    {"another port",
     [](ProgramWithSill& run) { run.choosePort(run.listedPortNamed("Le Conquet")); }, After::Waited,
     "Le Conquet"},
    {"another port, then the sill window activated",
     [](ProgramWithSill& run) {
         run.choosePort(run.listedPortNamed("Le Conquet"));
         run.sill()->activate();
     },
     After::Waited, "Le Conquet"},
    {"the sill command run again",
     [](ProgramWithSill& run) { run.window->menuEntry(QStringLiteral("Seuil"))->trigger(); },
     After::Waited, "Brest"},
    {"a port of another database",
     [](ProgramWithSill& run) {
         const int brest = run.listedPortNamed("Brest");
         const int other = listedPortOfAnotherDatabase(run, run.state.portList.at(brest).database);
         ASSERT_GT(other, 0);
         run.choosePort(other);
     },
     After::Waited, nullptr},
    {"another zone",
     [](ProgramWithSill& run) {
         auto* zones = run.window->findChild<QComboBox*>(QStringLiteral("Combo2"));
         const float before = run.state.activePort.port.displayZone;
         zones->setCurrentIndex(zones->currentIndex() + 4);
         EXPECT_NE(run.state.activePort.port.displayZone, before);
     },
     After::Waited, "Brest"},
    {"the same zone for every port",
     [](ProgramWithSill& run) {
         run.window->findChild<QCheckBox*>(QStringLiteral("Check1"))->click();
         EXPECT_TRUE(run.state.preferences.keepDisplayZone);
     },
     After::Waited, "Brest"},
    {"another unit",
     [](ProgramWithSill& run) {
         run.window->menuEntry(QStringLiteral("NonMetrique"))->trigger();
         EXPECT_EQ(run.state.preferences.heightUnitFactor, heightUnitFactor(HeightUnit::Feet));
     },
     After::Waited, "Brest"},
    {"another language",
     [](ProgramWithSill& run) {
         run.window->menuEntry(QStringLiteral("Anglais"))->trigger();
         EXPECT_TRUE(QTest::qWaitFor([&] { return run.state.language == Language::English; },
                                     testing::programTimeBoundMs(10000)));
     },
     After::Closed, nullptr},
    {"the window closed", [](ProgramWithSill& run) { run.sill()->close(); }, After::Closed,
     nullptr},
    {"no port active any more",
     [](ProgramWithSill& run) { run.window->shell().setPortActive(false); }, After::Closed,
     nullptr},
    {"the program quit",
     [](ProgramWithSill& run) {
         QSignalSpy ended(&run.window->shell(), &WindowShell::programEnded);
         run.window->menuEntry(QStringLiteral("Fin"))->trigger();
         EXPECT_TRUE(ended.wait(testing::programTimeBoundMs(10000)));
     },
     After::Ended, nullptr},
    {"the main window destroyed without the exit chain",
     [](ProgramWithSill& run) { run.destroyMainWindow(); }, After::Ended, nullptr},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

// One change per test, each on a program of its own.
class SillHeightWaitingAtAChange : public ::testing::TestWithParam<Case> {};

TEST_P(SillHeightWaitingAtAChange, ASillHeightChosenJustBeforeAChangeIsKeptForItsPort) {
    const Case& c = GetParam();
    ProgramWithSill run;
    const int brest = run.listedPortNamed("Brest");
    ASSERT_GT(brest, 0);
    ASSERT_TRUE(isReadOnlyDatabase(run.state.portList.at(brest).database));
    run.choosePort(brest);
    run.window->menuEntry(QStringLiteral("Seuil"))->trigger();
    ASSERT_NE(run.sill(), nullptr);
    ASSERT_EQ(run.shownPort(), QStringLiteral("Brest"));
    // Brest at 2.55 m, saved after the wait; then 3.00 m, which waits.
    ASSERT_NO_FATAL_FAILURE(run.chooseSillHeight("  2.55  m"));
    run.endTheWait();
    const PortList before = run.storedPortList();
    ASSERT_FLOAT_EQ(before.at(brest).sillHeight, 2.55f);
    ASSERT_NO_FATAL_FAILURE(run.chooseSillHeight("  3.00  m"));
    const float chosen = run.sill()->sillHeight();
    ASSERT_FLOAT_EQ(chosen, 3.0f);
    ASSERT_TRUE(run.timer()->isActive());

    ASSERT_NO_FATAL_FAILURE(c.act(run));
    const QPointer<SillCalculatorWindow> sill = run.window ? run.sill() : nullptr;
    if (c.after == After::Waited) {
        ASSERT_NE(sill, nullptr);
        run.endTheWait();
        EXPECT_FALSE(run.timer()->isActive());
        // The window follows the active port, with the height stored for it.
        const int active = run.state.activePortIndex();
        const QString followed = c.followedPort != nullptr
                                     ? QString::fromLatin1(c.followedPort)
                                     : QString::fromStdString(run.state.portList.at(active).name);
        EXPECT_EQ(run.shownPort(), followed);
        EXPECT_TRUE(sill->findChild<QListWidget*>(QStringLiteral("List1"))->isEnabled());
        if (active != brest) {
            EXPECT_EQ(sill->sillHeight(), before.at(active).sillHeight);
        } else {
            EXPECT_FLOAT_EQ(sill->sillHeight(), chosen);
        }
    } else if (c.after == After::Closed && run.window) {
        // The window goes with its close (deleted once the events are handled).
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return sill == nullptr; }, testing::programTimeBoundMs(5000)));
    }

    // Brest has the height chosen for it; no other port's sill changed.
    const PortList after = run.storedPortList();
    ASSERT_EQ(after.count(), before.count());
    EXPECT_FLOAT_EQ(after.at(brest).sillHeight, chosen);
    for (int index = 1; index <= after.count(); ++index) {
        if (index != brest) {
            EXPECT_EQ(after.at(index).sillHeight, before.at(index).sillHeight)
                << after.at(index).name;
            EXPECT_EQ(after.at(index).sillStyle, before.at(index).sillStyle)
                << after.at(index).name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WaitingChoiceTest, SillHeightWaitingAtAChange,
                         ::testing::ValuesIn(kChangesWhileTheHeightWaits),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return testing::caseName(info.param.what);
                         });

// The anchoring calculator saves a new duration, and the water-height table a new duration of
// its table, once the input has been still for their wait: the window closed, a language switch
// or the program's end while the change waits saves it all the same.
TEST(WaitingChoiceTest, ADurationChosenJustBeforeTheWindowGoesIsSaved) {
    struct Window {
        const char* what;
        const char* command;
        std::function<void(ProgramWithSill&)> choose;
        std::function<int(const PreferencesState&)> stored;
        int chosen;
    };
    const Window windows[] = {
        {"anchoring", "Mouillage",
         [](ProgramWithSill& run) { run.window->findChild<AnchoringWindow*>()->chooseDays(5); },
         [](const PreferencesState& saved) { return int(saved.anchoringDays); }, 5},
        {"water height", "HauteurALHeure",
         [](ProgramWithSill& run) {
             run.window->findChild<HeightTableWindow*>()
                 ->findChild<QScrollBar*>(QStringLiteral("HScroll1"))
                 ->setValue(48);
         },
         [](const PreferencesState& saved) { return int(saved.heightTableHours); }, 48},
    };
    struct Ending {
        const char* what;
        std::function<void(ProgramWithSill&, QWidget*)> act;
    };
    const Ending endings[] = {
        {"the window closed", [](ProgramWithSill&, QWidget* window) { window->close(); }},
        {"the program quit",
         [](ProgramWithSill& run, QWidget*) {
             QSignalSpy ended(&run.window->shell(), &WindowShell::programEnded);
             run.window->menuEntry(QStringLiteral("Fin"))->trigger();
             EXPECT_TRUE(ended.wait(testing::programTimeBoundMs(10000)));
         }},
        {"the main window destroyed without the exit chain",
         [](ProgramWithSill& run, QWidget*) { run.destroyMainWindow(); }},
    };
    for (const Window& w : windows) {
        for (const Ending& e : endings) {
            SCOPED_TRACE(std::string(w.what) + ", " + e.what);
            ProgramWithSill run;
            run.choosePort(run.listedPortNamed("Brest"));
            run.window->menuEntry(QString::fromLatin1(w.command))->trigger();
            QWidget* window = run.window->findChild<QWidget*>(
                w.command == std::string("Mouillage") ? QStringLiteral("CalculMouillage")
                                                      : QStringLiteral("HauteurParHeure"));
            ASSERT_NE(window, nullptr);
            const Outcome<PreferencesState> before = LoadPreferences(run.state.paths);
            ASSERT_TRUE(before);
            ASSERT_NE(w.stored(*before), w.chosen);
            w.choose(run);
            auto* timer = window->findChild<QTimer*>(QStringLiteral("Timer1"));
            ASSERT_TRUE(timer->isActive());
            ASSERT_NO_FATAL_FAILURE(e.act(run, window));
            const Outcome<PreferencesState> after = LoadPreferences(run.state.paths);
            ASSERT_TRUE(after);
            EXPECT_EQ(w.stored(*after), w.chosen);
        }
    }
}

// A port of the user's own database named `name`, with Brest's constants, written into the Ports
// folder as the port form writes a port (a sill of 0 m, the sill texts). Another "Brest" may come
// so, as an imported directory may bring it.
void addOwnPort(const QString& portsFolder, const char* name) {
    const Outcome<PortListLoad> load = LoadPortList(portsFolder);
    ASSERT_TRUE(load.ok());
    const int brest = indexOfPort(load->list, {"Brest", PortDatabaseId::BuiltIn});
    ASSERT_GT(brest, 0);
    const Outcome<LoadedPort> loaded = LoadActivePort(portsFolder, load->list.at(brest));
    ASSERT_TRUE(loaded.ok());
    PortData port = loaded->port;
    port.name = name;
    port.databaseName = std::string(databaseName(PortDatabaseId::Own));
    port.referenceName = port.name;
    port.referenceDatabaseName = port.databaseName;
    ASSERT_TRUE(WritePortRecords(portsFolder, PortRecordKind::Main, port).ok()) << name;
}

// A wheel notch over `widget` (positive: away from the user), as the window under the pointer
// gets it, active or not.
void turnWheel(QWidget* widget, int notches) {
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// A click on entry `entry` of the list that `box` opens.
void clickEntry(QComboBox* box, int entry) {
    box->showPopup();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QPoint at = view->visualRect(view->model()->index(entry, 0)).center();
    QTest::mouseMove(view->viewport(), at);
    view->setCurrentIndex(view->model()->index(entry, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

template <typename Control> Control* control(ProgramWithSill& run, const char* name) {
    auto* found = run.sill()->findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A value that belongs to a port (the sill height, the result style) is written for the port the
// sill window shows, and for no other, whatever reaches the window while the main window is the
// active one: the wheel over one of its controls (the window under the pointer gets the wheel,
// active or not), a key, a click, the end of its wait; before it has followed the port the main
// window made active since, and once it has. Brest shows, its sill at 2.55 m; the main window then
// makes active another port: Le Conquet (of the same database, 0.00 m), or a port of the same name
// in another database (a user's "Brest"). Once the window follows, the active port shows its own
// sill, kept.
struct Situation {
    const char* what;
    PortKey shown;
    PortKey active;
};

void PrintTo(const Situation& situation, std::ostream* out) {
    *out << situation.what;
}

class PortValueTest : public ::testing::TestWithParam<Situation> {};

TEST_P(PortValueTest, AValueIsWrittenOnlyForThePortTheWindowShows) {
    const Situation& situation = GetParam();
    enum class Changes { Style, Height, Nothing };
    struct Reach {
        const char* what;
        // What changes a value (or nothing), then what finishes: the wait ends afterwards.
        std::function<void(ProgramWithSill&)> choose;
        std::function<void(ProgramWithSill&)> finish;
        Changes changes;
    };
    const auto nothing = [](ProgramWithSill&) {};
    const auto click = [](const char* button) {
        return [button](ProgramWithSill& run) { control<QPushButton>(run, button)->click(); };
    };
    const Reach reaches[] = {
        {"the style list turned by the wheel",
         [](ProgramWithSill& run) { turnWheel(control<QComboBox>(run, "Combo2"), 1); }, nothing,
         Changes::Style},
        {"the style list by the arrow key",
         [](ProgramWithSill& run) {
             QTest::keyClick(control<QComboBox>(run, "Combo2"), Qt::Key_Up);
         },
         nothing, Changes::Style},
        {"the style list by a click on its entry",
         [](ProgramWithSill& run) { clickEntry(control<QComboBox>(run, "Combo2"), 0); }, nothing,
         Changes::Style},
        {"the height list turned by the wheel, then the wait",
         [](ProgramWithSill& run) { turnWheel(control<QComboBox>(run, "Combo1"), 3); }, nothing,
         Changes::Height},
        {"the height list by the arrow key, then the wait",
         [](ProgramWithSill& run) {
             QTest::keyClick(control<QComboBox>(run, "Combo1"), Qt::Key_Up);
         },
         nothing, Changes::Height},
        {"the height list turned by the wheel, then Enter",
         [](ProgramWithSill& run) { turnWheel(control<QComboBox>(run, "Combo1"), 3); },
         [](ProgramWithSill& run) {
             QTest::keyClick(control<QComboBox>(run, "Combo1"), Qt::Key_Return);
             QCoreApplication::processEvents(); // the calculation runs once the key is handled
         },
         Changes::Height},
        {"the height list turned by the wheel, then Export",
         [](ProgramWithSill& run) { turnWheel(control<QComboBox>(run, "Combo1"), 3); },
         click("Command3"), Changes::Height},
        {"the scroll bar turned by the wheel, then the wait",
         [](ProgramWithSill& run) { turnWheel(control<QScrollBar>(run, "VScroll1"), 2); }, nothing,
         Changes::Height},
        {"a click on the scroll bar, then the wait",
         [](ProgramWithSill& run) {
             auto* bar = control<QScrollBar>(run, "VScroll1");
             QTest::mouseClick(bar, Qt::LeftButton, {},
                               QPoint(bar->width() / 2, bar->height() / 4));
         },
         nothing, Changes::Height},
        {"Other date", nothing, click("Command1"), Changes::Nothing},
        {"Change (the end date)", nothing, click("Command2"), Changes::Nothing},
    };
    for (const Reach& reach : reaches) {
        SCOPED_TRACE(reach.what);
        ProgramWithSill run([](const QString& portsFolder) { addOwnPort(portsFolder, "Brest"); });
        const auto indexOf = [&run](const PortKey& key) {
            return indexOfPort(run.state.portList, key);
        };
        ASSERT_GT(indexOf(situation.shown), 0);
        ASSERT_GT(indexOf(situation.active), 0);
        run.choosePort(indexOf(situation.shown));
        run.window->menuEntry(QStringLiteral("Seuil"))->trigger();
        ASSERT_NE(run.sill(), nullptr);
        ASSERT_NO_FATAL_FAILURE(run.chooseSillHeight("  2.55  m"));
        run.endTheWait();
        ASSERT_FLOAT_EQ(run.storedPortList().at(indexOf(situation.shown)).sillHeight, 2.55f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(run.sill()));
        run.choosePort(indexOf(situation.active));
        // Before the window follows the active port, then once it has followed it: the main
        // window is active both times.
        for (const bool followed : {false, true}) {
            SCOPED_TRACE(followed ? "followed" : "not yet followed");
            const PortKey& shownPort = followed ? situation.active : situation.shown;
            if (followed) {
                run.sill()->activate();
                EXPECT_EQ(run.sill()->sillHeight(),
                          run.storedPortList().at(indexOf(shownPort)).sillHeight);
                // A sill with room to move both ways.
                ASSERT_NO_FATAL_FAILURE(run.chooseSillHeight("  1.00  m"));
                run.endTheWait();
            }
            run.window->activateWindow();
            ASSERT_TRUE(QTest::qWaitFor(
                [&run] { return QApplication::activeWindow() == run.window.get(); }));
            ASSERT_FALSE(run.sill()->isActiveWindow());
            const PortList before = run.storedPortList();
            const float heightBefore = run.sill()->sillHeight();
            const SillResultStyle styleBefore = run.sill()->style();

            ASSERT_NO_FATAL_FAILURE(reach.choose(run));
            // The values the window shows now, for the port it shows: each control changed its
            // own.
            const float height = run.sill()->sillHeight();
            const SillResultStyle style = run.sill()->style();
            EXPECT_EQ(style != styleBefore, reach.changes == Changes::Style);
            EXPECT_EQ(height != heightBefore, reach.changes == Changes::Height);
            ASSERT_NO_FATAL_FAILURE(reach.finish(run));
            run.endTheWait();

            const PortList after = run.storedPortList();
            ASSERT_EQ(after.count(), before.count());
            const int shown = indexOfPort(after, shownPort);
            EXPECT_FLOAT_EQ(after.at(shown).sillHeight, height);
            EXPECT_EQ(after.at(shown).sillStyle, storedSillResultStyle(style));
            for (int index = 1; index <= after.count(); ++index) {
                if (index != shown) {
                    EXPECT_EQ(after.at(index).sillHeight, before.at(index).sillHeight)
                        << after.at(index).name;
                    EXPECT_EQ(after.at(index).sillStyle, before.at(index).sillStyle)
                        << after.at(index).name;
                }
            }
            // The program holds what the file holds.
            for (const PortKey& port : {situation.shown, situation.active}) {
                EXPECT_EQ(run.state.portList.at(indexOf(port)).sillHeight,
                          after.at(indexOfPort(after, port)).sillHeight);
                EXPECT_EQ(run.state.portList.at(indexOf(port)).sillStyle,
                          after.at(indexOfPort(after, port)).sillStyle);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WaitingChoiceTest, PortValueTest,
                         ::testing::Values(Situation{"LeConquetMadeActive",
                                                     {"Brest", PortDatabaseId::BuiltIn},
                                                     {"Le Conquet", PortDatabaseId::BuiltIn}},
                                           Situation{"TheUsersBrestMadeActive",
                                                     {"Brest", PortDatabaseId::BuiltIn},
                                                     {"Brest", PortDatabaseId::Own}},
                                           Situation{"TheUsersBrestShownTheBuiltInBrestMadeActive",
                                                     {"Brest", PortDatabaseId::Own},
                                                     {"Brest", PortDatabaseId::BuiltIn}}),
                         [](const ::testing::TestParamInfo<Situation>& info) {
                             return std::string(info.param.what);
                         });

// The port form run from the main window's "Edit a station" on the port `name`: `work` does what
// the user does in the form, then the form is saved or the port deleted as `button` says
// (Command1 save, Command3 delete, Command4 save a copy), every question answered yes.
void editPort(ProgramWithSill& run, const char* name, const char* newName, const char* button) {
    const auto script = run.scripted.runDialog;
    bool edited = false;
    run.scripted.runDialog = [&](QDialog& dialog) {
        if (dialog.objectName() != QStringLiteral("EditionPort")) {
            return script(dialog);
        }
        auto* ports = dialog.findChild<QComboBox*>(QStringLiteral("Combo10"));
        const int entry = ports->findText(QString::fromUtf8(name));
        EXPECT_GE(entry, 0) << name;
        ports->setCurrentIndex(entry);
        emit ports->activated(entry);
        auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("Text44"));
        if (newName != nullptr) {
            nameBox->setText(QString::fromUtf8(newName));
        }
        emit nameBox->textEdited(nameBox->text());
        run.scripted.messages.queue(MessageAnswer::Ok);
        dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        edited = true;
        return dialog.result();
    };
    run.window->menuEntry(QStringLiteral("DescriptionPort"))->trigger();
    run.scripted.runDialog = script;
    EXPECT_TRUE(edited);
}

// A sill height chosen for a user's port waits 3 s for its calculation. Meanwhile the port form
// renames the port, deletes it, gives its name to another port, or saves another port (the list is
// read again and the ports move): the height is saved for the port it was chosen for under its
// new name, wherever it now stands; for no port once that port is gone, though another now bears
// its name; and nothing else of the list changes.
struct ListChange {
    const char* what;
    std::function<void(ProgramWithSill&)> act;
    const char* holder; // the port that gets the height; nothing: no port
};

const ListChange kListChangesWhileTheHeightWaits[] = {
    {"renamed",
     [](ProgramWithSill& run) { editPort(run, "Mon Port", "Mon Port Nord", "Command1"); },
     "Mon Port Nord"},
    {"renamed twice",
     [](ProgramWithSill& run) {
         editPort(run, "Mon Port", "Mon Port Nord", "Command1");
         editPort(run, "Mon Port Nord", "Mon Port Sud", "Command1");
     },
     "Mon Port Sud"},
    {"renamed, its old name then given to a copy of another port",
     [](ProgramWithSill& run) {
         editPort(run, "Mon Port", "Mon Port Nord", "Command1");
         editPort(run, "Mon Autre Port", "Mon Port", "Command4");
     },
     "Mon Port Nord"},
    {"another port saved: the list read again, the port one place up",
     [](ProgramWithSill& run) { editPort(run, "Mon Autre Port", nullptr, "Command1"); },
     "Mon Port"},
    {"deleted while another port is active",
     [](ProgramWithSill& run) {
         run.choosePort(run.listedPortNamed("Mon Autre Port"));
         editPort(run, "Mon Port", nullptr, "Command3");
     },
     nullptr},
    {"deleted, its name then given to a copy of another port",
     [](ProgramWithSill& run) {
         run.choosePort(run.listedPortNamed("Mon Autre Port"));
         editPort(run, "Mon Port", nullptr, "Command3");
         editPort(run, "Mon Autre Port", "Mon Port", "Command4");
     },
     nullptr},
};

void PrintTo(const ListChange& c, std::ostream* out) {
    *out << c.what;
}

// One change of the list per test, each on a program of its own.
class SillHeightWaitingAtAListChange : public ::testing::TestWithParam<ListChange> {};

TEST_P(SillHeightWaitingAtAListChange, AWaitingSillHeightFollowsItsPortThroughTheChangesOfTheList) {
    const ListChange& c = GetParam();
    ProgramWithSill run([](const QString& portsFolder) {
        addOwnPort(portsFolder, "Mon Autre Port");
        addOwnPort(portsFolder, "Mon Port");
    });
    const int port = run.listedPortNamed("Mon Port");
    ASSERT_GT(port, 0);
    run.choosePort(port);
    run.window->menuEntry(QStringLiteral("Seuil"))->trigger();
    ASSERT_NE(run.sill(), nullptr);
    ASSERT_NO_FATAL_FAILURE(run.chooseSillHeight("  2.55  m"));
    run.endTheWait();
    ASSERT_NO_FATAL_FAILURE(run.chooseSillHeight("  3.00  m"));
    ASSERT_TRUE(run.timer()->isActive());

    ASSERT_NO_FATAL_FAILURE(c.act(run));
    const PortList changed = run.storedPortList();
    ASSERT_NE(run.sill(), nullptr);
    ASSERT_TRUE(run.timer()->isActive());
    run.endTheWait();

    PortList expected = changed;
    if (c.holder != nullptr) {
        const int holder = indexOfPort(expected, {c.holder, PortDatabaseId::Own});
        ASSERT_GT(holder, 0);
        expected.at(holder).sillHeight = 3.0f;
        EXPECT_EQ(run.state.portList.at(holder).sillHeight, 3.0f);
    }
    EXPECT_EQ(run.storedPortList().entries, expected.entries);
    // The window follows the active port, with the sill stored for it.
    const PortListEntry& active = run.state.portList.at(run.state.activePortIndex());
    EXPECT_EQ(run.shownPort(), QString::fromStdString(active.name));
    EXPECT_EQ(run.sill()->sillHeight(), active.sillHeight);
}

INSTANTIATE_TEST_SUITE_P(WaitingChoiceTest, SillHeightWaitingAtAListChange,
                         ::testing::ValuesIn(kListChangesWhileTheHeightWaits),
                         [](const ::testing::TestParamInfo<ListChange>& info) {
                             return testing::caseName(info.param.what);
                         });

} // namespace waiting_choice
} // namespace
} // namespace zephrune

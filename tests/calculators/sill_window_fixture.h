#pragma once

// The sill calculator window on a test port, as its tests share it: a port list of two ports on
// disk ("Autre", then the test port, active), a calendar that confirms the date a test asks for,
// and the window opened on a one-day period.
#include "calculators/calendar_picker.h"
#include "calculators/sill_calculator_window.h"
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/port_database.h"
#include "data/port_records.h"
#include "support/calendar_answer.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "ui/scripted_services.h"

#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zephrune {

class SillWindowTest : public ::testing::Test {
protected:
    SillWindowTest() {
        state.paths = DataPaths::under(folder.path());
        QDir().mkpath(state.paths.portsFolder);
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
        applyUserColours(state.colours, state.preferences);
        state.preferences.toolTipsOn = true;
        testing::useTestPort(state, testing::TestPortKind::M2Only);
        // The port list on disk: another port, then the test port.
        writeList(testing::sillPortListBytes());
        PortListEntry other = state.portList.entries.front();
        other.name = "Autre";
        state.portList.entries.insert(state.portList.entries.begin(), other);
        state.preferences.activePortIndex = 2;
        // Calendars confirm the date the test asks for.
        scripted.runDialog = [this](QDialog& dialog) {
            if (auto* calendar = qobject_cast<CalendarPicker*>(&dialog)) {
                if (chosenDate == 0.0) {
                    return int(QDialog::Rejected);
                }
                return testing::confirmCalendarOn(*calendar, chosenDate);
            }
            return dialog.exec();
        };
    }

    void writeList(const std::string& bytes) {
        QFile file(portListPath(state.paths.portsFolder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    QByteArray readList() {
        QFile file(portListPath(state.paths.portsFolder));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // The two ports of the list in memory, "Autre" then the test port, active, in metres.
    void useTwoPorts() {
        testing::useTestPort(state, testing::TestPortKind::M2Only);
        PortListEntry other = state.portList.entries.front();
        other.name = "Autre";
        state.portList.entries.insert(state.portList.entries.begin(), other);
        state.preferences.activePortIndex = 2;
        state.preferences.heightUnitFactor = 1.0f;
    }

    // The window on a one-day period from `day`, calculated.
    SillCalculatorWindow& open(double day) {
        calendar =
            std::make_unique<CalendarPicker>(state, CalendarPickerKind::Seuil, scripted.services());
        window = std::make_unique<SillCalculatorWindow>(state, scripted.services());
        window->setCalendar(calendar.get());
        window->startPeriod(day);
        window->show();
        window->activate();
        return *window;
    }

    // The window on 21 June 2026 with its heights in `unit` (metres a unit), the test port's sill
    // at 0 m.
    SillCalculatorWindow& openInUnit(float unit) {
        state.portList.entries[1].sillHeight = 0.0f;
        state.preferences.heightUnitFactor = unit;
        return open(testing::midnightOfDate(2026, 6, 21));
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    double chosenDate = 0.0;
    std::unique_ptr<CalendarPicker> calendar;
    std::unique_ptr<SillCalculatorWindow> window;
};

} // namespace zephrune

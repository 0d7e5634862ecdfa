#pragma once

// The whole program composed on the real main window as `installProgram` composes it for the
// executable, with the scripted services and devices: a temporary data folder, the scripted
// message service, clock and dialogs, a recording printer and a printer set-up that both know one
// printer "PDF", and an echo sounder whose serial ports are scripted. The test chooses what the
// data folder holds, how dialogs are answered (`scripted.runDialog`) and what the serial ports
// send (`makeSerialPort`) before it composes; a derived fixture may hand the windows other
// services (`windowServices`).
#include "app/main_window.h"
#include "app/splash_window.h"
#include "calculators/calendar_picker.h"
#include "data/app_state.h"
#include "data/data_folder.h"
#include "data/preferences.h"
#include "data/sounder_settings.h"
#include "observations/sounder_link.h"
#include "platform/nested_loops.h"
#include "platform/printer_setup.h"
#include "platform/recording_printer_backend.h"
#include "platform/serial_port.h"
#include "program/program_wiring.h"
#include "support/process_look.h"
#include "ui/scripted_services.h"

#include <QDateTime>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zephrune::testing {

class ScriptedProgram {
public:
    ScriptedProgram() {
        // A new program: no end has begun, from the filling of its data folder on (a program
        // ended before it in this process leaves its end behind until a main window is made).
        forgetProgramEnd();
        EXPECT_TRUE(folder.isValid());
        printer.setPrinters({QStringLiteral("PDF")}, QStringLiteral("PDF"));
        printers.printers = {QStringLiteral("PDF")};
    }
    ScriptedProgram(const ScriptedProgram&) = delete;
    ScriptedProgram& operator=(const ScriptedProgram&) = delete;
    virtual ~ScriptedProgram() { destroyMainWindow(); }

    ProgramDevices devices() {
        return {printer, printers, sounder, [this] { return makeSerialPort(); },
                [] { return QStringList(); }};
    }

    // The services the windows are given: the scripted ones.
    virtual WindowServices windowServices() { return scripted.services(); }

    // A new main window on `state` with every area installed on it (the one before goes first).
    MainWindow& compose() {
        destroyMainWindow();
        window = std::make_unique<MainWindow>(state, windowServices());
        installed = std::make_unique<InstalledProgram>(
            installProgram(*window, state, windowServices(), devices()));
        return *window;
    }

    // compose(), then the start as the executable makes it: the load step (the splash, answered
    // by `scripted.runDialog`), the window shown and activated.
    MainWindow& start() {
        compose();
        window->runLoadStep();
        window->show();
        window->activate();
        return *window;
    }

    // The data folder (`data`, or the fixture's own when empty) filled from the shipped data in
    // `shippedData`, the language `language` stored, the clock at 14 December 2026, 14:00 UTC, and
    // dialogs answered by going on: the program as a user finds it, ready for start().
    void prepareShippedStart(const QString& shippedData, Language language, QString data = {}) {
        if (data.isEmpty()) {
            data = folder.path();
        }
        const FillReport fill = fillDataFolder(data, shippedData);
        EXPECT_TRUE(fill.error.isEmpty()) << fill.error.toStdString();
        state.paths = DataPaths::under(data);
        EXPECT_TRUE(SaveLanguage(state.paths, language).ok());
        scripted.clock.setUtc(QDateTime(QDate(2026, 12, 14), QTime(14, 0), Qt::UTC));
        answerDialogsByGoingOn();
    }

    // Dialogs answered as by a user who goes on: the splash ends, a calendar confirms the date it
    // shows, any other dialog is cancelled.
    void answerDialogsByGoingOn() {
        scripted.runDialog = [](QDialog& dialog) {
            if (auto* splash = qobject_cast<SplashWindow*>(&dialog)) {
                splash->show();
                splash->finish();
            } else if (qobject_cast<CalendarPicker*>(&dialog) != nullptr) {
                dialog.show();
                dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
            } else {
                dialog.reject();
            }
            return dialog.result();
        };
    }

    // The first port of the list named `name` that the port list shows; 0 when there is none.
    int listedPortNamed(const char* name) const {
        for (int index = 1; index <= state.portList.count(); ++index) {
            const PortListEntry& port = state.portList.at(index);
            if (port.listed && port.name == name) {
                return index;
            }
        }
        return 0;
    }

    // The installed areas go, then the main window, as at the program's end.
    void destroyMainWindow() {
        installed.reset();
        window.reset();
    }

    // A start at night or the night switch paints the whole application: its look is given back
    // after the window.
    ProcessLookKept look;
    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    RecordingPrinterBackend printer;
    ScriptedPrinterSetup printers;
    // The serial ports the echo sounder and its display open: silent scripted ones.
    SounderLink::PortMaker makeSerialPort = [] { return std::make_unique<ScriptedSerialPort>(); };
    SounderLink sounder{SounderSettingsPaths::in(folder.path()),
                        [this] { return makeSerialPort(); }};
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<InstalledProgram> installed;
};

} // namespace zephrune::testing

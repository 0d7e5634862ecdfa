#pragma once

// Every window and dialog of the program, each made by one case on a fixture of test data (the
// test port M2Only, the default preferences, a scripted clock on 21 June 2026): the window tests
// show each in both languages, and the window dump (window_dump.cpp) writes down what each shows.

#include "app/password_windows.h"
#include "data/app_state.h"
#include "observations/sounder_link.h"
#include "platform/depth_source.h"
#include "platform/printer_setup.h"
#include "platform/recording_printer_backend.h"
#include "print_setup/print_setup_context.h"
#include "support/shown_path_folder.h"
#include "tables/annual_print_state.h"
#include "ui/scripted_services.h"
#include "ui/shell_state.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace zephrune::testing {

// 21 June 2026, 12:00 UTC: the scripted clock's day.
inline constexpr double kWindowCaseDay = 2461213.0;

// The records and services the windows are made on, in a temporary data folder, whose path (25
// characters, which the windows' path fields show whole) is the same on every machine. The colour
// table holds the day scheme (`dayNightScheme` 0) or the night scheme (1) with the user's colours.
class WindowCaseFixture {
public:
    explicit WindowCaseFixture(float dayNightScheme = 0.0f);

    PrintSetupContext printContext();
    PasswordWindowServices passwordServices();

    ShownPathFolder folder;
    AppState state;
    ScriptedServices scripted;
    ScriptedDepthSource sounder;
    ScriptedPrinterSetup printers;
    ShellState shell;
    SounderLink sounderLink{SounderSettingsPaths::in(folder.path()),
                            [] { return std::make_unique<ScriptedSerialPort>(); }};
    bool accessGranted = false;
    RecordingPrinterBackend printer;
    AnnualPrintState annualRun;
};

struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(WindowCaseFixture&)> make;
};

// One case a window.
const std::vector<WindowCase>& windowCases();

// The windows that one class makes in several kinds, one case per kind; the window names itself.
std::vector<WindowCase> kindCases();

// Both lists, the windows first.
std::vector<WindowCase> allWindowCases();

} // namespace zephrune::testing

/*
 * Builds the catalogue of window cases, each a name and a factory that makes one window or dialog
 * from a WindowCaseFixture. The fixture keeps a temporary folder, the program state set up in it,
 * scripted services, a printer list and a sounder, and each factory reads and changes that shared
 * state before constructing its window. Every factory is wrapped so that forgetProgramEnd runs
 * first. windowCases builds its one-of-a-kind windows once and keeps them; kindCases rebuilds, on
 * every call, the windows made once per kind, choice or variant. allWindowCases joins the two
 * lists, single windows first.
 */
#include "windows/window_cases.h"

#include "app/chart_control_window.h"
#include "app/chart_view.h"
#include "app/colour_window.h"
#include "app/language_window.h"
#include "app/main_window.h"
#include "app/password_windows.h"
#include "app/splash_window.h"
#include "app/unexpected_error_window.h"
#include "calculators/anchoring_window.h"
#include "calculators/calendar_picker.h"
#include "calculators/clipboard_format_window.h"
#include "calculators/clock_picker.h"
#include "calculators/daily_graph_window.h"
#include "calculators/export_options_dialogs.h"
#include "calculators/height_table_window.h"
#include "calculators/sill_calculator_window.h"
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/port_save.h"
#include "data/preferences.h"
#include "data/sounder_settings.h"
#include "observations/analysis_window.h"
#include "observations/new_station_window.h"
#include "observations/recording_window.h"
#include "observations/sounder_display.h"
#include "observations/sounder_link.h"
#include "observations/sounder_offset_dialog.h"
#include "observations/tide_gauge_folder_window.h"
#include "platform/depth_source.h"
#include "platform/help_topics.h"
#include "platform/help_window.h"
#include "platform/nested_loops.h"
#include "platform/printer_setup.h"
#include "platform/qt_help_service.h"
#include "platform/recording_printer_backend.h"
#include "ports/attached_ports_dialog.h"
#include "ports/datum_window.h"
#include "ports/export_window.h"
#include "ports/import_window.h"
#include "ports/name_check_window.h"
#include "ports/new_folder_window.h"
#include "ports/port_form.h"
#include "print_setup/margins_dialog.h"
#include "print_setup/printer_choice_dialog.h"
#include "print_setup/printer_test_window.h"
#include "streams/atlas_conversion_window.h"
#include "streams/atlas_root_dialog.h"
#include "streams/atlas_viewer_window.h"
#include "streams/chart_zoom_dialogs.h"
#include "support/port_form_fixture.h"
#include "support/test_ports.h"
#include "tables/manual_duplex_window.h"
#include "tables/table_picture_window.h"
#include "tables/table_viewer_window.h"
#include "tables/year_book_window.h"
#include "ui/scripted_services.h"
#include "ui/shell_state.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zephrune::testing {

namespace {

// Converts the new window to std::unique_ptr<QWidget>, the one type every factory returns, so
// one-line factories need no explicit conversion; factories that must call the window's own
// methods first build it with make_unique and convert at the end.
template <typename T, typename... Args> std::unique_ptr<QWidget> made(Args&&... args) {
    return std::make_unique<T>(std::forward<Args>(args)...);
}

} // namespace

// Order matters here: paths must be set before the ports folder is made and before
// defaultPreferences derives from them, and the chosen scheme replaces the default before the
// colours are built from it. The user's colours are then applied over the scheme's, and the test
// port is installed last.
WindowCaseFixture::WindowCaseFixture(float dayNightScheme) {
    state.paths = DataPaths::under(folder.path());
    QDir().mkpath(state.paths.portsFolder);
    state.preferences = defaultPreferences(state.paths);
    state.preferences.dayNightScheme = dayNightScheme;
    ApplyColourScheme(state.colours, dayNightScheme);
    applyUserColours(state.colours, state.preferences);
    state.preferences.toolTipsOn = true;
    useTestPort(state, TestPortKind::M2Only);
    // Modal pickers opened by a window under test are cancelled.
    scripted.runDialog = [](QDialog&) { return int(QDialog::Rejected); };
}

// Each call rewrites the printer list and the print settings, so a window made from this context
// starts from these values even if an earlier case changed them. The configured printer name is
// the second entry of the list, so the set-up finds its printer among those offered.
PrintSetupContext WindowCaseFixture::printContext() {
    printers.printers = {QStringLiteral("PDF"), QStringLiteral("Imprimante laser du bureau")};
    state.printSettings.printerConfigured = true;
    state.printSettings.printerName = QStringLiteral("Imprimante laser du bureau");
    state.printSettings.paperSizeCode = 18;
    state.printSettings.pageWidthTwips = 12242;
    state.printSettings.pageHeightTwips = 15842;
    state.printSettings.printQuality = -3;
    state.printSettings.margins = {567.0F, 567.0F, 1134.0F, 283.5F};
    return {state, scripted.services(), printers, PrintSettingsPaths::in(folder.path())};
}

// Gathers the services the three password windows share; accessGranted is a fixture member, so
// every password case sees the same one.
PasswordWindowServices WindowCaseFixture::passwordServices() {
    return {state, accessGranted, scripted.messages, scripted.help};
}

namespace {

// Each window is made as in a new program: no end begun (closing the main window of a case begins
// one).
std::vector<WindowCase> eachInANewProgram(std::vector<WindowCase> cases) {
    // The old factory is moved into the new lambda's capture before c.make is replaced, so the
    // wrapper owns it and calls it after forgetProgramEnd; a program end begun by closing an
    // earlier case's main window is thus forgotten before the next window is made.
    for (WindowCase& c : cases) {
        c.make = [make = std::move(c.make)](WindowCaseFixture& f) {
            forgetProgramEnd();
            return make(f);
        };
    }
    return cases;
}

} // namespace

// Built once, on first call, and kept for the program's life; the factories capture nothing and
// take the fixture as an argument, so one list serves every fixture and language. A state change a
// factory makes stays in that fixture for the cases made after it.
const std::vector<WindowCase>& windowCases() {
    static const std::vector<WindowCase> cases = eachInANewProgram({
        {"MainWindow",
         [](WindowCaseFixture& f) {
             // retranslate runs before the window is returned, so the window is already set in the
             // language the caller put in the fixture's state.
             auto w = std::make_unique<MainWindow>(f.state, f.scripted.services());
             w->retranslate();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"LanguageWindow", [](WindowCaseFixture&) { return made<LanguageWindow>(); }},
        {"Colors",
         [](WindowCaseFixture& f) {
             return made<ColoursWindow>(f.state, f.scripted.colourChooser, true);
         }},
        {"ControleCarte",
         [](WindowCaseFixture& f) {
             // Only the language is taken from the fixture; every other field of this local chart
             // state keeps its default.
             ChartControlState chart;
             chart.language = f.state.language;
             return made<ChartControlWindow>(chart);
         }},
        {"CreationPassword",
         [](WindowCaseFixture& f) { return made<CreationPasswordWindow>(f.passwordServices()); }},
        {"EditionPassword",
         [](WindowCaseFixture& f) { return made<EditionPasswordWindow>(f.passwordServices()); }},
        {"ControlePassword",
         [](WindowCaseFixture& f) { return made<ControlePasswordWindow>(f.passwordServices()); }},
        {"Presentation",
         [](WindowCaseFixture& f) {
             return made<SplashWindow>(f.state.language, f.scripted.messages);
         }},
        {"ErreurInattendue",
         [](WindowCaseFixture& f) {
             return made<UnexpectedErrorWindow>(f.state, f.scripted.help);
         }},
        {"CreationCheminAtlasCourant",
         [](WindowCaseFixture& f) {
             return made<AtlasRootDialog>(f.state, f.scripted.services());
         }},
        {"ConversionAtlas",
         [](WindowCaseFixture& f) {
             // The atlas path is a name inside the temporary folder; this factory does not create
             // it.
             return made<AtlasConversionWindow>(f.state, f.scripted.services(),
                                                f.folder.filePath("Atlas"), QString("Iroise"));
         }},
        {"Quotidienne",
         [](WindowCaseFixture& f) {
             // The date is set before construction so the window opens on the fixed case day,
             // whatever date an earlier case left in the state.
             f.state.dailyGraph.dailyGraphDate = kWindowCaseDay;
             auto w = std::make_unique<DailyGraphWindow>(f.state, f.scripted.services());
             w->askRebuild();
             w->activate();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"CalculSeuil",
         [](WindowCaseFixture& f) {
             auto w = std::make_unique<SillCalculatorWindow>(f.state, f.scripted.services());
             // The period starts on the same fixed day as the other calculators' cases.
             w->startPeriod(kWindowCaseDay);
             w->activate();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"CalculMouillage",
         [](WindowCaseFixture& f) {
             auto w = std::make_unique<AnchoringWindow>(f.state, f.scripted.services(), f.sounder);
             w->activate();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"HauteurParHeure",
         [](WindowCaseFixture& f) {
             auto w = std::make_unique<HeightTableWindow>(f.state, f.scripted.services());
             w->activate();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"DatumWindow (before its estimation)",
         [](WindowCaseFixture& f) {
             // The inputs are filled from the active port and the fixture's display settings; no
             // estimation is run, which is the state the case name gives.
             DatumWindowInputs in;
             in.constituents = f.state.activePort.port.constituents;
             in.constituentZone = f.state.activePort.port.constituentZone;
             in.language = f.state.language;
             in.colours = f.state.colours;
             in.night = f.state.preferences.nightVision();
             return made<DatumWindow>(in, f.scripted.services());
         }},
        {"FormatExport",
         [](WindowCaseFixture& f) {
             return made<ClipboardFormatWindow>(f.state, f.scripted.help);
         }},
        {"Export",
         [](WindowCaseFixture& f) { return made<ExportWindow>(f.state, f.scripted.services()); }},
        {"Import",
         [](WindowCaseFixture& f) { return made<ImportWindow>(f.state, f.scripted.services()); }},
        {"Nouveau_Dossier",
         [](WindowCaseFixture& f) {
             return made<NewFolderWindow>(f.state, f.scripted.services());
         }},
        {"AffichageSondeur",
         [](WindowCaseFixture& f) {
             // The port factory gives a new scripted serial port on each call, and the port list
             // offers one device name.
             return made<SounderDisplayWindow>(
                 f.state, f.scripted.services(), f.sounderLink,
                 [] { return std::make_unique<ScriptedSerialPort>(); },
                 [] { return QStringList{QStringLiteral("/dev/ttyUSB0")}; }, nullptr);
         }},
        {"Offset",
         [](WindowCaseFixture& f) {
             // Values are queued on the shared sounder before readAtOpening, so the read done at
             // opening has something to take; the tide-gauge variant below does no such read.
             f.sounder.queue(3.75F, 0.5F);
             auto w =
                 std::make_unique<SounderOffsetDialog>(SounderOffsetKind::EchoSounder, f.state,
                                                       f.scripted.services(), f.sounder, nullptr);
             w->readAtOpening();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"OffsetMaregraphe",
         [](WindowCaseFixture& f) {
             return made<SounderOffsetDialog>(SounderOffsetKind::TideGauge, f.state,
                                              f.scripted.services(), f.sounder, nullptr);
         }},
        {"VerificationCaracteres",
         [](WindowCaseFixture& f) {
             // One repair in the own database, from a name holding a slash to one holding a comma.
             std::vector<NameRepair> repairs = {{"Rade/Nord", "Rade,Nord", PortDatabaseId::Own}};
             return made<NameCheckWindow>(f.state, f.scripted.services(), std::move(repairs));
         }},
        {"CreationCheminMaregraphes",
         [](WindowCaseFixture& f) {
             return made<TideGaugeFolderWindow>(f.state, f.scripted.services());
         }},
        {"Extractateur",
         [](WindowCaseFixture& f) {
             return made<AnalysisWindow>(f.state, f.scripted.services(),
                                         WindowShell::AnalysedPortOpener());
         }},
        {"CourantsDeMaree",
         [](WindowCaseFixture& f) {
             // A copy of the shipped sample atlas, its reference port Brest from a copy of the
             // shipped directory: nothing of the source tree is written.
             const QString data = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR);
             // QFile::copy does not overwrite an existing file, so when the same fixture makes
             // this case a second time the copies fail quietly and the files from the first making
             // are used.
             const QString root = f.folder.path() + QStringLiteral("/Tidal Stream Maps");
             const QString atlas = QStringLiteral("/Brest (sample)");
             QDir().mkpath(root + atlas);
             for (const QString& name :
                  {QStringLiteral("ListePorts.dat"), QStringLiteral("1Zephrune.dat")}) {
                 QFile::copy(data + QStringLiteral("/Ports/") + name,
                             f.state.paths.portsFolder + QLatin1Char('/') + name);
             }
             QFile::copy(data + QStringLiteral("/Tidal Stream Maps/Répertoire.dat"),
                         root + QStringLiteral("/Répertoire.dat"));
             const QString from = data + QStringLiteral("/Tidal Stream Maps") + atlas;
             for (const QString& name : QDir(from).entryList(QDir::Files)) {
                 QFile::copy(from + QLatin1Char('/') + name,
                             root + atlas + QLatin1Char('/') + name);
             }
             // The port list is reloaded from the copied ports folder, replacing the test port's
             // list for this and later cases of the fixture, and the atlas folder is pointed at
             // the copied root.
             f.state.portList = LoadPortList(f.state.paths.portsFolder)->list;
             f.state.preferences.streamAtlasFolder = root.toStdString();
             auto w = std::make_unique<AtlasViewerWindow>(f.state, f.scripted.services(),
                                                          AtlasClockRunner());
             // The name is the atlas subfolder created above, without its leading slash.
             w->openAtlas(QStringLiteral("Brest (sample)"));
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"ControleCarteCourantAffichette",
         [](WindowCaseFixture& f) {
             // The viewer and full-screen cases pass the same chart view and the same last value,
             // so only the kind differs between them.
             return made<ChartZoomDialog>(f.state, f.scripted.help, ChartZoomDialog::Kind::Viewer,
                                          StreamChartView{0, 0, 100, 100, 1.5f}, 2);
         }},
        {"ControleCarteCourantPleinEcran",
         [](WindowCaseFixture& f) {
             return made<ChartZoomDialog>(f.state, f.scripted.help,
                                          ChartZoomDialog::Kind::FullScreen,
                                          StreamChartView{0, 0, 100, 100, 1.5f}, 2);
         }},
        {"OuvertureMaregraphe",
         [](WindowCaseFixture& f) {
             return made<NewStationWindow>(f.state, f.scripted.services());
         }},
        {"ImpressionAnnuaire",
         [](WindowCaseFixture& f) {
             // The year book gets a default page set-up and empty hooks; the annual run and
             // printer are shared fixture members.
             auto w = std::make_unique<YearBookWindow>(
                 f.state, f.annualRun, f.scripted.services(), f.printer,
                 [] { return PagePrintSetup{}; }, MonthPagePrinter::Hooks{});
             w->activate();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"ImpressionFichierAnnuaire",
         [](WindowCaseFixture& f) {
             auto w =
                 std::make_unique<TablePictureWindow>(f.state, f.annualRun, f.scripted.services());
             w->activate();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"LectureFichierTable",
         [](WindowCaseFixture& f) {
             auto w = std::make_unique<TableViewerWindow>(f.state, f.scripted.services());
             w->activate();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"MaregrapheAutomatique",
         [](WindowCaseFixture& f) {
             // The recording window shares the fixture's shell and sounder, with a default offset
             // editor.
             return made<RecordingWindow>(f.state, f.shell, f.scripted.services(), f.sounder,
                                          TideGaugeOffsetEditor());
         }},
    });
    return cases;
}

// Rebuilt on every call; each lambda captures its kind (and variant) by value, so it keeps its own
// choice after the loop moves on. Cases of one kind share a name, for example the five calendars
// are all named a calendar. The calls add 5 calendars, 3 clocks, 5 export choices, 4 attached-port
// dialogs, 6 printer choices, 2 margins, 1 printer test, 4 duplex choices and 3 port forms: 33
// cases.
std::vector<WindowCase> kindCases() {
    std::vector<WindowCase> cases;
    for (CalendarPickerKind kind :
         {CalendarPickerKind::Hauteur, CalendarPickerKind::Mouillage, CalendarPickerKind::Seuil,
          CalendarPickerKind::PerpetuelHorloger, CalendarPickerKind::Courant}) {
        cases.push_back({"a calendar", [kind](WindowCaseFixture& f) {
                             return made<CalendarPicker>(f.state, kind, f.scripted.services());
                         }});
    }
    for (ClockPickerKind kind :
         {ClockPickerKind::Hauteur, ClockPickerKind::Mouillage, ClockPickerKind::Courant}) {
        cases.push_back({"a clock", [kind](WindowCaseFixture& f) {
                             return made<ClockPicker>(f.state, kind, kWindowCaseDay,
                                                      f.state.activePort.port.displayZone,
                                                      f.scripted.services());
                         }});
    }
    for (ExportChoiceKind kind :
         {ExportChoiceKind::Anchoring, ExportChoiceKind::DailyGraph, ExportChoiceKind::DailyText,
          ExportChoiceKind::Sill, ExportChoiceKind::Heights}) {
        cases.push_back({"an export choice", [kind](WindowCaseFixture& f) {
                             return made<ExportChoiceDialog>(kind, f.state, f.scripted.help);
                         }});
    }
    for (AttachedDialogKind kind :
         {AttachedDialogKind::SameName, AttachedDialogKind::Renaming,
          AttachedDialogKind::NewReference, AttachedDialogKind::Deletion}) {
        cases.push_back(
            {"an attached-port dialog", [kind](WindowCaseFixture& f) {
                 // Every attached-port kind is shown on the same port, Kerlouan, with the same two
                 // attached names and the same last value.
                 return made<AttachedPortsDialog>(
                     f.state, f.scripted.services(), kind, QStringLiteral("Kerlouan"),
                     std::vector<QString>{QStringLiteral("Aval"), QStringLiteral("Amont")}, 820);
             }});
    }
    // The print set-up's list dialogs, each choice in both variants.
    for (PrinterChoice choice :
         {PrinterChoice::Printer, PrinterChoice::Paper, PrinterChoice::Quality}) {
        for (ChoiceVariant variant : {ChoiceVariant::FirstStart, ChoiceVariant::Menu}) {
            cases.push_back({"a printer choice", [choice, variant](WindowCaseFixture& f) {
                                 // printContext is called inside the factory, so the print
                                 // settings are reset each time the window is made rather than
                                 // once when the list is built.
                                 return made<PrinterChoiceDialog>(choice, variant, f.printContext(),
                                                                  nullptr);
                             }});
        }
    }
    for (bool fromMenu : {false, true}) {
        // The margins dialog is made once as at first start and once as opened from the menu.
        cases.push_back({"the margins", [fromMenu](WindowCaseFixture& f) {
                             return made<MarginsDialog>(f.printContext(), fromMenu, nullptr);
                         }});
    }
    cases.push_back({"the printer test", [](WindowCaseFixture& f) {
                         // The printer test gets a default dialog opener and a callback that does
                         // nothing.
                         return made<PrinterTestWindow>(
                             f.printContext(), PrinterTestWindow::DialogOpener(), [](QWidget*) {},
                             nullptr);
                     }});
    // The manual duplex choice, at the first set-up and from the menu, on each current choice.
    for (ManualDuplexWindow::Use use :
         {ManualDuplexWindow::Use::FirstSetUp, ManualDuplexWindow::Use::Menu}) {
        for (bool duplex : {false, true}) {
            cases.push_back({"a duplex choice", [use, duplex](WindowCaseFixture& f) {
                                 return made<ManualDuplexWindow>(f.state, f.scripted.services(),
                                                                 use, duplex);
                             }});
        }
    }
    // The port form on a small database, Brest active, in each of its openings.
    for (PortFormMode mode : {PortFormMode::Create, PortFormMode::Edit, PortFormMode::Map}) {
        cases.push_back({"the port form", [mode](WindowCaseFixture& f) {
                             // The language and the scheme of the case, not the fixture's.
                             const Language language = f.state.language;
                             // Saved before writePortFormFixture, which rewrites the state, then
                             // put back so the form shows the language and scheme the caller
                             // chose.
                             const float scheme = f.state.preferences.dayNightScheme;
                             writePortFormFixture(f.state);
                             f.state.language = language;
                             f.state.preferences.dayNightScheme = scheme;
                             // The active port is chosen after the fixture is written, so the
                             // index refers to the new database.
                             f.state.preferences.activePortIndex = 1;
                             if (mode == PortFormMode::Edit) {
                                 // Brest has constituents outside the ten: the simplified
                                 // method's warning is answered OK.
                                 f.scripted.messages.queue(MessageAnswer::Ok);
                             }
                             // In edit mode the answer is queued before construction, so a warning
                             // raised while the form opens takes it instead of waiting.
                             return made<PortForm>(f.state, f.scripted.services(), mode);
                         }});
    }
    // The kind cases get the same new-program wrapper as the single windows.
    return eachInANewProgram(std::move(cases));
}

std::vector<WindowCase> allWindowCases() {
    // A copy of the kept list, so moving the kind cases in leaves the static list untouched.
    std::vector<WindowCase> all = windowCases();
    // The temporary list from kindCases lives until the loop ends, so its cases can be moved out
    // one by one.
    for (WindowCase& kind : kindCases()) {
        all.push_back(std::move(kind));
    }
    return all;
}

} // namespace zephrune::testing

// Every window and dialog of the program, shown in French and in English: no two controls of one
// window share an access key, every access key reaches a control, no caption or title is cut at
// the window's own size, and a window of fixed size offers no maximise button. The suite runs once
// at 1x and once at 2x scaling (QT_SCALE_FACTOR=2).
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
#include "support/window_audit.h"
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

namespace zephrune {
namespace {

// 21 June 2026, 12:00 UTC: the scripted clock's day.
constexpr double kDay = 2461213.0;

class EveryWindow : public ::testing::Test {
public:
    EveryWindow() {
        state.paths = DataPaths::under(folder.path());
        QDir().mkpath(state.paths.portsFolder);
        state.preferences = defaultPreferences(state.paths);
        ApplyColourScheme(state.colours, 0.0f);
        applyUserColours(state.colours, state.preferences);
        state.preferences.toolTipsOn = true;
        testing::useTestPort(state, testing::TestPortKind::M2Only);
        // Modal pickers opened by a window under test are cancelled.
        scripted.runDialog = [](QDialog&) { return int(QDialog::Rejected); };
    }

    PrintSetupContext printContext() {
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

    PasswordWindowServices passwordServices() {
        return {state, accessGranted, scripted.messages, scripted.help};
    }

    QTemporaryDir folder;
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
    std::function<std::unique_ptr<QWidget>(EveryWindow&)> make;
};

template <typename T, typename... Args> std::unique_ptr<QWidget> made(Args&&... args) {
    return std::make_unique<T>(std::forward<Args>(args)...);
}

const std::vector<WindowCase>& windowCases() {
    static const std::vector<WindowCase> cases = {
        {"MainWindow",
         [](EveryWindow& f) {
             auto w = std::make_unique<MainWindow>(f.state, f.scripted.services());
             w->retranslate();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"LanguageWindow", [](EveryWindow&) { return made<LanguageWindow>(); }},
        {"Colors",
         [](EveryWindow& f) {
             return made<ColoursWindow>(f.state, f.scripted.colourChooser, true);
         }},
        {"ControleCarte",
         [](EveryWindow& f) {
             ChartControlState chart;
             chart.language = f.state.language;
             return made<ChartControlWindow>(chart);
         }},
        {"CreationPassword",
         [](EveryWindow& f) { return made<CreationPasswordWindow>(f.passwordServices()); }},
        {"EditionPassword",
         [](EveryWindow& f) { return made<EditionPasswordWindow>(f.passwordServices()); }},
        {"ControlePassword",
         [](EveryWindow& f) { return made<ControlePasswordWindow>(f.passwordServices()); }},
        {"Presentation",
         [](EveryWindow& f) { return made<SplashWindow>(f.state.language, f.scripted.messages); }},
        {"ErreurInattendue",
         [](EveryWindow& f) { return made<UnexpectedErrorWindow>(f.state, f.scripted.help); }},
        {"CreationCheminAtlasCourant",
         [](EveryWindow& f) { return made<AtlasRootDialog>(f.state, f.scripted.services()); }},
        {"ConversionAtlas",
         [](EveryWindow& f) {
             return made<AtlasConversionWindow>(f.state, f.scripted.services(),
                                                f.folder.filePath("Atlas"), QString("Iroise"));
         }},
        {"Quotidienne",
         [](EveryWindow& f) {
             f.state.dailyGraph.dailyGraphDate = kDay;
             f.state.recalculation.dailyRecomputeNeeded = true;
             f.state.recalculation.dailyRefreshFlags = {true, true, true};
             auto w = std::make_unique<DailyGraphWindow>(f.state, f.scripted.services());
             w->activate();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"CalculSeuil",
         [](EveryWindow& f) {
             auto w = std::make_unique<SillCalculatorWindow>(f.state, f.scripted.services());
             w->startPeriod(kDay);
             w->activate();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"CalculMouillage",
         [](EveryWindow& f) {
             auto w = std::make_unique<AnchoringWindow>(f.state, f.scripted.services(), f.sounder);
             w->activate();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"HauteurParHeure",
         [](EveryWindow& f) {
             auto w = std::make_unique<HeightTableWindow>(f.state, f.scripted.services());
             w->activate();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"DatumWindow (before its estimation)",
         [](EveryWindow& f) {
             DatumWindowInputs in;
             in.constituents = f.state.activePort.port.constituents;
             in.constituentZone = f.state.activePort.port.constituentZone;
             in.language = f.state.language;
             in.colours = f.state.colours;
             return made<DatumWindow>(in, f.scripted.services());
         }},
        {"FormatExport",
         [](EveryWindow& f) { return made<ClipboardFormatWindow>(f.state, f.scripted.help); }},
        {"Export",
         [](EveryWindow& f) { return made<ExportWindow>(f.state, f.scripted.services()); }},
        {"Import",
         [](EveryWindow& f) { return made<ImportWindow>(f.state, f.scripted.services()); }},
        {"Nouveau_Dossier",
         [](EveryWindow& f) { return made<NewFolderWindow>(f.state, f.scripted.services()); }},
        {"AffichageSondeur",
         [](EveryWindow& f) {
             return made<SounderDisplayWindow>(
                 f.state, f.scripted.services(), f.sounderLink,
                 [] { return std::make_unique<ScriptedSerialPort>(); },
                 [] { return QStringList{QStringLiteral("/dev/ttyUSB0")}; }, nullptr);
         }},
        {"Offset",
         [](EveryWindow& f) {
             f.sounder.queue(3.75F, 0.5F);
             auto w =
                 std::make_unique<SounderOffsetDialog>(SounderOffsetKind::EchoSounder, f.state,
                                                       f.scripted.services(), f.sounder, nullptr);
             w->readAtOpening();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"OffsetMaregraphe",
         [](EveryWindow& f) {
             return made<SounderOffsetDialog>(SounderOffsetKind::TideGauge, f.state,
                                              f.scripted.services(), f.sounder, nullptr);
         }},
        {"VerificationCaracteres",
         [](EveryWindow& f) {
             std::vector<NameRepair> repairs = {{"Rade/Nord", "Rade,Nord", PortDatabaseId::Own}};
             return made<NameCheckWindow>(f.state, f.scripted.services(), std::move(repairs));
         }},
        {"CreationCheminMaregraphes",
         [](EveryWindow& f) {
             return made<TideGaugeFolderWindow>(f.state, f.scripted.services());
         }},
        {"Extractateur",
         [](EveryWindow& f) {
             return made<AnalysisWindow>(f.state, f.scripted.services(),
                                         WindowShell::AnalysedPortOpener());
         }},
        {"CourantsDeMaree",
         [](EveryWindow& f) {
             // A copy of the shipped sample atlas, its reference port Brest from a copy of the
             // shipped directory: nothing of the source tree is written.
             const QString data = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR);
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
             f.state.portList = LoadPortList(f.state.paths.portsFolder)->list;
             f.state.preferences.streamAtlasFolder = root.toStdString();
             auto w = std::make_unique<AtlasViewerWindow>(f.state, f.scripted.services(),
                                                          AtlasClockRunner());
             w->openAtlas(QStringLiteral("Brest (sample)"));
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"ControleCarteCourantAffichette",
         [](EveryWindow& f) {
             return made<ChartZoomDialog>(f.state, f.scripted.help, ChartZoomDialog::Kind::Viewer,
                                          StreamChartView{0, 0, 100, 100, 1.5f}, 2);
         }},
        {"ControleCarteCourantPleinEcran",
         [](EveryWindow& f) {
             return made<ChartZoomDialog>(f.state, f.scripted.help,
                                          ChartZoomDialog::Kind::FullScreen,
                                          StreamChartView{0, 0, 100, 100, 1.5f}, 2);
         }},
        {"OuvertureMaregraphe",
         [](EveryWindow& f) { return made<NewStationWindow>(f.state, f.scripted.services()); }},
        {"ImpressionAnnuaire",
         [](EveryWindow& f) {
             auto w = std::make_unique<YearBookWindow>(
                 f.state, f.annualRun, f.scripted.services(), f.printer,
                 [] { return PagePrintSetup{}; }, MonthPagePrinter::Hooks{});
             w->activate();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"ImpressionFichierAnnuaire",
         [](EveryWindow& f) {
             auto w =
                 std::make_unique<TablePictureWindow>(f.state, f.annualRun, f.scripted.services());
             w->activate();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"LectureFichierTable",
         [](EveryWindow& f) {
             auto w = std::make_unique<TableViewerWindow>(f.state, f.scripted.services());
             w->activate();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"MaregrapheAutomatique",
         [](EveryWindow& f) {
             return made<RecordingWindow>(f.state, f.shell, f.scripted.services(), f.sounder,
                                          TideGaugeOffsetEditor());
         }},
    };
    return cases;
}

// The windows that one class makes in several kinds, one case per kind; the window names itself.
std::vector<WindowCase> kindCases() {
    std::vector<WindowCase> cases;
    for (CalendarPickerKind kind :
         {CalendarPickerKind::Hauteur, CalendarPickerKind::Mouillage, CalendarPickerKind::Seuil,
          CalendarPickerKind::PerpetuelHorloger, CalendarPickerKind::Courant}) {
        cases.push_back({"a calendar", [kind](EveryWindow& f) {
                             return made<CalendarPicker>(f.state, kind, f.scripted.services());
                         }});
    }
    for (ClockPickerKind kind :
         {ClockPickerKind::Hauteur, ClockPickerKind::Mouillage, ClockPickerKind::Courant}) {
        cases.push_back({"a clock", [kind](EveryWindow& f) {
                             return made<ClockPicker>(f.state, kind, kDay, f.scripted.services());
                         }});
    }
    for (ExportChoiceKind kind :
         {ExportChoiceKind::Anchoring, ExportChoiceKind::DailyGraph, ExportChoiceKind::DailyText,
          ExportChoiceKind::Sill, ExportChoiceKind::Heights}) {
        cases.push_back({"an export choice", [kind](EveryWindow& f) {
                             return made<ExportChoiceDialog>(kind, f.state, f.scripted.help);
                         }});
    }
    for (AttachedDialogKind kind :
         {AttachedDialogKind::SameName, AttachedDialogKind::Renaming,
          AttachedDialogKind::NewReference, AttachedDialogKind::Deletion}) {
        cases.push_back(
            {"an attached-port dialog", [kind](EveryWindow& f) {
                 return made<AttachedPortsDialog>(
                     f.state, f.scripted.services(), kind, QStringLiteral("Kerlouan"),
                     std::vector<QString>{QStringLiteral("Aval"), QStringLiteral("Amont")}, 820);
             }});
    }
    // The print set-up's list dialogs, each choice in both variants.
    for (PrinterChoice choice :
         {PrinterChoice::Printer, PrinterChoice::Paper, PrinterChoice::Quality}) {
        for (ChoiceVariant variant : {ChoiceVariant::FirstStart, ChoiceVariant::Menu}) {
            cases.push_back({"a printer choice", [choice, variant](EveryWindow& f) {
                                 return made<PrinterChoiceDialog>(choice, variant, f.printContext(),
                                                                  nullptr);
                             }});
        }
    }
    for (bool fromMenu : {false, true}) {
        cases.push_back({"the margins", [fromMenu](EveryWindow& f) {
                             return made<MarginsDialog>(f.printContext(), fromMenu, nullptr);
                         }});
    }
    cases.push_back({"the printer test", [](EveryWindow& f) {
                         return made<PrinterTestWindow>(
                             f.printContext(), PrinterTestWindow::DialogOpener(), [](QWidget*) {},
                             nullptr);
                     }});
    // The manual duplex choice, at the first set-up and from the menu, on each current choice.
    for (ManualDuplexWindow::Use use :
         {ManualDuplexWindow::Use::FirstSetUp, ManualDuplexWindow::Use::Menu}) {
        for (bool duplex : {false, true}) {
            cases.push_back({"a duplex choice", [use, duplex](EveryWindow& f) {
                                 return made<ManualDuplexWindow>(f.state, f.scripted.services(),
                                                                 use, duplex);
                             }});
        }
    }
    // The port form on a small database, Brest active, in each of its openings.
    for (PortFormMode mode : {PortFormMode::Create, PortFormMode::Edit, PortFormMode::Map}) {
        cases.push_back({"the port form", [mode](EveryWindow& f) {
                             const Language language = f.state.language;
                             testing::writePortFormFixture(f.state);
                             f.state.language = language;
                             f.state.preferences.activePortIndex = 1;
                             if (mode == PortFormMode::Edit) {
                                 // Brest has constituents outside the ten: the simplified
                                 // method's warning is answered OK.
                                 f.scripted.messages.queue(MessageAnswer::Ok);
                             }
                             return made<PortForm>(f.state, f.scripted.services(), mode);
                         }});
    }
    return cases;
}

// Every check of the window audit on a shown window, each fault a failure.
void auditShownWindow(QWidget& window) {
    const QStringList faults = testing::accessKeyFaults(window) + testing::cutCaptions(window) +
                               testing::cutListItemsAndValues(window) + testing::cutTitle(window) +
                               testing::clippedFrames(window) + testing::framesAgainstEdge(window) +
                               testing::controlsOverFrameBorder(window) +
                               testing::inertMaximise(window) +
                               testing::scrollBarsWithoutKeys(window);
    for (const QString& fault : faults) {
        ADD_FAILURE() << fault.toStdString();
    }
}

// Shows every window of `cases` (made anew for each language) in French and in English, and runs
// `check` on each while it is shown.
void showEach(EveryWindow& f, const std::function<std::vector<WindowCase>()>& cases,
              const std::function<void(QWidget&)>& check) {
    for (const Language language : {Language::French, Language::English}) {
        for (const WindowCase& c : cases()) {
            f.state.language = language;
            std::unique_ptr<QWidget> window = c.make(f);
            SCOPED_TRACE(c.name + (": " + window->objectName().toStdString()) +
                         (language == Language::French ? " fr" : " en"));
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            check(*window);
            window->close();
        }
    }
}

TEST_F(EveryWindow, AccessKeysAreDistinctAndReachableAndNoCaptionIsCut) {
    const auto cases = [] {
        std::vector<WindowCase> all = windowCases();
        for (WindowCase& kind : kindCases()) {
            all.push_back(std::move(kind));
        }
        return all;
    };
    showEach(*this, cases, auditShownWindow);
}

// The buttons on which the design gives Enter a meaning of its own: a day of a calendar (Enter
// chooses the day and confirms it, which closes the calendar), and the export of the export
// choice dialogs (Enter never exports).
bool enterHasItsOwnMeaning(const QWidget& window, const QPushButton& button) {
    const QString name = window.objectName();
    return (name.startsWith(QStringLiteral("Calendrier")) &&
            button.objectName().startsWith(QStringLiteral("Command1("))) ||
           (name.startsWith(QStringLiteral("SelectionExport")) &&
            button.objectName() == QStringLiteral("Command1"));
}

// Every window and dialog: Enter on the button that has the focus clicks it, as Space does. The
// buttons' own handlers are cut off first, so only the click itself is seen.
TEST_F(EveryWindow, EnterOnTheFocusedButtonClicksIt) {
    const auto cases = [] {
        std::vector<WindowCase> all = windowCases();
        for (WindowCase& kind : kindCases()) {
            all.push_back(std::move(kind));
        }
        return all;
    };
    showEach(*this, cases, [](QWidget& window) {
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            if (!button->isVisibleTo(&window) || !button->isEnabled() ||
                button->focusPolicy() == Qt::NoFocus || button->window() != &window ||
                enterHasItsOwnMeaning(window, *button)) {
                continue;
            }
            QObject::disconnect(button, nullptr, nullptr, nullptr);
            QSignalSpy clicks(button, &QPushButton::clicked);
            button->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != button) {
                continue; // a field check kept the focus
            }
            QTest::keyClick(button, Qt::Key_Return);
            EXPECT_EQ(clicks.count(), 1) << button->objectName().toStdString() << " \""
                                         << button->text().toStdString() << "\"";
        }
    });
}

// Every dialog closes on Escape, wherever the focus stands when it opens.
TEST_F(EveryWindow, EscapeClosesEveryDialog) {
    const auto cases = [] {
        std::vector<WindowCase> all = windowCases();
        for (WindowCase& kind : kindCases()) {
            all.push_back(std::move(kind));
        }
        return all;
    };
    showEach(*this, cases, [](QWidget& window) {
        if (qobject_cast<QDialog*>(&window) == nullptr) {
            return;
        }
        window.activateWindow();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr && focus->window() == &window ? focus : &window,
                        Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    });
}

// The windows that show the active port's name, with the longest names of the shipped list: a
// subordinate port of 81 characters attached to a main port of 79. No caption is cut.
TEST_F(EveryWindow, LongPortNamesAreNotCut) {
    testing::useTestPort(state, testing::TestPortKind::Subordinate);
    const std::string name =
        "Steelmanville, Patcong Ck., 2.5 n.mi. above ent, Great Egg Harbor Bay, New Jersey";
    const std::string reference =
        "Lower Toogoodoo Creek, 2 mi. above entrance, North Edisto River, South Carolina";
    state.portList.entries[0].name = name;
    state.portList.entries[0].referenceName = reference;
    state.activePort.port.name = name;
    state.activePort.port.referenceName = reference;
    showEach(*this, windowCases, [](QWidget& window) {
        for (const QString& fault : testing::cutCaptions(window)) {
            ADD_FAILURE() << fault.toStdString();
        }
    });
}

// The help window, on the built books, on each of its side pages.
TEST_F(EveryWindow, TheHelpWindowPassesTheSameChecks) {
    for (const Language language : {Language::French, Language::English}) {
        SCOPED_TRACE(language == Language::French ? "help fr" : "help en");
        QtHelpService help({QtHelpService::builtBookFolder()}, language);
        help.openTopic(kHelpTopicDailyGraph);
        HelpWindow* window = help.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->hasBook());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auditShownWindow(*window);
        help.openIndex();
        auditShownWindow(*window);
        help.openSearch();
        auditShownWindow(*window);
        help.closeAll();
    }
}

// True when every aligned block of 2 x 2 pixels is of one colour: a picture drawn at half the
// resolution and doubled.
bool doubledPixels(const QImage& image) {
    for (int y = 0; y + 1 < image.height(); y += 2) {
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c ||
                image.pixel(x + 1, y + 1) != c) {
                return false;
            }
        }
    }
    return true;
}

// At 2x scaling the pictures the windows keep (the chart's coastline, the splash picture) are
// drawn at the screen's resolution, not doubled.
TEST_F(EveryWindow, KeptPicturesAreDrawnAtTheScreensResolution) {
    ChartView chart(DataPaths::under(QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)), scripted.services(),
                    [] { return false; });
    chart.resize(chart.sizeHint());
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    if (chart.devicePixelRatioF() < 2.0) {
        GTEST_SKIP() << "runs under QT_SCALE_FACTOR=2";
    }
    ASSERT_TRUE(chart.selectChart(1));
    EXPECT_FALSE(doubledPixels(chart.grab().toImage()));

    SplashWindow splash(Language::English, scripted.messages);
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    // The waves at the left, below the texts.
    const QImage picture = splash.grab().toImage();
    EXPECT_FALSE(doubledPixels(
        picture.copy(0, picture.height() / 2, picture.width() / 4, picture.height() / 4)));
}

} // namespace
} // namespace zephrune

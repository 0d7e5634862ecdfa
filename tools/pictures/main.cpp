// Makes the pictures of docs/ and help/*/images/ from the program itself, so that each shows what
// the program shows:
//
//   zephrune_pictures SOURCE_DIR [NAME...]
//
// writes every picture (or those whose file names contain one of the NAMEs) under SOURCE_DIR.
// Each scene starts the program as it starts on a computer (every window area installed, the
// start-up run) on a fresh copy of the shipped data, at a fixed instant (21 June 2026, 12:00
// universal time, the computer one hour east), in one language, with one active port; its windows
// are opened through their menu commands and grabbed offscreen (no window-manager frame). The
// printed month page is printed to a PDF file and rendered at 72 dpi by poppler's pdftoppm; the
// tide-table picture is the page picture the program converts to JPEG, saved losslessly.
// scripts/make-pictures builds and runs this on the offscreen platform.
#include "app/main_window.h"
#include "app/splash_window.h"
#include "app/startup_notices.h"
#include "calculators/calendar_picker.h"
#include "calculators/export_options_dialogs.h"
#include "calculators/sill_calculator_window.h"
#include "data/app_state.h"
#include "data/data_folder.h"
#include "data/fes_grids.h"
#include "data/port_database.h"
#include "data/port_save.h"
#include "data/preferences.h"
#include "data/sounder_settings.h"
#include "engine/calendar.h"
#include "observations/sounder_display.h"
#include "observations/sounder_link.h"
#include "platform/clock.h"
#include "platform/pdf_printer_backend.h"
#include "platform/printer_setup.h"
#include "platform/serial_port.h"
#include "ports/datum_window.h"
#include "program/program_wiring.h"
#include "support/shown_now.h"
#include "tables/month_page_printer.h"
#include "tables/table_picture_window.h"
#include "tables/tide_table_page.h"
#include "ui/scripted_services.h"
#include "ui/window_look.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace zephrune {
namespace {

// The instant a scene runs at unless it names another: 21 June 2026, 12:00 UTC; the computer is
// always at UTC + 1 h.
const QDateTime kSceneInstant(QDate(2026, 6, 21), QTime(12, 0), Qt::UTC);
constexpr int kComputerZoneSeconds = 3600;

// How a scene starts: its language, active port, height unit and colours.
struct Scene {
    Language language = Language::English;
    QString portName = QStringLiteral("Brest");
    float heightUnitFactor = 1.0f; // 1 metres, 0.3048 feet, 1.8288 fathoms
    bool night = false;
    QDateTime instant = kSceneInstant;
};

QString code(Language language) {
    return language == Language::French ? QStringLiteral("fr") : QStringLiteral("en");
}

// An echo sounder 3.62 m below its transducer with an offset of +0.40 m, heading 212 degrees
// through the water at 5.2 knots in water at 15.3 degrees C: the sentences tools/nmea-simulator
// writes, ready to be read many times over.
std::unique_ptr<SerialPort> simulatedSounder() {
    auto port = std::make_unique<ScriptedSerialPort>();
    for (int i = 0; i < 50; ++i) {
        port->queue("$SDDBT,11.9,f,3.62,M,1.98,F*38\r\n$SDDPT,3.62,0.40,100.0*57\r\n"
                    "$YXMTW,15.3,C*15\r\n$VWVHW,212.0,T,213.5,M,5.20,N,9.63,K*5B\r\n");
    }
    return port;
}

// The program started on a fresh copy of the shipped data, its main window shown.
class StartedProgram {
public:
    explicit StartedProgram(const Scene& scene) {
        const QString shipped = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR);
        m_fill = fillDataFolder(m_folder.path(), shipped);
        state.paths = DataPaths::under(m_folder.path());
        (void)SaveLanguage(state.paths, scene.language);
        PreferencesState preferences = defaultPreferences(state.paths);
        preferences.firstRunPending = false;
        preferences.heightUnitFactor = scene.heightUnitFactor;
        preferences.dayNightScheme = scene.night ? 1.0f : 0.0f;
        preferences.heightTableHours = 30;
        preferences.anchoringDays = 3;
        preferences.chartedDepth = -6.1f; // a drying bank: 3 m of water at the evening high tide
        const auto list = LoadPortList(state.paths.portsFolder);
        const int index = list.ok() ? findPortNamed(list->list, scene.portName.toStdString()) : 0;
        preferences.activePortIndex = static_cast<std::int16_t>(std::max(index, 0));
        if (preferences.activePortIndex == 0) {
            std::fprintf(stderr, "No port named %s\n", qPrintable(scene.portName));
        }
        (void)SavePreferences(state.paths, preferences);

        scripted.clock.setUtc(scene.instant);
        scripted.clock.setOffsetSeconds(kComputerZoneSeconds);
        scripted.runDialog = [this](QDialog& dialog) { return runDialog(dialog); };
        printer = std::make_unique<PdfPrinterBackend>(m_pdfFolder.path());
        printers = std::make_unique<BackendPrinterSetup>(*printer);

        window = std::make_unique<MainWindow>(state, scripted.services());
        installed = installProgram(*window, state, scripted.services(),
                                   {*printer, *printers, sounder, &simulatedSounder, [] {
                                        return QStringList{QStringLiteral("/dev/sounder-sim")};
                                    }});
        window->runLoadStep();
        reportStartupDataProblems(state, scripted.messages, m_fill);
        window->show();
        window->activate();
        settle();
    }

    // Lets the queued events and paintings run.
    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }

    // Chooses the menu entry `name` (its objectName); false when it is missing or disabled.
    bool choose(const char* name) {
        QAction* entry = window->menuEntry(QString::fromLatin1(name));
        if (entry == nullptr || !entry->isEnabled()) {
            std::fprintf(stderr, "Menu entry %s missing or disabled\n", name);
            return false;
        }
        entry->trigger();
        settle();
        return true;
    }

    // The shown window (other than the main window) that inherits `className`, or null.
    static QWidget* shownWindow(const char* className) {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->isWindow() && widget->isVisible() && widget->inherits(className)) {
                return widget;
            }
        }
        return nullptr;
    }

    // What a modal dialog meets: `onDialog` first (it may answer it and gives true then); the
    // splash ends at once, the calendars are confirmed, every other dialog is cancelled.
    int runDialog(QDialog& dialog) {
        dialog.show();
        settle();
        if (onDialog && onDialog(dialog)) {
            dialog.hide();
            return dialog.result();
        }
        if (auto* splash = qobject_cast<SplashWindow*>(&dialog)) {
            splash->finish();
        } else if (qobject_cast<CalendarPicker*>(&dialog) != nullptr) {
            if (auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("Command2"))) {
                ok->click();
            }
        } else {
            dialog.reject();
        }
        dialog.hide();
        return dialog.result();
    }

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_pdfFolder;
    FillReport m_fill;

public:
    // The echo sounder's reader outlives the windows that read it, as in the program.
    SounderLink sounder{SounderSettingsPaths::in(m_folder.path()),
                        [] { return std::make_unique<ScriptedSerialPort>(); }};
    AppState state;
    ScriptedServices scripted;
    std::unique_ptr<PdfPrinterBackend> printer;
    std::unique_ptr<PrinterSetupService> printers;
    std::unique_ptr<MainWindow> window;
    InstalledProgram installed;
    std::function<bool(QDialog&)> onDialog;
};

// Where the pictures go, and which are asked for.
class PictureSet {
public:
    PictureSet(QString root, QStringList wanted) : m_root(std::move(root)), m_wanted(wanted) {}

    // True when one of the files `names` is asked for.
    bool wants(const QStringList& names) const {
        if (m_wanted.isEmpty()) {
            return true;
        }
        for (const QString& name : names) {
            for (const QString& part : m_wanted) {
                if (name.contains(part)) {
                    return true;
                }
            }
        }
        return false;
    }

    // Writes `picture` to each of `names` (paths under the root) that is asked for.
    void save(const QImage& picture, const QStringList& names) {
        for (const QString& name : names) {
            if (!wants({name})) {
                continue;
            }
            const QString path = QDir(m_root).filePath(name);
            if (picture.isNull() || !picture.save(path, "PNG")) {
                std::fprintf(stderr, "FAILED %s\n", qPrintable(name));
                ++m_failures;
            } else {
                std::printf("%s (%dx%d)\n", qPrintable(name), picture.width(), picture.height());
            }
        }
    }
    void fail(const QString& what) {
        std::fprintf(stderr, "FAILED %s\n", qPrintable(what));
        ++m_failures;
    }
    int failures() const { return m_failures; }

private:
    QString m_root;
    QStringList m_wanted;
    int m_failures = 0;
};

QImage grabbed(QWidget* window) {
    if (window == nullptr) {
        return {};
    }
    window->repaint();
    StartedProgram::settle();
    return window->grab().toImage();
}

// Names of the two help books' copies of `file`, the books' languages first.
QString helpImage(Language language, const QString& file) {
    return QStringLiteral("help/%1/images/%2").arg(code(language), file);
}

double firstOfMonth(int year, int month) {
    CalendarState date;
    date.DateYear = year;
    date.DateMonth = month;
    date.DateDay = 1;
    return DateToJulianDay(date);
}

// The main window, the daily graph with its calendar and export choices, the colours and the
// clipboard format, in `scene`.
void mainWindowScene(const Scene& scene, PictureSet& pictures, const QStringList& mainNames,
                     const QStringList& graphNames, bool helpDialogs) {
    StartedProgram program(scene);
    pictures.save(grabbed(program.window.get()), mainNames);
    if (graphNames.isEmpty() && !helpDialogs) {
        return;
    }
    if (helpDialogs) {
        program.onDialog = [&](QDialog& dialog) {
            if (qobject_cast<CalendarPicker*>(&dialog) != nullptr) {
                pictures.save(grabbed(&dialog), {helpImage(scene.language, "calendar.png")});
            }
            return false;
        };
    }
    program.choose("TheDay");
    program.onDialog = nullptr;
    QWidget* graph = StartedProgram::shownWindow("zephrune::DailyGraphWindow");
    if (graph == nullptr) {
        pictures.fail(QStringLiteral("daily graph"));
        return;
    }
    pictures.save(grabbed(graph), graphNames);
    if (!helpDialogs) {
        return;
    }
    const std::pair<const char*, const char*> exports[] = {{"Command5", "export-graph.png"},
                                                           {"Command6", "export-text.png"}};
    for (const auto& [button, file] : exports) {
        program.onDialog = [&](QDialog& dialog) {
            if (qobject_cast<ExportChoiceDialog*>(&dialog) != nullptr) {
                pictures.save(grabbed(&dialog), {helpImage(scene.language, file)});
            }
            dialog.reject();
            return true;
        };
        if (auto* command = graph->findChild<QPushButton*>(QString::fromLatin1(button))) {
            command->click();
            StartedProgram::settle();
        } else {
            pictures.fail(QString::fromLatin1(file));
        }
    }
    program.onDialog = [&](QDialog& dialog) {
        pictures.save(grabbed(&dialog), {helpImage(scene.language, "export-format.png")});
        dialog.reject();
        return true;
    };
    program.choose("FormatExport");
    if (QWidget* format = StartedProgram::shownWindow("zephrune::ClipboardFormatWindow")) {
        pictures.save(grabbed(format), {helpImage(scene.language, "export-format.png")});
        format->close();
    }
    program.onDialog = [&](QDialog& dialog) {
        pictures.save(grabbed(&dialog), {helpImage(scene.language, "colours.png")});
        dialog.reject();
        return true;
    };
    program.choose("Coloris");
    if (QWidget* colours = StartedProgram::shownWindow("zephrune::ColourWindow")) {
        pictures.save(grabbed(colours), {helpImage(scene.language, "colours.png")});
        colours->close();
    }
}

// A window opened by the menu entry `entry` (modeless, or modal through the dialog runner).
void windowScene(const Scene& scene, PictureSet& pictures, const char* entry, const char* className,
                 const QStringList& names) {
    if (!pictures.wants(names)) {
        return;
    }
    StartedProgram program(scene);
    bool saved = false;
    program.onDialog = [&](QDialog& dialog) {
        if (dialog.inherits(className)) {
            pictures.save(grabbed(&dialog), names);
            saved = true;
            dialog.reject();
            return true;
        }
        return false;
    };
    program.choose(entry);
    if (saved) {
        return;
    }
    pictures.save(grabbed(StartedProgram::shownWindow(className)), names);
}

// The echo-sounder window reading the simulated sounder.
void sounderScene(const Scene& scene, PictureSet& pictures, const QStringList& names) {
    if (!pictures.wants(names)) {
        return;
    }
    StartedProgram program(scene);
    program.choose("Neumeua");
    auto* window = qobject_cast<SounderDisplayWindow*>(
        StartedProgram::shownWindow("zephrune::SounderDisplayWindow"));
    auto* read = window ? window->findChild<QPushButton*>(QStringLiteral("Command1")) : nullptr;
    if (read == nullptr) {
        pictures.fail(QStringLiteral("echo sounder"));
        return;
    }
    read->click();
    for (int i = 0; i < 3 && window->reading(); ++i) {
        window->poll();
        StartedProgram::settle();
    }
    pictures.save(grabbed(window), names);
    read->click(); // Stop
}

// Seven sparse FES 2004 grids whose only node, 47 30' N 3 15' W, holds a port's values (the grids
// themselves cannot be shipped). False when a file cannot be written.
bool writeSyntheticFesGrids(const QString& portsFolder) {
    constexpr std::int32_t kBiscayRecord = 3171955;
    const std::int16_t values[7][2] = {{21, 260},   {66, 321},  {70, 75},  {300, 99},
                                       {1234, -35}, {520, 140}, {41, -170}};
    if (!QDir().mkpath(fesGridFolder(portsFolder))) {
        return false;
    }
    for (std::size_t i = 0; i < kFesWaves.size(); ++i) {
        QFile file(fesGridFile(portsFolder, kFesWaves[i]));
        const char bytes[4] = {
            static_cast<char>(values[i][0] & 0xFF), static_cast<char>((values[i][0] >> 8) & 0xFF),
            static_cast<char>(values[i][1] & 0xFF), static_cast<char>((values[i][1] >> 8) & 0xFF)};
        if (!file.open(QIODevice::WriteOnly) || !file.resize(kFesGridFileSize) ||
            !file.seek(std::int64_t{kBiscayRecord - 1} * 4) || file.write(bytes, 4) != 4) {
            return false;
        }
    }
    return true;
}

// Runs the event loop until `done` or `seconds` have passed; true when `done`.
bool waitFor(const std::function<bool()>& done, int seconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 1000LL * seconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// A new port picked on the chart over the Bay of Biscay, filled from (synthetic) FES 2004 grids,
// with the chart-datum window over its form, the lowest astronomical tide chosen.
void fesScene(const Scene& scene, PictureSet& pictures, const QStringList& names) {
    if (!pictures.wants(names)) {
        return;
    }
    StartedProgram program(scene);
    if (!writeSyntheticFesGrids(program.state.paths.portsFolder)) {
        pictures.fail(QStringLiteral("FES grids"));
        return;
    }
    bool saved = false;
    program.onDialog = [&](QDialog& dialog) {
        auto* datum = qobject_cast<DatumWindow*>(&dialog);
        if (datum == nullptr) {
            return false;
        }
        datum->startEstimation();
        waitFor([datum] { return datum->result().has_value(); }, 300);
        if (auto* lowest = datum->findChild<QRadioButton*>(QStringLiteral("Option2"))) {
            lowest->click();
        }
        StartedProgram::settle();
        // The form with the datum window where it stands over it.
        QWidget* form = StartedProgram::shownWindow("zephrune::PortForm");
        if (form != nullptr) {
            QImage picture = grabbed(form);
            QPainter painter(&picture);
            const QPoint at = datum->frameGeometry().topLeft() - form->geometry().topLeft();
            painter.drawImage(at, grabbed(datum));
            painter.end();
            pictures.save(picture, names);
            saved = true;
        }
        if (auto* ok = datum->findChild<QPushButton*>(QStringLiteral("Command1"))) {
            ok->click();
        }
        return true;
    };
    const auto& opener = program.window->shell().newPortOpener();
    if (opener) {
        opener(47.0f + 29.0f / 60.0f, 3.0f + 16.0f / 60.0f);
        waitFor([&saved] { return saved; }, 300);
    }
    if (!saved) {
        pictures.fail(QStringLiteral("FES 2004 import"));
    }
}

// The sill calculator over a week from the scene's day, for a sill 2 m above chart datum.
void sillScene(const Scene& scene, PictureSet& pictures, const QStringList& names) {
    if (!pictures.wants(names)) {
        return;
    }
    StartedProgram program(scene);
    program.choose("Seuil");
    auto* window = qobject_cast<SillCalculatorWindow*>(
        StartedProgram::shownWindow("zephrune::SillCalculatorWindow"));
    auto* heights = window ? window->findChild<QComboBox*>(QStringLiteral("Combo1")) : nullptr;
    if (heights == nullptr) {
        pictures.fail(QStringLiteral("sill calculator"));
        return;
    }
    int twoMetres = -1;
    for (int i = 0; i < heights->count() && twoMetres < 0; ++i) {
        twoMetres = heights->itemText(i).trimmed().startsWith(QStringLiteral("2.00")) ? i : -1;
    }
    if (twoMetres >= 0) {
        heights->setCurrentIndex(twoMetres);
        window->chooseHeightEntry(twoMetres);
    }
    // The end of the period: six days after its start, as the calendar gives a chosen day.
    program.onDialog = [](QDialog& dialog) {
        auto* calendar = qobject_cast<CalendarPicker*>(&dialog);
        if (calendar == nullptr) {
            return false;
        }
        calendar->setInstanceDate(calendar->instanceDate() + 6.0);
        calendar->QDialog::accept();
        return true;
    };
    window->chooseEnd();
    program.onDialog = nullptr;
    StartedProgram::settle();
    waitFor([window] { return !window->scrollPending(); }, 30);
    pictures.save(grabbed(window), names);
}

// The atlas viewer on the sample atlas that ships with the program.
void atlasScene(const Scene& scene, PictureSet& pictures, const QStringList& names) {
    if (!pictures.wants(names)) {
        return;
    }
    StartedProgram program(scene);
    const auto& opener = program.window->shell().atlasViewerOpener();
    if (!opener) {
        pictures.fail(QStringLiteral("atlas viewer"));
        return;
    }
    opener(QStringLiteral("Brest (sample)"));
    StartedProgram::settle();
    pictures.save(grabbed(StartedProgram::shownWindow("zephrune::AtlasViewerWindow")), names);
}

// The printed month page of January 2027, printed to a PDF file as the year book prints it and
// rendered at 72 dpi; the tide-table picture of February 2027 as the picture window draws it.
void tableScene(const Scene& scene, PictureSet& pictures, const QStringList& printedNames,
                const QStringList& pictureNames) {
    if (!pictures.wants(printedNames + pictureNames)) {
        return;
    }
    StartedProgram program(scene);
    TideTablePageTexts texts;
    texts.language = scene.language;
    texts.weekdayLanguage = scene.language;
    if (pictures.wants(printedNames)) {
        // A4 inside 15 mm margins on the PDF printer.
        PrintSettings& settings = program.state.printSettings;
        settings.printerConfigured = true;
        settings.printerName = QStringLiteral("PDF");
        settings.paperSizeCode = 9;
        settings.pageWidthTwips = 11907;
        settings.pageHeightTwips = 16840;
        settings.printQuality = -3;
        settings.margins = {850.5f, 850.5f, 850.5f, 850.5f};
        MonthPagePrinter printer(program.state, *program.printer, program.scripted.messages);
        const PagePrintOutcome outcome = printer.printMonth(
            firstOfMonth(2027, 1), pagePrintSetupOf(program.state.printSettings), texts, 0);
        const QStringList& files = program.printer->writtenFiles();
        QTemporaryDir rendered;
        const QString prefix = QDir(rendered.path()).filePath(QStringLiteral("page"));
        QProcess pdftoppm;
        if (outcome == PagePrintOutcome::Sent && !files.isEmpty()) {
            pdftoppm.start(QStringLiteral("pdftoppm"),
                           {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), files.back(), prefix});
            pdftoppm.waitForFinished(60000);
        }
        const QImage page(prefix + QStringLiteral(".png"));
        if (page.isNull()) {
            pictures.fail(QStringLiteral("printed page (is poppler-utils installed?)"));
        } else {
            pictures.save(page, printedNames);
        }
    }
    if (pictures.wants(pictureNames)) {
        texts.fourDigitYear = true;
        const auto page =
            TideTablePage::compose(program.state, testing::shownNow(program.state),
                                   firstOfMonth(2027, 2), TideTablePageLayout::forPicture(), texts);
        if (!page.ok()) {
            pictures.fail(QStringLiteral("tide-table picture"));
        } else {
            pictures.save(TablePictureWindow::renderPicture(**page), pictureNames);
        }
    }
}

int makePictures(const QString& root, const QStringList& wanted) {
    PictureSet pictures(root, wanted);
    for (const Language language : {Language::French, Language::English}) {
        Scene scene;
        scene.language = language;
        const bool english = language == Language::English;
        QStringList graphNames = {helpImage(language, "daily-graph.png")};
        if (english) {
            graphNames << QStringLiteral("docs/daily-graph.png");
        }
        mainWindowScene(scene, pictures, {helpImage(language, "main-window.png")}, graphNames,
                        true);

        QStringList form = {helpImage(language, "port-form.png")};
        QStringList subordinate = {helpImage(language, "port-form-subordinate.png")};
        QStringList atlas = {helpImage(language, "atlas-viewer.png")};
        QStringList printed = {helpImage(language, "year-book.png")};
        QStringList tables = {helpImage(language, "tide-table.png")};
        if (english) {
            form << QStringLiteral("docs/port-form-brest.png");
            subordinate << QStringLiteral("docs/port-form-subordinate.png");
            atlas << QStringLiteral("docs/atlas-viewer.png");
            printed << QStringLiteral("docs/year-book-brest.png");
            tables << QStringLiteral("docs/tide-table.png");
        }
        windowScene(scene, pictures, "DescriptionPort", "zephrune::PortForm", form);
        Scene fathoms = scene;
        fathoms.portName = QStringLiteral("1 n.mi. above entrance, Mad Horse Creek, New Jersey");
        fathoms.heightUnitFactor = 1.8288f;
        windowScene(fathoms, pictures, "DescriptionPort", "zephrune::PortForm", subordinate);
        atlasScene(scene, pictures, atlas);
        QStringList sounder = {helpImage(language, "echo-sounder.png")};
        if (english) {
            sounder << QStringLiteral("docs/echo-sounder.png");
        }
        sounderScene(scene, pictures, sounder);
        tableScene(scene, pictures, printed, tables);
    }

    // The pictures of the README, in English.
    Scene english;
    Scene night = english;
    night.night = true;
    mainWindowScene(night, pictures, {QStringLiteral("docs/main-window-night.png")},
                    {QStringLiteral("docs/daily-graph-night.png")}, false);
    Scene feet = english;
    feet.heightUnitFactor = 0.3048f;
    windowScene(feet, pictures, "NouveauPort", "zephrune::PortForm",
                {QStringLiteral("docs/port-form-new.png")});
    fesScene(english, pictures, {QStringLiteral("docs/fes-import.png")});
    windowScene(english, pictures, "HauteurALHeure", "zephrune::HeightTableWindow",
                {QStringLiteral("docs/water-height.png")});
    Scene saintMalo = english;
    saintMalo.portName = QStringLiteral("Saint Malo");
    saintMalo.instant = QDateTime(QDate(2026, 12, 12), QTime(21, 51), Qt::UTC);
    sillScene(saintMalo, pictures, {QStringLiteral("docs/sill-calculator.png")});
    windowScene(saintMalo, pictures, "Mouillage", "zephrune::AnchoringWindow",
                {QStringLiteral("docs/anchoring.png")});
    return pictures.failures() == 0 ? 0 : 1;
}

} // namespace
} // namespace zephrune

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zephrune"));
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: zephrune_pictures SOURCE_DIR [NAME...]\n");
        return 2;
    }
    zephrune::installFontSubstitutes();
    return zephrune::makePictures(arguments.front(), arguments.mid(1));
}

// The start-up of the program, offscreen, on a copy of the shipped data: the main window with the
// world chart and the port lists, wired as the program wires them, with Brest as the stored
// active port. The time measured runs from the moment the data notice at the end of the splash is
// dismissed to the moment the main window is shown, has run its first activation (preferences,
// chart, port lists, active port) and has painted.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "app/chart_view.h"
#include "app/chart_wiring.h"
#include "app/guard_commands.h"
#include "app/main_window.h"
#include "app/port_lists_wiring.h"
#include "app/splash_window.h"
#include "app/startup_notices.h"
#include "calculators/clipboard_format_window.h"
#include "calculators/daily_graph_command.h"
#include "calculators/daily_graph_window.h"
#include "data/app_state.h"
#include "data/data_folder.h"
#include "data/port_database.h"
#include "data/preferences.h"
#include "platform/clock.h"
#include "platform/colour_chooser.h"
#include "platform/message_service.h"
#include "platform/scripted_clipboard_service.h"
#include "platform/scripted_help_service.h"
#include "ui/password_prompt.h"
#include "ui/window_services.h"
#include "ui/window_shell.h"

namespace zephrune {
namespace {

using Clock = std::chrono::steady_clock;

// The processor time of this thread, seconds: on a machine shared with other work the wall time
// of a start also holds the waits for a processor.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Answers every message box with its first answer and notes when the data notice was dismissed.
class TimedMessages : public MessageService {
public:
    MessageAnswer ask(const MessageRequest& request) override {
        if (request.text == SplashWindow::dataNoticeText(Language::English)) {
            noticeDismissed = Clock::now();
            noticeDismissedCpu = threadCpuSeconds();
        }
        return MessageAnswer::Ok;
    }
    Clock::time_point noticeDismissed{};
    double noticeDismissedCpu = 0.0;
};

// A data folder filled with the shipped data, English, Brest active.
class StartupFolder {
public:
    StartupFolder() {
        m_fill = fillDataFolder(m_dir.path(), QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR));
        m_paths = DataPaths::under(m_dir.path());
        (void)SaveLanguage(m_paths, Language::English);
        PreferencesState preferences = defaultPreferences(m_paths);
        auto load = LoadPortList(m_paths.portsFolder);
        if (load.ok()) {
            for (int i = 1; i <= load->list.count(); ++i) {
                if (load->list.at(i).name == "Brest") {
                    preferences.activePortIndex = static_cast<std::int16_t>(i);
                    break;
                }
            }
        }
        (void)SavePreferences(m_paths, preferences);
    }
    const DataPaths& paths() const { return m_paths; }
    const FillReport& fill() const { return m_fill; }

private:
    QTemporaryDir m_dir;
    DataPaths m_paths;
    FillReport m_fill;
};

// A started program: the main window with every window area installed as the program installs
// them, and scripted services.
struct StartedProgram {
    AppState state;
    TimedMessages messages;
    ScriptedHelpService help;
    FakeClock clock;
    ScriptedClipboardService clipboard;
    ScriptedPasswordPrompt passwordPrompt;
    ScriptedColourChooser colourChooser;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<PortLists> portLists;
    DailyGraphCommand* dailyGraph = nullptr;
    double noticeToShownSeconds = 0.0;
    double noticeToShownCpuSeconds = 0.0;
};

// Starts the program as it starts on a computer: returns it shown, with the time from the data
// notice to the painted window. The splash is shown (its start-up work loads the port list) and
// ended at once; any other dialog is shown and confirmed (the calendar of the daily graph).
std::unique_ptr<StartedProgram> start(const StartupFolder& folder) {
    auto program = std::make_unique<StartedProgram>();
    AppState& state = program->state;
    state.paths = folder.paths();
    const WindowServices services{
        program->messages,
        program->help,
        program->clock,
        program->clipboard,
        program->passwordPrompt,
        program->colourChooser,
        [](QDialog& dialog) {
            dialog.show();
            if (auto* splash = qobject_cast<SplashWindow*>(&dialog)) {
                splash->finish();
            } else if (auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("Command2"))) {
                ok->click();
            }
            dialog.hide();
            return dialog.result();
        }};
    program->window = std::make_unique<MainWindow>(state, services);
    WindowShell& shell = program->window->shell();
    ChartView* chart = installChartView(shell, state, services);
    program->portLists = installPortLists(*program->window, state, services, chart);
    installGuardCommands(shell, state, services);
    program->dailyGraph = installDailyGraph(shell, state, services);
    installExportFormat(shell, state, services);

    program->window->runLoadStep();
    reportStartupDataProblems(state, program->messages, folder.fill());
    program->window->show();
    program->window->activate();
    QCoreApplication::processEvents();
    program->window->repaint();
    const Clock::time_point shown = Clock::now();
    program->noticeToShownSeconds =
        std::chrono::duration<double>(shown - program->messages.noticeDismissed).count();
    program->noticeToShownCpuSeconds = threadCpuSeconds() - program->messages.noticeDismissedCpu;
    return program;
}

// The peak resident memory of the process so far (VmHWM), megabytes; 0 where /proc has none.
double peakResidentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0.0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0.0;
}

void BM_StartupNoticeToMainWindow(benchmark::State& state) {
    const StartupFolder folder;
    double cpu = 0.0;
    for (auto _ : state) {
        const auto program = start(folder);
        state.SetIterationTime(program->noticeToShownSeconds);
        cpu += program->noticeToShownCpuSeconds;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartupNoticeToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

// The program started, then the daily graph of Brest opened on the present day (the calendar
// confirmed): the process's peak resident memory with the world chart and the daily graph open.
// Run it alone (--benchmark_filter=DailyGraph) for the figure to be the program's own.
void BM_StartupWithDailyGraphPeakMemory(benchmark::State& state) {
    const StartupFolder folder;
    for (auto _ : state) {
        const auto program = start(folder);
        DailyGraphCommand& command = *program->dailyGraph;
        command.run();
        QCoreApplication::processEvents();
        if (command.window() == nullptr || !command.window()->isVisible()) {
            state.SkipWithError("the daily graph did not open");
            return;
        }
        command.window()->repaint();
    }
    state.counters["peak_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_StartupWithDailyGraphPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zephrune

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

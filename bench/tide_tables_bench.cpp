// The tide tables of a year as picture files: twelve month pages of a port of the extended method
// with its 116 constituents, each composed (high and low waters, the Moon of every day), drawn
// into the page picture of 10,300 x 17,000 twips (one picture drawn again for each month) and
// converted by the window `Conversion` into its JPEG at quality 75, written under a temporary
// name, synced and renamed into place, then read back for the window's picture box, as the
// picture window does (without the window's 150 ms wait per month).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench_ports.h"
#include "data/app_state.h"
#include "engine/calendar.h"
#include "engine/year_book_plan.h"
#include "platform/jpeg_converter.h"
#include "platform/pdf_printer_backend.h"
#include "platform/scripted_message_service.h"
#include "support/shown_now.h"
#include "tables/annual_print_choice.h"
#include "tables/conversion_window.h"
#include "tables/month_page_printer.h"
#include "tables/table_picture_window.h"
#include "tables/tide_table_page.h"

namespace zephrune {
namespace {

constexpr double kFirstDay = 2461041.5; // 2026-01-01 0 h

void useExtendedPort(AppState& state) {
    PortListEntry entry;
    entry.name = "Benchport";
    entry.database = PortDatabaseId::BuiltIn;
    entry.referenceDatabase = PortDatabaseId::BuiltIn;
    entry.kind = PortRecordKind::Main;
    entry.listPosition = 1;
    state.portList.entries = {entry};
    state.preferences.activePortIndex = 1;
    const TideInputs tide = bench::extendedTideInputs();
    state.predictionMethod = PredictionMethod::Extended;
    state.activePort.port.name = entry.name;
    state.activePort.port.constituentZone = tide.constituentZone;
    state.activePort.port.displayZone = 1.0f;
    state.activePort.port.tenTable = tide.tenTable;
    state.activePort.port.constituents = tide.constituents;
    state.activePort.hasHarmonicData = true;
    state.activePort.observerLatitude = 0.8444f;  // 48.38 N
    state.activePort.observerLongitude = 0.0785f; // 4.50 W
    state.deltaTCorrections.emplace();
}

void BM_TideTablePicturesOneYear(benchmark::State& bench) {
    AppState state;
    useExtendedPort(state);
    QTemporaryDir folder;
    TideTablePageTexts texts;
    texts.fourDigitYear = true;
    QImage picture;
    for (auto _ : bench) {
        double start = kFirstDay;
        for (int month = 0; month < 12; ++month) {
            auto page = TideTablePage::compose(state, testing::shownNow(state), start,
                                               TideTablePageLayout::forPicture(), texts);
            if (!page) {
                bench.SkipWithError("a page could not be composed");
                return;
            }
            const QString base = QDir(folder.path()).filePath((*page)->fileBaseName());
            TablePictureWindow::renderPicture(**page, picture);
            ConversionWindow conversion(picture, base + ".jpg");
            conversion.convert();
            if (!conversion.converted()) {
                bench.SkipWithError("the JPEG could not be written");
                return;
            }
            start = (*page)->month().lastDay + 1.0;
        }
    }
}
BENCHMARK(BM_TideTablePicturesOneYear)->Unit(benchmark::kMillisecond)->Iterations(3);

// A printed year book: the twelve month pages of a 116-constituent port laid out on A4 with 10 mm
// margins (s = 7/8), composed, drawn and sent as twelve print jobs to the PDF printer, each
// written to its file, as the year-book window prints them (single order).
void BM_YearBookToPdf(benchmark::State& bench) {
    AppState state;
    useExtendedPort(state);
    QTemporaryDir folder;
    PdfPrinterBackend pdf(folder.path());
    ScriptedMessageService messages;
    MonthPagePrinter printer(state, pdf, messages);
    PagePrintSetup setup;
    setup.pageSize = QPageSize(QPageSize::A4);
    setup.resolution = 600;
    setup.marginsTwips = QMarginsF(567.0, 567.0, 567.0, 567.0);
    TideTablePageTexts texts;
    for (auto _ : bench) {
        for (const YearBookStep& step : PlanYearBook(1, 2026, 12, false)) {
            if (printer.printMonth(firstDayOfMonth(step.year, step.month), setup, texts, 0) !=
                PagePrintOutcome::Sent) {
                bench.SkipWithError("a month was not sent");
                return;
            }
        }
    }
    bench.counters["jobs"] = static_cast<double>(pdf.writtenFiles().size());
}
BENCHMARK(BM_YearBookToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// One month page composed (search and the Moon of every day) without drawing.
void BM_TideTablePageCompose(benchmark::State& bench) {
    AppState state;
    useExtendedPort(state);
    TideTablePageTexts texts;
    for (auto _ : bench) {
        auto page = TideTablePage::compose(state, testing::shownNow(state), kFirstDay,
                                           TideTablePageLayout::forPicture(), texts);
        benchmark::DoNotOptimize(page.ok());
    }
}
BENCHMARK(BM_TideTablePageCompose)->Unit(benchmark::kMillisecond);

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

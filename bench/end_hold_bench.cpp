// How long the longest steps of stored files hold the program's end (files/end_gate.h: a step
// admitted runs whole, and the end is taken after it).
//
// The atlas build, with an atlas of 40 large charts: the wizard's finish (40 JPEG scans of
// 4000 x 3000 pixels copied) and the import of an old atlas (40 bitmaps of 4000 x 3000 pixels,
// 24 bits, converted to JPEG as the program converts them). Each build is measured whole, then with
// the end asked (noteEndAsked, as a signal's handler does) just before its first chart: the time
// from that request to the build's return is how long the end waits for it. Then its publication
// alone (from the last chart to the return), the one part that still holds the end whole.
//
// The other long whole steps: the atlas edit's start (every chart of the atlas copied into the
// wizard's work folder), a port saved into the shipped database and into one of the largest record
// files the program reads, and the largest observation file written anew. Its own main: a
// QCoreApplication for the image library's plugins.
#include "data/atlas_build.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/atlas_wizard_work.h"
#include "data/data_folder.h"
#include "data/file_set_change.h"
#include "data/observation_file.h"
#include "data/port_database.h"
#include "data/port_records.h"
#include "data/save_file.h"
#include "files/end_gate.h"
#include "platform/jpeg_converter.h"
#include "ui/picture_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>

namespace {

using namespace zephrune;
using Clock = std::chrono::steady_clock;

constexpr int kCharts = 40;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A scanned chart's likeness: a sea of gradients, a coast, a grid, arrows and the grain of a scan,
// so that its JPEG is as large as a real scan's (a few megabytes), not a flat picture's.
QImage chartPicture(int seed) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(200, 225, 245));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sea(0, 0, kWidth, kHeight);
        sea.setColorAt(0, QColor(170, 205, 235));
        sea.setColorAt(1, QColor(225, 240, 250));
        painter.fillRect(image.rect(), sea);
        std::mt19937 random(static_cast<unsigned>(seed));
        std::uniform_int_distribution<int> x(0, kWidth);
        std::uniform_int_distribution<int> y(0, kHeight);
        painter.setBrush(QColor(235, 220, 170));
        for (int i = 0; i < 30; ++i) {
            painter.drawEllipse(QPoint(x(random), y(random)), 60 + i * 5, 40 + i * 3);
        }
        painter.setPen(QPen(QColor(90, 90, 90), 2));
        for (int gx = 0; gx < kWidth; gx += 200) {
            painter.drawLine(gx, 0, gx, kHeight);
        }
        for (int gy = 0; gy < kHeight; gy += 200) {
            painter.drawLine(0, gy, kWidth, gy);
        }
        painter.setPen(QPen(QColor(20, 40, 160), 5));
        for (int i = 0; i < 800; ++i) {
            const QPoint from(x(random), y(random));
            painter.drawLine(from, from + QPoint(40 + i % 60, 20 - i % 40));
            painter.drawRect(from.x(), from.y() - 12, 6 + i % 9, 9);
        }
    }
    std::mt19937 grain(static_cast<unsigned>(seed) + 1u);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int row = 0; row < kHeight; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < kWidth; ++column) {
            const int n = noise(grain);
            const QRgb p = line[column];
            line[column] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                                std::clamp(qBlue(p) + n, 0, 255));
        }
    }
    return image;
}

// The sources, written once per run: 40 JPEG scans (each its own file) and one bitmap that the
// 40 charts of the old atlas share (a bitmap of 36 MB each would fill the disk for nothing).
struct Sources {
    QTemporaryDir dir;
    QString jpegFolder;
    QString bitmap;
    qint64 jpegBytes = 0;
    qint64 bitmapBytes = 0;

    Sources() {
        jpegFolder = dir.filePath(QStringLiteral("scans"));
        QDir().mkpath(jpegFolder);
        for (int k = 0; k < kCharts; ++k) {
            const QString path = jpegFolder + QStringLiteral("/scan%1.jpg").arg(k);
            chartPicture(k).save(path, "JPG", 90);
            jpegBytes += QFileInfo(path).size();
        }
        bitmap = dir.filePath(QStringLiteral("old.bmp"));
        chartPicture(kCharts).convertToFormat(QImage::Format_RGB888).save(bitmap, "BMP");
        bitmapBytes = QFileInfo(bitmap).size();
    }
};

Sources& sources() {
    static Sources made;
    return made;
}

AtlasBuild atlasOf(const QString& root, bool fromBitmap) {
    AtlasBuild build;
    build.root = root;
    build.name = QStringLiteral("Grand atlas");
    build.referencePortName = QStringLiteral("Brest");
    for (int k = 0; k < kCharts; ++k) {
        const double hours = -13.0 + 0.5 * k;
        AtlasChartSource chart;
        chart.fromBitmap = fromBitmap;
        chart.sourcePath = fromBitmap ? sources().bitmap
                                      : sources().jpegFolder + QStringLiteral("/scan%1.jpg").arg(k);
        chart.chart.hoursFromHighWater = static_cast<float>(hours);
        chart.chart.crop = {0.0f, 60000.0f, 0.0f, 45000.0f};
        chart.chart.fileName = streamChartFileName(hours, Language::English, ChartNamePad::Blank);
        build.charts.push_back(chart);
    }
    return build;
}

enum class Measured { WholeBuild, EndLatency, Publication };

// One build of the atlas in a fresh root; the seconds measured as `measured` says.
double timedBuild(bool fromBitmap, Measured measured) {
    QTemporaryDir top;
    const QString root = top.filePath(QStringLiteral("Tidal Stream Maps"));
    QDir().mkpath(root);
    writeAtlasCatalogue(root, {});
    JpegConverter converter(&writePictureFile);
    AtlasBuildSeams seams;
    // As the program's import converts an old atlas's bitmaps.
    seams.convert = [&converter](const QString& from, const QString& to) {
        const auto picture = readPictureFile(from, maxChartFileBytes(from));
        return picture && converter.imageToFile(*picture, to) &&
               readPictureSize(to, kMaxJpegChartFileBytes).ok();
    };
    std::optional<Clock::time_point> from;
    seams.progress = [&](int k, int n) {
        if (measured == Measured::EndLatency && k == 1) {
            noteEndAsked();
            from = Clock::now();
        } else if (measured == Measured::Publication && k == n + 1) {
            from = Clock::now();
        }
    };
    forgetEndGate();
    const Clock::time_point start = Clock::now();
    const AtlasBuildResult result = buildAtlas(atlasOf(root, fromBitmap), seams);
    const Clock::time_point end = Clock::now();
    forgetEndGate();
    const bool expected = measured == Measured::EndLatency
                              ? (result.ok() || result.error == AtlasBuildError::ProgramEnding)
                              : result.ok();
    if (!expected) {
        return -1.0;
    }
    return std::chrono::duration<double>(end - from.value_or(start)).count();
}

void runBuild(benchmark::State& state, bool fromBitmap, Measured measured) {
    sources();
    for (auto _ : state) {
        const double seconds = timedBuild(fromBitmap, measured);
        if (seconds < 0) {
            state.SkipWithError("the build failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["charts"] = kCharts;
    state.counters["source_MB_per_chart"] =
        static_cast<double>(fromBitmap ? sources().bitmapBytes : sources().jpegBytes / kCharts) /
        (1024.0 * 1024.0);
}

void BM_AtlasBuild40JpegScans_Whole(benchmark::State& state) {
    runBuild(state, false, Measured::WholeBuild);
}
void BM_AtlasBuild40JpegScans_EndAskedAtFirstChart(benchmark::State& state) {
    runBuild(state, false, Measured::EndLatency);
}
void BM_AtlasBuild40JpegScans_Publication(benchmark::State& state) {
    runBuild(state, false, Measured::Publication);
}
void BM_AtlasBuild40Bitmaps_Whole(benchmark::State& state) {
    runBuild(state, true, Measured::WholeBuild);
}
void BM_AtlasBuild40Bitmaps_EndAskedAtFirstChart(benchmark::State& state) {
    runBuild(state, true, Measured::EndLatency);
}
void BM_AtlasBuild40Bitmaps_Publication(benchmark::State& state) {
    runBuild(state, true, Measured::Publication);
}

BENCHMARK(BM_AtlasBuild40JpegScans_Whole)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtlasBuild40JpegScans_EndAskedAtFirstChart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtlasBuild40JpegScans_Publication)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtlasBuild40Bitmaps_Whole)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtlasBuild40Bitmaps_EndAskedAtFirstChart)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtlasBuild40Bitmaps_Publication)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The atlas edit's start on an atlas of the 40 JPEG scans: one whole step (startAtlasEditWork).
void BM_AtlasEditStart40JpegScans(benchmark::State& state) {
    sources();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir top;
        const QString root = top.filePath(QStringLiteral("Tidal Stream Maps"));
        QDir().mkpath(root);
        writeAtlasCatalogue(root, {});
        const bool built = buildAtlas(atlasOf(root, false)).ok();
        state.ResumeTiming();
        const bool started = built && startAtlasEditWork(root, QStringLiteral("Grand atlas")).ok();
        state.PauseTiming();
        if (!started) {
            state.SkipWithError("the edit did not start");
            return;
        }
        removeAtlasWork(root);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AtlasEditStart40JpegScans)->Iterations(5)->Unit(benchmark::kMillisecond);

// The same with the end asked as the first picture is copied: the time from the request to the
// start's return.
void BM_AtlasEditStart40JpegScans_EndAskedAtFirstPicture(benchmark::State& state) {
    sources();
    for (auto _ : state) {
        QTemporaryDir top;
        const QString root = top.filePath(QStringLiteral("Tidal Stream Maps"));
        QDir().mkpath(root);
        writeAtlasCatalogue(root, {});
        if (!buildAtlas(atlasOf(root, false)).ok()) {
            state.SkipWithError("the atlas was not built");
            return;
        }
        std::optional<Clock::time_point> from;
        const auto progress = [&from](int k, int) {
            if (k == 1) {
                noteEndAsked();
                from = Clock::now();
            }
        };
        forgetEndGate();
        startAtlasEditWork(root, QStringLiteral("Grand atlas"), plainFileCopier(), progress);
        const Clock::time_point end = Clock::now();
        forgetEndGate();
        removeAtlasWork(root);
        state.SetIterationTime(std::chrono::duration<double>(end - from.value_or(end)).count());
    }
}
BENCHMARK(BM_AtlasEditStart40JpegScans_EndAskedAtFirstPicture)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// A port saved into a Ports folder (WritePortRecords: the reading of its files, then the
// journalled change of two files, one whole step): the shipped database (`records` 0), or a record
// file and a list of `records` records, the largest being the most the program reads.
void BM_PortSave(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const bool stepOnly = state.range(1) != 0;
    QTemporaryDir top;
    const QString ports = top.filePath(QStringLiteral("Ports"));
    QDir().mkpath(ports);
    if (records == 0) {
        fillDataFolder(top.path(), QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR));
    } else {
        std::vector<std::string> mains;
        std::vector<std::string> list;
        for (int i = 1; i <= records; ++i) {
            MainPortRecord record;
            record.databaseName = "Zephrune";
            record.portName = "Port " + std::to_string(i);
            record.constituents.pairs[38] = {1000.0f, 90.0f};
            mains.push_back(*encodeMainPortRecord(record));
            PortListRecord entry;
            entry.portName = record.portName;
            entry.databaseName = "Zephrune";
            entry.referencePortName = record.portName;
            entry.referenceDatabaseName = "Zephrune";
            list.push_back(*encodePortListRecord(entry));
        }
        (void)replaceFileAtomically(
            portRecordPath(ports, PortRecordKind::Main, PortDatabaseId::BuiltIn),
            joinRecords(mains));
        (void)replaceFileAtomically(portListPath(ports), joinRecords(list));
    }
    int saved = 0;
    for (auto _ : state) {
        PortData port;
        port.databaseName = "Zephrune";
        port.name = "Saved " + std::to_string(++saved);
        port.standardZone = 1.0f;
        port.constituents.z0 = 650.0f;
        port.constituents.pairs[38] = {1000.0f, 90.0f};
        if (stepOnly) {
            // The reading and staging first, untimed: the journalled change alone is the step.
            state.PauseTiming();
            FileSetChange change;
            const bool staged = stagePortRecords(change, ports, PortRecordKind::Main, port).ok();
            state.ResumeTiming();
            if (!staged || !change.commit(atomicFileReplacer(), ports).ok()) {
                state.SkipWithError("the port was not saved");
                return;
            }
        } else if (!WritePortRecords(ports, PortRecordKind::Main, port).ok()) {
            state.SkipWithError("the port was not saved");
            return;
        }
    }
    state.counters["record_file_MB"] =
        static_cast<double>(
            QFileInfo(portRecordPath(ports, PortRecordKind::Main, PortDatabaseId::BuiltIn))
                .size()) /
        (1024.0 * 1024.0);
}
// The second argument: 0 the whole save, 1 its whole step alone (the journalled change).
BENCHMARK(BM_PortSave)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({kMaxPortFileRecords - 5, 0})
    ->Args({kMaxPortFileRecords - 5, 1})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The largest observation file (kMaxObservationFileBytes) written anew: one whole step.
void BM_ObservationFileOfLargestSize(benchmark::State& state) {
    QTemporaryDir top;
    const QString path = top.filePath(QStringLiteral("Houat.txt"));
    const QByteArray bytes(static_cast<qsizetype>(kMaxObservationFileBytes), '7');
    for (auto _ : state) {
        if (!WriteNewStationFile(path, bytes).ok()) {
            state.SkipWithError("the file was not written");
            return;
        }
    }
}
BENCHMARK(BM_ObservationFileOfLargestSize)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}

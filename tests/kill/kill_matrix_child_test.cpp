// The child of the kill matrix (kill_matrix_test.cpp): this executable started again with the test
// `KillChild.Run`, which runs the operation its environment orders, reports its steps to the
// parent and stops itself at the chosen point.
#include "kill_matrix.h"

#include "data/app_state.h"
#include "data/atlas_build.h"
#include "data/atlas_files.h"
#include "data/atlas_kill_fixture.h"
#include "data/change_journal.h"
#include "data/colour_scheme.h"
#include "data/data_folder.h"
#include "data/observation_file.h"
#include "data/own_port.h"
#include "data/port_database.h"
#include "data/port_directory.h"
#include "data/port_save.h"
#include "data/preferences.h"
#include "data/print_settings.h"
#include "data/save_file.h"
#include "data/sounder_settings.h"
#include "data/tide_table_files.h"
#include "engine/calendar.h"
#include "observations/recording_controller.h"
#include "platform/clock.h"
#include "platform/depth_source.h"
#include "platform/jpeg_converter.h"
#include "platform/termination_signals.h"
#include "support/kill_child.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "tables/annual_print_state.h"
#include "tables/conversion_window.h"
#include "tables/table_picture_window.h"
#include "ui/picture_file.h"
#include "ui/scripted_services.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zephrune {
namespace {

// ---- The child ---------------------------------------------------------------------------------

using testing::killSelf;

// One byte to the parent: 'S' when the operation starts, 'R' for each observation recorded, 'E'
// when the operation has ended (before the process's own teardown).
void report(char byte) {
    const char* fd = std::getenv(kReportVariable);
    if (fd != nullptr) {
        [[maybe_unused]] const ssize_t written = ::write(std::atoi(fd), &byte, 1);
    }
}

std::string point() {
    const char* value = std::getenv(kPointVariable);
    return value == nullptr ? std::string() : std::string(value);
}
// A replacement of the port files that stops at `chosen`: "inside k" (the k-th write stopped with
// its temporary copy half written, as a stop inside the write leaves it), "renaming k" (the k-th
// write's copy whole, stopped before its rename), "replaced k" (the k-th file replaced), "put back
// k" (the write kFailedWrite fails, and the k-th file put back is stopped before its rename).
FileReplacer stoppingReplacer(const std::string& chosen) {
    auto writes = std::make_shared<int>(0);
    return [chosen, writes](const QString& path, const QByteArray& bytes) {
        const std::string k = " " + std::to_string(++*writes);
        const bool puttingBack = chosen.rfind("put back ", 0) == 0;
        if (puttingBack && *writes == kFailedWrite) {
            return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
        }
        if (chosen == "inside" + k || chosen == "renaming" + k ||
            (puttingBack && chosen == "put back " + std::to_string(*writes - kFailedWrite))) {
            SaveFile copy(path);
            if (copy.open() &&
                copy.write(chosen == "inside" + k ? bytes.left(bytes.size() / 2) : bytes)) {
                killSelf();
            }
            _exit(3);
        }
        const Status written = replaceFileAtomically(path, bytes);
        if (chosen == "replaced" + k) {
            killSelf();
        }
        return written;
    };
}

// Points "staged <k>" (the k-th file of the sample staged), "staged" (the whole sample staged and
// synced), "moved" (in place, not yet marked).
void runSample(const QString& top) {
    const std::string chosen = point();
    int staged = 0;
    const FillObserver observe = [&](FillStep step, const QString&) {
        if ((step == FillStep::SampleFileStaged &&
             chosen == "staged " + std::to_string(++staged)) ||
            (step == FillStep::SampleStaged && chosen == "staged") ||
            (step == FillStep::SampleMoved && chosen == "moved")) {
            killSelf();
        }
    };
    report('S');
    fillDataFolder(dataFolder(top), shippedFolder(top), observe);
}

// "Kerlouan" renamed "Kerlouan Nord", or deleted; points as stoppingReplacer.
void runPorts(const QString& top, const std::string& operation) {
    const auto list = LoadPortList(portsFolder(top));
    if (!list.ok()) {
        _exit(2);
    }
    const int index = 2; // Kerlouan
    report('S');
    const FileReplacer replace = stoppingReplacer(point());
    if (operation == "port-delete") {
        report(DeletePortWithAttached(portsFolder(top), list->list, index, replace).ok() ? 'O'
                                                                                         : 'F');
        return;
    }
    const auto loaded = LoadActivePort(portsFolder(top), list->list.at(index));
    if (!loaded.ok()) {
        _exit(2);
    }
    PortData renamed = loaded->port;
    renamed.name = "Kerlouan Nord";
    renamed.referenceName = renamed.name;
    auto stored = storedPortForm(PortRecordKind::Main, renamed, PortRecordKind::Main, nullptr);
    if (!stored.ok()) {
        _exit(2);
    }
    PortSaveRequest request;
    request.kind = PortRecordKind::Main;
    request.port = *stored;
    request.edited = list->list.at(index);
    report(SavePortChange(portsFolder(top), list->list, request, replace).ok() ? 'O' : 'F');
}

// The print settings of "Bureau" written over those of "Salon", or those of "Salon" emptied
// (print-empty); points as stoppingReplacer.
void runPrintSettings(const QString& top, const std::string& operation) {
    const PrintSettingsPaths paths = PrintSettingsPaths::in(dataFolder(top));
    if (operation == "print-empty") {
        report('S');
        report(EmptyPrintSettingsFile(paths, stoppingReplacer(point())).ok() ? 'O' : 'F');
        return;
    }
    PrintSettings chosen = defaultPrintSettings();
    chosen.printerName = QStringLiteral("Bureau");
    chosen.printerIndex = 1;
    chosen.margins = {600.0f, 600.0f, 600.0f, 600.0f};
    report('S');
    report(WritePrintSettings(paths, chosen, stoppingReplacer(point())).ok() ? 'O' : 'F');
}

// The echo sounder's settings of 38 400 baud on "/dev/ttyUSB3" written over 4800 baud on
// "/dev/ttyS0"; points as stoppingReplacer.
void runSounderSettings(const QString& top) {
    SounderSettingsFile chosen;
    chosen.current.baudRate = 38400;
    chosen.current.device = QStringLiteral("/dev/ttyUSB3");
    chosen.current.comPort = SounderPortNumberOf(chosen.current.device);
    report('S');
    report(WriteSounderSettings(SounderSettingsPaths::in(dataFolder(top)), chosen,
                                stoppingReplacer(point()))
                   .ok()
               ? 'O'
               : 'F');
}

// The first start's preferences saved with a search radius of 25 miles; points as
// stoppingReplacer.
void runPreferences(const QString& top) {
    const DataPaths paths = DataPaths::under(dataFolder(top));
    // The settings as a first start holds them (not read again: the only reads of the file are
    // the save's own).
    PreferencesState changed = defaultPreferences(paths);
    changed.searchRadiusMiles = 25.0f;
    report('S');
    report(SavePreferences(paths, changed, stoppingReplacer(point())).ok() ? 'O' : 'F');
}

// The old atlas converted, its JPEGs written by the platform's converter. Points: "converting k"
// (the k-th bitmap about to be converted), "converted k" (its JPEG written in the conversion's
// folder), "publishing" (the new folder complete), "<step> <file>" (a step of the journalled
// change, as the atlas operations' points).
void runAtlasConvert(const QString& top) {
    const std::string chosen = point();
    const auto stopAt = [&chosen](const std::string& here) {
        if (chosen == here) {
            killSelf();
        }
    };
    int converting = 0;
    int converted = 0;
    AtlasConversionSeams seams;
    seams.convert = [](const QString& from, const QString& to) {
        JpegConverter converter(&writePictureFile);
        const QImage bitmap(from);
        return !bitmap.isNull() && converter.imageToFile(bitmap, to);
    };
    seams.converting = [&](const QString&) {
        stopAt("converting " + std::to_string(++converting));
    };
    seams.converted = [&](const QString&, const QString&) {
        stopAt("converted " + std::to_string(++converted));
    };
    seams.publishing = [&] { stopAt("publishing"); };
    seams.observe = [&](ChangeStep step, int file) {
        stopAt(std::to_string(static_cast<int>(step)) + " " + std::to_string(file));
    };
    report('S');
    report(convertOldAtlas(oldAtlasFolder(top), seams).ok() ? 'O' : 'F');
}

// The port directory exported over the older export; points as stoppingReplacer.
void runExport(const QString& top) {
    report('S');
    report(exportPortDirectory(portsFolder(top), dataFolder(top), exportFolder(top),
                               stoppingReplacer(point()))
                   .ok()
               ? 'O'
               : 'F');
}

// Three months from November 2026. Points: "convert k" (stopped as the k-th month's conversion
// window opens: the page is drawn, nothing written), "copied k" (the k-th JPEG half written under
// the program's temporary name beside its table, as the converter's write stopped before its
// rename leaves it), "converted k" (the k-th JPEG written, its name not yet kept in the
// preferences).
void runTables(const QString& top) {
    AppState state;
    state.paths = DataPaths::under(dataFolder(top));
    state.language = Language::French;
    ApplyColourScheme(state.colours, 0.0f);
    testing::useTestPort(state, testing::TestPortKind::M2Only, 1.0f);
    AnnualPrintState run;
    ScriptedServices scripted;
    const std::string chosen = point();
    int conversions = 0;
    scripted.runDialog = [&](QDialog& dialog) {
        auto* conversion = qobject_cast<ConversionWindow*>(&dialog);
        if (conversion == nullptr) {
            return dialog.exec();
        }
        ++conversions;
        if (chosen == "convert " + std::to_string(conversions)) {
            killSelf();
        }
        if (chosen == "copied " + std::to_string(conversions)) {
            SaveFile copy(conversion->jpegPath());
            if (copy.open() && copy.write(QByteArray("\xFF\xD8\xFF\xE0 cut short"))) {
                killSelf();
            }
            _exit(3);
        }
        conversion->convert();
        if (chosen == "converted " + std::to_string(conversions)) {
            killSelf();
        }
        return conversion->result();
    };
    TablePictureWindow window(state, run, scripted.services());
    window.activate();
    run.startDay = testing::midnightOfDate(2026, 11, 1);
    run.monthCount = 3;
    if (!window.setFolder(tablesFolder(top))) {
        _exit(2);
    }
    report('S');
    window.writePictures();
}

// Points "<stage> k" for the k-th append: "before" (nothing written), "written" (the bytes in the
// file's buffer), "flushed" (in the file, not synced), "synced".
void runRecording(const QString& top) {
    FakeClock clock(QDateTime(QDate(2026, 3, 5), QTime(8, 0), Qt::UTC));
    ScriptedDepthSource depths;
    const std::string chosen = point();
    int appends = 0;
    const ObservationWriter write = [&](QFile& file, const QByteArray& bytes) {
        ++appends;
        const std::string k = " " + std::to_string(appends);
        if (chosen == "before" + k) {
            killSelf();
        }
        if (file.write(bytes) != bytes.size()) {
            return false;
        }
        if (chosen == "written" + k) {
            killSelf();
        }
        if (!file.flush()) {
            return false;
        }
        if (chosen == "flushed" + k) {
            killSelf();
        }
        const bool synced = ::fsync(file.handle()) == 0;
        if (chosen == "synced" + k) {
            killSelf();
        }
        return synced;
    };
    RecordingController controller(clock, depths, write);
    if (!controller.open(stationPath(top)).ok()) {
        _exit(2);
    }
    controller.start();
    report('S');
    for (int tick = 0; tick < 400; ++tick) {
        depths.queue(1.0f + static_cast<float>(tick % 50) / 10.0f);
        if (controller.tick(0.0f, nullptr).result == TickResult::Recorded) {
            report('R');
        }
        clock.advanceSeconds(30 * 60);
    }
}

// Points "<step> <index>" of the journal (ChangeStep as a number), "copy k" (stopped after
// the k-th picture copied), or "work <step> <index>" (AtlasWorkStep as a number: the edit's start
// of its work).
void runAtlas(const QString& top, const std::string& operation) {
    test::AtlasCommands commands(top, 256 * 1024);
    AtlasBuildSeams seams;
    const std::string chosen = point();
    seams.observe = [&chosen](ChangeStep step, int index) {
        if (chosen == std::to_string(static_cast<int>(step)) + " " + std::to_string(index)) {
            killSelf();
        }
    };
    int copies = 0;
    seams.copy = [&](const QString& from, const QString& to) {
        const bool copied = QFile::copy(from, to);
        if (chosen == "copy " + std::to_string(++copies)) {
            killSelf();
        }
        return copied;
    };
    const AtlasWorkObserver work = [&chosen](AtlasWorkStep step, int index) {
        if (chosen ==
            "work " + std::to_string(static_cast<int>(step)) + " " + std::to_string(index)) {
            killSelf();
        }
    };
    report('S');
    if (operation == "atlas-new") {
        commands.newAtlas(seams, work);
    } else if (operation == "atlas-delete") {
        commands.deleteAlpha(atomicFileReplacer(), seams.observe);
    } else if (operation == "atlas-edit") {
        commands.editAtlas(seams, work);
    } else if (operation == "atlas-set-aside") {
        commands.editAtlasSettingAside(seams, work);
    } else {
        commands.importAtlas(seams);
    }
}

// Not a test of its own: the body of a child started by the tests below.
TEST(KillChild, Run) {
    const char* operation = std::getenv(kOperationVariable);
    const char* folder = std::getenv(kFolderVariable);
    if (operation == nullptr || folder == nullptr) {
        GTEST_SKIP() << "run as a child of the kill tests only";
    }
    const std::string what = operation;
    const QString top = QString::fromLocal8Bit(folder);
    // The program's own handlers of the requests to end (SIGTERM, SIGINT, SIGHUP), whatever the
    // signals' state the test was started with: a signal then marks the end asked, as it does in
    // the program, and the operation goes on.
    std::unique_ptr<TerminationSignals> requestHandlers;
    if (std::getenv(kSignalsVariable) != nullptr) {
        for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
            std::signal(signalNumber, SIG_DFL);
        }
        requestHandlers = std::make_unique<TerminationSignals>(TerminationSignals::Span::Process);
    }
    if (what == "tables") {
        runTables(top);
    } else if (what == "recording") {
        runRecording(top);
    } else if (what == "sample") {
        runSample(top);
    } else if (what == "port-rename" || what == "port-delete") {
        runPorts(top, what);
    } else if (what == "atlas-convert") {
        runAtlasConvert(top);
    } else if (what == "export") {
        runExport(top);
    } else if (what == "preferences") {
        runPreferences(top);
    } else if (what == "print-settings" || what == "print-empty") {
        runPrintSettings(top, what);
    } else if (what == "sounder-settings") {
        runSounderSettings(top);
    } else {
        runAtlas(top, what);
    }
    report('E');
    if (requestHandlers != nullptr) {
        // The handlers stay the process's to its end, as in the program: the child ends here.
        _exit(0);
    }
}

} // namespace
} // namespace zephrune

// Every way the program changes the user's files, prints or opens a window, held once its end has
// begun: a step that goes on after a loop the end answered writes nothing (a file, a folder, a
// change of several files, an atlas, the atlas wizard's work) and says so (a failure), sends no
// print job and shows no window; the end's own work (`EndOwnWork`) still does all of it, as a step
// does before the end. A print job begun before the end and finished after it sends nothing; a
// file's replacement begun before it is made whole.
#include "data/atlas_build.h"
#include "data/atlas_files.h"
#include "data/atlas_wizard_work.h"
#include "data/change_journal.h"
#include "data/data_folder.h"
#include "data/observation_file.h"
#include "data/preferences.h"
#include "data/print_settings.h"
#include "data/record_file.h"
#include "data/save_file.h"
#include "files/end_gate.h"
#include "platform/nested_loops.h"
#include "platform/pdf_printer_backend.h"
#include "platform/recording_printer_backend.h"
#include "support/case_name.h"
#include "support/files.h"
#include "ui/picture_file.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace zephrune {
namespace end_gate_sinks_test {
namespace {

using testing::TreeDetail;
using testing::treeSnapshot;

void put(const QDir& folder, const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A job of one sheet with a line of text on it; true when it was begun, drawn and sent.
bool printOneSheet(PrinterBackend& printers) {
    PrintJobSettings settings;
    settings.documentName = QStringLiteral("Brest");
    PrintJobStart start = printers.beginJob(settings);
    if (start.job == nullptr) {
        return false;
    }
    start.job->painter().drawText(QPointF(100, 100), QStringLiteral("Brest PM 06:12"));
    return start.job->end();
}

// The atlas "Brest" of one chart, the picture "scan.jpg" of `f`, in the atlas root "Atlas" of `f`.
AtlasBuild brestAtlas(const QDir& f) {
    AtlasBuild build;
    build.root = f.filePath(QStringLiteral("Atlas"));
    build.name = QStringLiteral("Brest");
    build.referencePortName = QStringLiteral("Brest");
    AtlasChartSource source;
    source.sourcePath = f.filePath(QStringLiteral("scan.jpg"));
    source.chart.hoursFromHighWater = 0.0f;
    source.chart.crop = {0, 100, 0, 50};
    source.chart.fileName = streamChartFileName(0.0, Language::French, ChartNamePad::Blank);
    build.charts.push_back(source);
    return build;
}

// What a step did beyond the folder's files: jobs sent, windows put on the screen.
struct Outside {
    int jobsSent = 0;
    int windowsOnScreen = 0;
    std::unique_ptr<QWidget> window; // kept until the case is checked
};

// One way to change the user's files, print or open a window.
struct Sink {
    const char* what;
    // Makes ready what the step needs in the folder (may be empty).
    std::function<void(const QDir&)> prepare;
    // The step; true when it tells no failure.
    std::function<bool(const QDir&, Outside&)> act;
    // Whether a refused step tells a failure: every step that stores files does; a print job and
    // a window, held, have nothing to tell.
    bool refusalTold = true;
};

const Sink kSinks[] = {
    {"a file replaced whole", [](const QDir& f) { put(f, QStringLiteral("kept.dat"), "old"); },
     [](const QDir& f, Outside&) {
         return replaceFileAtomically(f.filePath(QStringLiteral("kept.dat")), "new").ok();
     }},
    {"a file written in parts", nullptr,
     [](const QDir& f, Outside&) {
         SaveFile file(f.filePath(QStringLiteral("parts.dat")));
         return file.open().ok() && file.write(QByteArray("first ")).ok() &&
                file.write(QByteArray("second")).ok() && file.commit().ok();
     }},
    {"a file copied", [](const QDir& f) { put(f, QStringLiteral("source.jpg"), "picture"); },
     [](const QDir& f, Outside&) {
         return copyRegularFile(f.filePath(QStringLiteral("source.jpg")),
                                f.filePath(QStringLiteral("copy.jpg")), 1000)
             .ok();
     }},
    {"a change of several files",
     [](const QDir& f) {
         put(f, QStringLiteral("list.dat"), "old list");
         put(f, QStringLiteral("records.dat"), "old records");
     },
     [](const QDir& f, Outside&) {
         return commitJournalled({{f.filePath(QStringLiteral("list.dat")), "new list"},
                                  {f.filePath(QStringLiteral("records.dat")), "new records"}},
                                 f.path(), atomicFileReplacer(), [](int) { return success(); })
             .ok();
     }},
    {"an observation appended",
     [](const QDir& f) { put(f, QStringLiteral("Houat.txt"), "Houat\r\n"); },
     [](const QDir& f, Outside&) {
         return AppendObservationBytes(f.filePath(QStringLiteral("Houat.txt")), 7,
                                       "03/03/2026 12:00 4.25\r\n") == AppendResult::Written;
     }},
    {"a station file made", nullptr,
     [](const QDir& f, Outside&) {
         return WriteNewStationFile(f.filePath(QStringLiteral("Houat.txt")), "Houat\r\n").ok();
     }},
    {"a picture file", nullptr,
     [](const QDir& f, Outside&) {
         return writePictureFile(f.filePath(QStringLiteral("Brest 2026-03.jpg")), "JFIF");
     }},
    {"the language", nullptr,
     [](const QDir& f, Outside&) {
         return SaveLanguage(DataPaths::under(f.path()), Language::English).ok();
     }},
    {"the print settings", nullptr,
     [](const QDir& f, Outside&) {
         return WritePrintSettings(PrintSettingsPaths::in(f.path()), defaultPrintSettings()).ok();
     }},
    {"a folder and its parents made", nullptr,
     [](const QDir& f, Outside&) {
         return makeFolderPath(f.filePath(QStringLiteral("Tables/Brest")));
     }},
    {"a folder made", nullptr,
     [](const QDir& f, Outside&) {
         return makeFolderIn(f.path(), QStringLiteral("Tide Gauge Observations"));
     }},
    {"a file deleted", [](const QDir& f) { put(f, QStringLiteral("Brest.bmp"), "BM"); },
     [](const QDir& f, Outside&) { return deleteFile(f.filePath(QStringLiteral("Brest.bmp"))); }},
    {"an atlas built",
     [](const QDir& f) {
         put(f, QStringLiteral("scan.jpg"), "jpeg bytes");
         ASSERT_TRUE(f.mkdir(QStringLiteral("Atlas")));
     },
     [](const QDir& f, Outside&) { return buildAtlas(brestAtlas(f)).ok(); }},
    {"an atlas's edit begun (its charts copied to the work folder)",
     [](const QDir& f) {
         put(f, QStringLiteral("scan.jpg"), "jpeg bytes");
         ASSERT_TRUE(f.mkdir(QStringLiteral("Atlas")));
         ASSERT_TRUE(buildAtlas(brestAtlas(f)).ok());
     },
     [](const QDir& f, Outside&) {
         return startAtlasEditWork(f.filePath(QStringLiteral("Atlas")), QStringLiteral("Brest"))
             .ok();
     }},
    {"a new atlas's work begun",
     [](const QDir& f) { ASSERT_TRUE(f.mkdir(QStringLiteral("Atlas"))); },
     [](const QDir& f, Outside&) {
         return startNewAtlasWork(f.filePath(QStringLiteral("Atlas"))).ok();
     }},
    {"a job of the PDF printer", nullptr,
     [](const QDir& f, Outside&) {
         PdfPrinterBackend printers(f.path());
         return printOneSheet(printers);
     },
     false},
    {"a job of the recording printer", nullptr,
     [](const QDir&, Outside& outside) {
         RecordingPrinterBackend printers;
         const bool told = printOneSheet(printers);
         outside.jobsSent += static_cast<int>(printers.sentJobs().size());
         return told;
     },
     false},
    {"a window", nullptr,
     [](const QDir&, Outside& outside) {
         outside.window = std::make_unique<QWidget>();
         outside.window->setWindowTitle(QStringLiteral("Daily tide graph"));
         outside.window->show();
         const QWindow* handle = outside.window->windowHandle();
         outside.windowsOnScreen += handle != nullptr && handle->isVisible() ? 1 : 0;
         return true;
     },
     false},
    {"a dialog shown modeless", nullptr,
     [](const QDir&, Outside& outside) {
         outside.window = std::make_unique<QDialog>();
         outside.window->setWindowTitle(QStringLiteral("Printer test"));
         outside.window->show();
         const QWindow* handle = outside.window->windowHandle();
         outside.windowsOnScreen += handle != nullptr && handle->isVisible() ? 1 : 0;
         return true;
     },
     false},
};

// When the step runs.
enum class Moment { BeforeTheEnd, OnceTheEndHasBegun, InTheEndsOwnWork };

struct Case {
    std::size_t sink;
    Moment moment;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << kSinks[c.sink].what << ", moment " << static_cast<int>(c.moment);
}

class EndGateSinks : public ::testing::TestWithParam<Case> {};

TEST_P(EndGateSinks, RefuseOnceTheEndHasBegunButForItsOwnWork) {
    const Sink& sink = kSinks[GetParam().sink];
    const Moment moment = GetParam().moment;
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QDir folder(scratch.path());
    if (sink.prepare) {
        sink.prepare(folder);
    }
    const auto before = treeSnapshot(folder.path(), TreeDetail::FilesAndFolders);

    if (moment != Moment::BeforeTheEnd) {
        beginProgramEnd();
    }
    Outside outside;
    bool told = false;
    if (moment == Moment::InTheEndsOwnWork) {
        const EndOwnWork own;
        told = sink.act(folder, outside);
    } else {
        told = sink.act(folder, outside);
    }
    // A refused step that stores files says so; a held job or window has nothing to tell.
    EXPECT_EQ(told, moment != Moment::OnceTheEndHasBegun || !sink.refusalTold);
    const bool changed = treeSnapshot(folder.path(), TreeDetail::FilesAndFolders) != before ||
                         outside.jobsSent > 0 || outside.windowsOnScreen > 0;
    EXPECT_EQ(changed, moment != Moment::OnceTheEndHasBegun);
    if (outside.window != nullptr && moment == Moment::OnceTheEndHasBegun) {
        // Held off the screen, then hidden.
        QWidget* window = outside.window.get();
        EXPECT_TRUE(QTest::qWaitFor([window] { return !window->isVisible(); }, 5000));
    }
    forgetProgramEnd();
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (std::size_t sink = 0; sink < std::size(kSinks); ++sink) {
        for (const Moment moment :
             {Moment::BeforeTheEnd, Moment::OnceTheEndHasBegun, Moment::InTheEndsOwnWork}) {
            cases.push_back({sink, moment});
        }
    }
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = kSinks[info.param.sink].what;
    name += info.param.moment == Moment::BeforeTheEnd         ? "_before_the_end"
            : info.param.moment == Moment::OnceTheEndHasBegun ? "_once_the_end_has_begun"
                                                              : "_in_the_ends_own_work";
    std::replace(name.begin(), name.end(), ' ', '_');
    return testing::caseName(name);
}

INSTANTIATE_TEST_SUITE_P(EndGateSinks, EndGateSinks, ::testing::ValuesIn(allCases()), caseName);

// A step begun before the end (a file opened, a print job begun) and finished once it has begun,
// telling no failure: a file's replacement is made whole; a print job leaves nothing.
struct SplitStep {
    const char* what;
    // Begins the step; gives what finishes it, true when that tells no failure.
    std::function<std::function<bool()>(const QDir&, Outside&)> begin;
    bool whole = false; // the step is made whole (else it leaves nothing)
};

const SplitStep kSplitSteps[] = {
    {"a file written in parts",
     [](const QDir& f, Outside&) -> std::function<bool()> {
         auto file = std::make_shared<SaveFile>(f.filePath(QStringLiteral("parts.dat")));
         EXPECT_TRUE(file->open().ok());
         EXPECT_TRUE(file->write(QByteArray("first ")).ok());
         return [file] { return file->write(QByteArray("second")).ok() && file->commit().ok(); };
     },
     true},
    {"a job of the PDF printer",
     [](const QDir& f, Outside&) -> std::function<bool()> {
         auto printers = std::make_shared<PdfPrinterBackend>(f.path());
         std::shared_ptr<PrintJob> job(printers->beginJob(PrintJobSettings()).job.release());
         EXPECT_NE(job, nullptr);
         return [printers, job] {
             job->painter().drawText(QPointF(100, 100), QStringLiteral("Brest PM 06:12"));
             return job->end();
         };
     }},
    {"a job of the recording printer",
     [](const QDir&, Outside& outside) -> std::function<bool()> {
         auto printers = std::make_shared<RecordingPrinterBackend>();
         std::shared_ptr<PrintJob> job(printers->beginJob(PrintJobSettings()).job.release());
         EXPECT_NE(job, nullptr);
         return [printers, job, &outside] {
             job->painter().drawText(QPointF(100, 100), QStringLiteral("Brest PM 06:12"));
             const bool told = job->end();
             outside.jobsSent += static_cast<int>(printers->sentJobs().size());
             return told;
         };
     }},
};

class EndGateSplitSteps : public ::testing::TestWithParam<std::size_t> {};

TEST_P(EndGateSplitSteps, AStepBegunBeforeTheEndEndsWholeOrLeavesNothing) {
    const SplitStep& step = kSplitSteps[GetParam()];
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QDir folder(scratch.path());
    const auto before = treeSnapshot(folder.path(), TreeDetail::FilesAndFolders);
    Outside outside;
    const std::function<bool()> finish = step.begin(folder, outside);
    beginProgramEnd();
    EXPECT_TRUE(finish());
    EXPECT_EQ(treeSnapshot(folder.path(), TreeDetail::FilesAndFolders) != before, step.whole);
    EXPECT_EQ(outside.jobsSent, 0);
    forgetProgramEnd();
}

INSTANTIATE_TEST_SUITE_P(EndGateSplitSteps, EndGateSplitSteps,
                         ::testing::Range(std::size_t{0}, std::size(kSplitSteps)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name = kSplitSteps[info.param].what;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
// A loop run within the end's own work (a box that tells a failed save of Quit's, the end
// beginning while it waits) is no part of that work: a step the loop runs is refused once the end
// has begun, and the own work's next step, once the loop has returned, goes through.
TEST(EndOwnWorkLoops, AStepALoopWithinTheEndsOwnWorkRunsIsRefused) {
    forgetProgramEnd();
    const QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir folder(temporary.path());
    const QString inLoop = folder.filePath(QStringLiteral("in-loop.dat"));
    const QString after = folder.filePath(QStringLiteral("after.dat"));
    {
        const EndOwnWork own;
        QDialog box;
        QTimer::singleShot(0, &box, [&box, &inLoop] {
            beginProgramEnd();
            // Nothing written, and said.
            EXPECT_EQ(replaceFileAtomically(inLoop, "in the loop").error(),
                      ErrorCode::ProgramEnding);
            box.reject();
        });
        runNestedDialog(box);
        EXPECT_TRUE(replaceFileAtomically(after, "the end's own").ok());
    }
    EXPECT_FALSE(QFileInfo::exists(inLoop));
    EXPECT_TRUE(QFileInfo::exists(after));
    forgetProgramEnd();
}

} // namespace end_gate_sinks_test
} // namespace zephrune

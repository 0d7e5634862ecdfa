// The program's end asked by the system (SIGTERM, SIGINT, SIGHUP, as a logout sends them, or the
// session manager's Die, which reaches the program through its event loop) while the import of an
// atlas of 40 charts takes them into its build folder, on the real main window with every area
// installed: the build is abandoned before its next chart, the program ends within its bound asking
// nobody anything, and the atlas root is as it was (the source untouched); the next start finds
// nothing left over there.
#include "app/main_window.h"
#include "data/atlas_build.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "streams/atlas_import_window.h"
#include "streams/atlas_wizard.h"
#include "support/end_table.h"
#include "support/ending_program.h"
#include "support/program_clock.h"
#include "support/qstring_print.h"
#include "support/system_requests.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <map>

namespace zephrune {
namespace atlas_build_end_test {
namespace {

using testing::EndingProgram;
using testing::treeSnapshot;

constexpr int kCharts = 40;
// The session manager's Die: Qt sends the application a Quit event as it reads it, from the event
// loop.
constexpr int kSessionDie = 0;
// The chart at whose copy the end is asked.
constexpr int kAskedAt = 3;

// An atlas root holding `name`, listed, with charts at the given offsets (small JPEG pictures).
void makeAtlasRoot(const QString& root, const QString& name, const QString& port, int charts) {
    const QString folder = root + QLatin1Char('/') + name;
    ASSERT_TRUE(QDir().mkpath(folder));
    std::vector<ChartCatalogueEntry> entries;
    for (int k = 0; k < charts; ++k) {
        const double hours = -13.0 + 0.5 * k;
        const QString file = streamChartFileName(hours, Language::English, ChartNamePad::Blank);
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(k * 9 % 360, 200, 200));
        ASSERT_TRUE(picture.save(folder + QLatin1Char('/') + file, "JPG"));
        entries.push_back({static_cast<float>(hours), {0.0f, 960.0f, 0.0f, 720.0f}, file});
    }
    ASSERT_TRUE(writeChartCatalogue(folder, entries).ok());
    ASSERT_TRUE(writeAtlasCatalogue(root, {{name, port}}).ok());
}

// The names of a tree's entries, for a short failure message.
QStringList namesIn(const std::map<QString, QByteArray>& tree) {
    QStringList names;
    for (const auto& entry : tree) {
        names << entry.first;
    }
    return names;
}

class AtlasBuildEnd : public ::testing::TestWithParam<int> {};

TEST_P(AtlasBuildEnd, TheEndAskedWhileTheChartsAreTakenLeavesTheRootAsItWas) {
    const int end = GetParam();
    const testing::SystemRequestsRestored restored;
    EndingProgram run;
    const testing::WiredSystemEnd systemEnd(run);
    ASSERT_TRUE(systemEnd.installed());
    const QString root = run.folder.filePath(QStringLiteral("Atlases"));
    const QString stick = run.folder.filePath(QStringLiteral("stick/Cartes de courant"));
    ASSERT_NO_FATAL_FAILURE(
        makeAtlasRoot(root, QStringLiteral("Zulu"), QStringLiteral("Brest"), 2));
    ASSERT_NO_FATAL_FAILURE(
        makeAtlasRoot(stick, QStringLiteral("Iroise"), QStringLiteral("Le Conquet"), kCharts));
    run.state.preferences.streamAtlasFolder = root.toStdString();
    auto* wizard = run.window->shell().findChild<AtlasWizard*>();
    ASSERT_NE(wizard, nullptr);

    testing::ProgramClock sinceEnd;
    int taken = 0;
    wizard->setCopier([&](const QString& from, const QString& to) {
        if (++taken == kAskedAt) {
            sinceEnd.start();
            if (end == kSessionDie) {
                QTimer::singleShot(0, QCoreApplication::instance(), [] {
                    QEvent quit(QEvent::Quit);
                    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
                });
            } else {
                EXPECT_EQ(::raise(end), 0);
            }
        }
        return plainFileCopier()(from, to);
    });
    bool chosen = false;
    run.scripted.runDialog = [&](QDialog& dialog) {
        if (auto* window = qobject_cast<AtlasImportWindow*>(&dialog)) {
            window->openFolder(QFileInfo(stick).absoluteFilePath());
            window->chooseAtlas(QStringLiteral("Iroise"));
            chosen = window->analysis().ok();
            window->importChosen();
        }
        return dialog.result();
    };
    const auto stickBefore = treeSnapshot(stick);
    const auto rootBefore = treeSnapshot(root);
    QSignalSpy ended(&run.window->shell(), &WindowShell::programEnded);

    run.window->menuEntry(QStringLiteral("ImporteAtlas"))->trigger();
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, testing::kEndBoundMs * 5));
    run.scripted.runDialog = {};

    EXPECT_EQ(ended.count(), 1);
    EXPECT_LE(sinceEnd.programMs(), testing::kEndBoundMs) << sinceEnd.told();
    // The chart under way when the end was asked, and no other after it.
    EXPECT_EQ(taken, kAskedAt);
    EXPECT_EQ(namesIn(treeSnapshot(root)), namesIn(rootBefore));
    EXPECT_TRUE(treeSnapshot(root) == rootBefore);
    EXPECT_TRUE(treeSnapshot(stick) == stickBefore);
    EXPECT_EQ(run.messages.askedAfterEnd, 0) << "a message box opened after the end began";
    EXPECT_EQ(run.dialogsAfterEnd, 0) << "a dialog opened after the end began";
    // The next start has nothing to clear or complete.
    const AtlasRootRecovery recovery = recoverAtlasRoot(root, true);
    EXPECT_EQ(recovery.change.outcome, ChangeRecovery::Outcome::NothingPending);
    EXPECT_EQ(recovery.removed, QStringList{});
    EXPECT_TRUE(treeSnapshot(root) == rootBefore);
}

INSTANTIATE_TEST_SUITE_P(AtlasBuildEnd, AtlasBuildEnd,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, kSessionDie),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == kSessionDie
                                        ? std::string("SessionDie")
                                        : std::string(testing::endName(info.param));
                         });

} // namespace
} // namespace atlas_build_end_test
} // namespace zephrune

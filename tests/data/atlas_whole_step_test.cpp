// An atlas's change ends whole: the end asked at any step of its publication (a signal's handler
// marks it at any instant: noteEndAsked) is taken after it, so the root holds the new atlases,
// whole and listed, and success is told; the end asked before the change begins, or while a build
// takes its charts into its own folder (its long preparation), refuses or abandons it before the
// next chart: the root is as it was, nothing left over, and ProgramEnding is told.
#include "data/atlas_kill_fixture.h"
#include "files/end_gate.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace zephrune {
namespace atlas_whole_step_test {
namespace {

using Tree = std::map<QString, QByteArray>;

enum class Told { Success, ProgramEnding, OtherFailure };

void PrintTo(Told told, std::ostream* out) {
    *out << (told == Told::Success         ? "success"
             : told == Told::ProgramEnding ? "ProgramEnding"
                                           : "another failure");
}

// What a root is, against the root before a change and after it undisturbed.
std::string stateOf(const Tree& root, const Tree& before, const Tree& after) {
    return root == after ? "new" : root == before ? "old" : "mixed";
}

Told toldBy(const AtlasBuildResult& result) {
    return result.ok()                                      ? Told::Success
           : result.error == AtlasBuildError::ProgramEnding ? Told::ProgramEnding
                                                            : Told::OtherFailure;
}

Told toldBy(const Status& status) {
    return status.ok()                                  ? Told::Success
           : status.error() == ErrorCode::ProgramEnding ? Told::ProgramEnding
                                                        : Told::OtherFailure;
}

// The part of a change a step belongs to: the preparation of a build (each chart about to be
// taken, and its end), or the publication (each step of the journalled change).
enum class Part { Preparation, Publication };

// A change of the root: it calls `begins` just before the change of stored files begins, and
// `step` at its every step.
using AtlasChange =
    std::function<Told(const test::AtlasCommands&, const std::function<void()>& begins,
                       const std::function<void(Part)>& step)>;

AtlasBuildSeams seamsCalling(const std::function<void(Part)>& step) {
    AtlasBuildSeams seams;
    seams.progress = [step](int, int) { step(Part::Preparation); };
    seams.observe = [step](ChangeStep, int) { step(Part::Publication); };
    return seams;
}

// "Zulu" replaced by an atlas of the four scans under its name.
Told replaceZulu(const test::AtlasCommands& commands, const std::function<void()>& begins,
                 const std::function<void(Part)>& step) {
    begins();
    return toldBy(
        buildAtlas(wizardAtlasBuild(commands.scans(), commands.root(), QStringLiteral("Zulu"),
                                    QStringLiteral("Brest"), QStringLiteral("Zulu"),
                                    Language::French, ChartNamePad::Blank),
                   seamsCalling(step)));
}

// "alpha" edited in the wizard (its work begun before the end is asked) under the name
// "Alpha Nord": its first chart dropped, a scan added.
Told editAlpha(const test::AtlasCommands& commands, const std::function<void()>& begins,
               const std::function<void(Part)>& step) {
    if (!startAtlasEditWork(commands.root(), QStringLiteral("alpha"), plainFileCopier(), {}, {})) {
        return Told::OtherFailure;
    }
    auto charts = readWizardCharts(commands.root());
    if (!charts) {
        return Told::OtherFailure;
    }
    charts->front().included = false;
    charts->push_back(commands.scans()[1]);
    begins();
    return toldBy(
        buildAtlas(wizardAtlasBuild(*charts, commands.root(), QStringLiteral("Alpha Nord"),
                                    QStringLiteral("Cherbourg"), QStringLiteral("alpha"),
                                    Language::French, ChartNamePad::Zero),
                   seamsCalling(step)));
}

// "alpha" deleted: its folder and its record.
Told deleteAlpha(const test::AtlasCommands& commands, const std::function<void()>& begins,
                 const std::function<void(Part)>& step) {
    begins();
    return toldBy(deleteAtlas(commands.root(), QStringLiteral("alpha"), atomicFileReplacer(),
                              [step](ChangeStep, int) { step(Part::Publication); }));
}

struct ChangeRun {
    Told told;
    int steps;
    Tree root;
    std::vector<std::string> problems;
    Part askedIn = Part::Publication; // the part of the step at which the end was asked
};

class AtlasWholeSteps : public ::testing::Test {
protected:
    void SetUp() override {
        forgetEndGate();
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { forgetEndGate(); }

    // Runs `change` on a fresh root (the end asked before it when `askedBefore`, else at its step
    // `askedAt`, none when -1); the end forgotten and the wizard's work removed (as the wizard
    // does once closed), the root is read as the change left it.
    ChangeRun run(const AtlasChange& change, bool askedBefore, int askedAt) {
        const QString top = m_dir.filePath(QString::number(m_runs++));
        const test::AtlasCommands commands(top);
        EXPECT_TRUE(commands.make());
        m_before = test::treeOf(commands.root());
        int seen = 0;
        Part askedIn = Part::Publication;
        const Told told = change(
            commands,
            [&] {
                if (askedBefore) {
                    noteEndAsked();
                }
            },
            [&](Part part) {
                if (seen++ == askedAt) {
                    askedIn = part;
                    noteEndAsked();
                }
            });
        forgetEndGate();
        EXPECT_TRUE(removeAtlasWork(commands.root()));
        return {told, seen, test::treeOf(commands.root()), commands.problems(), askedIn};
    }

    QTemporaryDir m_dir;
    int m_runs = 0;
    Tree m_before;
};

TEST_F(AtlasWholeSteps, AnAtlasChangeEndsWholeOrChangesNothingWhereverTheEndIsAsked) {
    struct Case {
        const char* what;
        AtlasChange change;
    };
    const Case cases[] = {
        {"replaced", replaceZulu},
        {"edited", editAlpha},
        {"deleted", deleteAlpha},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChangeRun undisturbed = run(c.change, false, -1);
        ASSERT_EQ(undisturbed.told, Told::Success);
        ASSERT_EQ(undisturbed.problems, std::vector<std::string>{});
        ASSERT_NE(undisturbed.root, m_before);
        ASSERT_GT(undisturbed.steps, 2);
        int publicationSteps = 0;
        for (int at = 0; at < undisturbed.steps; ++at) {
            SCOPED_TRACE("the end asked at step " + std::to_string(at));
            const ChangeRun asked = run(c.change, false, at);
            if (asked.askedIn == Part::Publication) {
                ++publicationSteps;
                EXPECT_EQ(asked.told, Told::Success);
                EXPECT_EQ(asked.steps, undisturbed.steps);
                EXPECT_EQ(stateOf(asked.root, m_before, undisturbed.root), "new");
            } else {
                // Abandoned before the next chart, or before the publication after the last.
                EXPECT_EQ(asked.told, Told::ProgramEnding);
                EXPECT_EQ(asked.steps, at + 1);
                EXPECT_EQ(stateOf(asked.root, m_before, undisturbed.root), "old");
            }
            EXPECT_EQ(asked.problems, std::vector<std::string>{});
        }
        EXPECT_GT(publicationSteps, 2);
        SCOPED_TRACE("the end asked before the change");
        const ChangeRun refused = run(c.change, true, -1);
        EXPECT_EQ(refused.told, Told::ProgramEnding);
        EXPECT_EQ(refused.steps, 0);
        EXPECT_EQ(stateOf(refused.root, m_before, undisturbed.root), "old");
        EXPECT_EQ(refused.problems, std::vector<std::string>{});
    }
}

// An atlas of 40 charts, copied (the wizard's finish, through the program's copier) or converted
// (an old atlas's import): the end asked as chart k is taken (k from 1 to 40), or once the last is
// taken and before the publication, abandons the build before the next chart. No more than k
// charts are taken, ProgramEnding is told, and the root is as it was, nothing left over.
constexpr int kCharts = 40;

// The new atlas "Grand atlas" of the root of `commands`, of 40 charts taken from pictures written
// beside the root.
AtlasBuild fortyCharts(const test::AtlasCommands& commands, const QString& top) {
    const QString sources = top + QStringLiteral("/scans of forty");
    AtlasBuild build;
    build.root = commands.root();
    build.name = QStringLiteral("Grand atlas");
    build.referencePortName = QStringLiteral("Brest");
    for (int k = 0; k < kCharts; ++k) {
        const QString source = sources + QStringLiteral("/chart%1.jpg").arg(k);
        test::writeBytes(source, std::string(4096, static_cast<char>('a' + k % 26)));
        const double hours = -13.0 + 0.5 * k;
        AtlasChartSource chart;
        chart.sourcePath = source;
        chart.chart.hoursFromHighWater = static_cast<float>(hours);
        chart.chart.crop = {0.0f, 600.0f, 0.0f, 450.0f};
        chart.chart.fileName = streamChartFileName(hours, Language::English, ChartNamePad::Blank);
        build.charts.push_back(chart);
    }
    return build;
}

TEST_F(AtlasWholeSteps, TheEndAskedWhileTheChartsAreTakenAbandonsTheBuildBeforeTheNextChart) {
    const QString top = m_dir.filePath(QStringLiteral("forty"));
    const test::AtlasCommands commands(top);
    ASSERT_TRUE(commands.make());
    AtlasBuild build = fortyCharts(commands, top);
    const Tree before = test::treeOf(commands.root());
    for (const bool fromBitmap : {false, true}) {
        for (AtlasChartSource& chart : build.charts) {
            chart.fromBitmap = fromBitmap;
        }
        for (int k = 1; k <= kCharts + 1; ++k) {
            SCOPED_TRACE(std::string(fromBitmap ? "converted" : "copied") +
                         ", the end asked at chart " + std::to_string(k));
            int taken = 0;
            AtlasBuildSeams seams;
            seams.copy = [&](const QString& from, const QString& to) {
                if (++taken == k) {
                    noteEndAsked();
                }
                return plainFileCopier()(from, to); // refused once the end is asked
            };
            seams.convert = [&](const QString& from, const QString& to) {
                if (++taken == k) {
                    noteEndAsked();
                }
                return QFile::copy(from, to); // a stand-in that the end does not refuse
            };
            seams.progress = [k](int chart, int count) {
                if (k == count + 1 && chart == count + 1) {
                    noteEndAsked(); // every chart taken, the publication not begun
                }
            };
            const AtlasBuildResult result = buildAtlas(build, seams);
            forgetEndGate();
            EXPECT_EQ(result.error, AtlasBuildError::ProgramEnding);
            EXPECT_EQ(taken, std::min(k, kCharts));
            EXPECT_TRUE(test::treeOf(commands.root()) == before);
            EXPECT_EQ(commands.problems(), std::vector<std::string>{});
        }
    }
    // Undisturbed, the same build writes the atlas whole.
    for (AtlasChartSource& chart : build.charts) {
        chart.fromBitmap = false;
    }
    ASSERT_TRUE(buildAtlas(build).ok());
    EXPECT_EQ(readChartCatalogue(commands.root() + QStringLiteral("/Grand atlas"))->size(),
              std::size_t{kCharts});
    EXPECT_EQ(commands.problems(), std::vector<std::string>{});
}

// The edit of an atlas of 40 charts begun (its pictures copied into the wizard's work folder): the
// end asked as picture k is copied (k from 1 to 40) abandons the copying before the next picture;
// asked once the last is copied, the copies are not named. No more than k pictures are copied,
// ProgramEnding is told, and the root is as it was, the work folder gone.
TEST_F(AtlasWholeSteps, TheEndAskedWhileAnEditCopiesItsPicturesAbandonsItBeforeTheNextPicture) {
    const QString top = m_dir.filePath(QStringLiteral("forty"));
    const test::AtlasCommands commands(top);
    ASSERT_TRUE(commands.make());
    ASSERT_TRUE(buildAtlas(fortyCharts(commands, top)).ok());
    const Tree before = test::treeOf(commands.root());
    for (int k = 1; k <= kCharts; ++k) {
        SCOPED_TRACE("the end asked at picture " + std::to_string(k));
        int copied = 0;
        const FileCopier copy = [&](const QString& from, const QString& to) {
            const bool made = QFile::copy(from, to); // a stand-in that the end does not refuse
            if (++copied == k) {
                noteEndAsked();
            }
            return made;
        };
        const Status started =
            startAtlasEditWork(commands.root(), QStringLiteral("Grand atlas"), copy);
        forgetEndGate();
        EXPECT_EQ(started.error(), ErrorCode::ProgramEnding);
        EXPECT_EQ(copied, k);
        EXPECT_TRUE(test::treeOf(commands.root()) == before);
        EXPECT_EQ(commands.problems(), std::vector<std::string>{});
    }
    // Undisturbed, the same edit begins with every picture copied.
    ASSERT_TRUE(startAtlasEditWork(commands.root(), QStringLiteral("Grand atlas")).ok());
    EXPECT_EQ(readWizardCharts(commands.root())->size(), std::size_t{kCharts});
    EXPECT_TRUE(removeAtlasWork(commands.root()));
}

} // namespace
} // namespace atlas_whole_step_test
} // namespace zephrune

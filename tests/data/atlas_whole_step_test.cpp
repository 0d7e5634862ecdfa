// An atlas's change ends whole: the end asked at any of its steps (a signal's handler marks it at
// any instant: noteEndAsked) is taken after it, so the root holds the new atlases, whole and
// listed, and success is told; the end asked before the change begins refuses it: the root is as
// it was and ProgramEnding is told.
#include "data/atlas_kill_fixture.h"
#include "files/end_gate.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// A change of the root: it calls `begins` just before the change of stored files begins, and
// `step` at its every step (each chart taken, each step of its journalled change).
using AtlasChange =
    std::function<Told(const test::AtlasCommands&, const std::function<void()>& begins,
                       const std::function<void()>& step)>;

AtlasBuildSeams seamsCalling(const std::function<void()>& step) {
    AtlasBuildSeams seams;
    seams.progress = [step](int, int) { step(); };
    seams.observe = [step](ChangeStep, int) { step(); };
    return seams;
}

// "Zulu" replaced by an atlas of the four scans under its name.
Told replaceZulu(const test::AtlasCommands& commands, const std::function<void()>& begins,
                 const std::function<void()>& step) {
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
               const std::function<void()>& step) {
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
                 const std::function<void()>& step) {
    begins();
    return toldBy(deleteAtlas(commands.root(), QStringLiteral("alpha"), atomicFileReplacer(),
                              [step](ChangeStep, int) { step(); }));
}

struct ChangeRun {
    Told told;
    int steps;
    Tree root;
    std::vector<std::string> problems;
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
        const Told told = change(
            commands,
            [&] {
                if (askedBefore) {
                    noteEndAsked();
                }
            },
            [&] {
                if (seen++ == askedAt) {
                    noteEndAsked();
                }
            });
        forgetEndGate();
        EXPECT_TRUE(removeAtlasWork(commands.root()));
        return {told, seen, test::treeOf(commands.root()), commands.problems()};
    }

    QTemporaryDir m_dir;
    int m_runs = 0;
    Tree m_before;
};

TEST_F(AtlasWholeSteps, AnAtlasChangeAskedToEndAtAnyStepEndsWholeAndBeforeItChangesNothing) {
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
        for (int at = 0; at < undisturbed.steps; ++at) {
            SCOPED_TRACE("the end asked at step " + std::to_string(at));
            const ChangeRun asked = run(c.change, false, at);
            EXPECT_EQ(asked.told, Told::Success);
            EXPECT_EQ(asked.steps, undisturbed.steps);
            EXPECT_EQ(stateOf(asked.root, m_before, undisturbed.root), "new");
            EXPECT_EQ(asked.problems, std::vector<std::string>{});
        }
        SCOPED_TRACE("the end asked before the change");
        const ChangeRun refused = run(c.change, true, -1);
        EXPECT_EQ(refused.told, Told::ProgramEnding);
        EXPECT_EQ(refused.steps, 0);
        EXPECT_EQ(stateOf(refused.root, m_before, undisturbed.root), "old");
        EXPECT_EQ(refused.problems, std::vector<std::string>{});
    }
}

} // namespace
} // namespace atlas_whole_step_test
} // namespace zephrune

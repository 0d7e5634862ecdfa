// A step that changes stored files ends whole: whether it runs is decided as it begins, and the end
// asked meanwhile (a signal's handler marks it at any instant: noteEndAsked) is taken after it. A
// step begun once the end was asked stores nothing and says so (ProgramEnding). The change of
// several files (a station's save), the print settings and the echo sounder's, with the end asked
// at each of their steps, leave every file new and no journal; asked before them, every file old
// and a failure.
#include "data/change_journal.h"
#include "data/print_settings.h"
#include "data/save_file.h"
#include "data/sounder_settings.h"
#include "files/end_gate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zephrune {
namespace whole_step_test {
namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

class WholeSteps : public ::testing::Test {
protected:
    void SetUp() override {
        forgetEndGate();
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { forgetEndGate(); }
    QString path(const char* name) const { return QDir(m_dir.path()).filePath(name); }

    QTemporaryDir m_dir;
};

// When the end is asked, as seen from a step: the scope's admission and what its sinks do.
TEST_F(WholeSteps, AdmissionIsDecidedOnceAsTheStepBegins) {
    struct Case {
        const char* what;
        std::function<void()> before; // before the step begins
        bool admitted;
    };
    const Case cases[] = {
        {"nothing asked", [] {}, true},
        {"the end asked by a signal", [] { noteEndAsked(); }, false},
        {"the end begun", [] { closeEndGate(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forgetEndGate();
        c.before();
        const WholeStep step;
        EXPECT_EQ(step.admitted(), c.admitted);
        noteEndAsked(); // midway: changes nothing for the step
        EXPECT_EQ(endRefusesSteps(), !c.admitted);
        const WholeStep nested;
        EXPECT_EQ(nested.admitted(), c.admitted);
    }
    // Once the steps are over, the end refuses the next.
    EXPECT_TRUE(endRefusesSteps());
    EXPECT_FALSE(WholeStep().admitted());
}

TEST_F(WholeSteps, TheEndsOwnWorkIsAdmittedAndALoopWithinAStepIsNot) {
    closeEndGate();
    {
        const EndOwnWork own;
        const WholeStep step;
        EXPECT_TRUE(step.admitted());
    }
    forgetEndGate();
    const WholeStep step;
    ASSERT_TRUE(step.admitted());
    noteEndAsked();
    {
        // What a loop within the step runs is a step of its own.
        const EndOwnWorkAside loop;
        EXPECT_TRUE(endRefusesSteps());
        EXPECT_FALSE(WholeStep().admitted());
    }
    EXPECT_FALSE(endRefusesSteps());
}

TEST_F(WholeSteps, AFileBegunBeforeTheEndIsWrittenWholeAndOneBegunAfterIsRefusedAndSaysSo) {
    {
        SaveFile file(path("kept.dat"));
        ASSERT_TRUE(file.open().ok());
        ASSERT_TRUE(file.write(QByteArray("first ")).ok());
        noteEndAsked();
        ASSERT_TRUE(file.write(QByteArray("second")).ok());
        ASSERT_TRUE(file.commit().ok());
    }
    EXPECT_EQ(contentsOf(path("kept.dat")), "first second");
    const Status refused = replaceFileAtomically(path("kept.dat"), "third");
    EXPECT_EQ(refused.error(), ErrorCode::ProgramEnding);
    EXPECT_EQ(contentsOf(path("kept.dat")), "first second");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_FALSE(makeFolderIn(m_dir.path(), QStringLiteral("Tables")));
    EXPECT_FALSE(QFileInfo::exists(path("Tables")));
}

// The station's save: a journalled change of two files, the end asked at one of its steps.
TEST_F(WholeSteps, AChangeOfSeveralFilesAskedToEndAtAnyStepEndsWhole) {
    const std::vector<ChangeStep> steps = {
        ChangeStep::JournalOpened,      ChangeStep::FileStaged,   ChangeStep::FileStaged,
        ChangeStep::JournalCommitted,   ChangeStep::FileReplaced, ChangeStep::FileReplaced,
        ChangeStep::StagedFilesRemoved, ChangeStep::JournalClosed};
    for (std::size_t at = 0; at < steps.size(); ++at) {
        SCOPED_TRACE("the end asked after step " + std::to_string(at));
        forgetEndGate();
        for (const char* name : {"ListePorts.dat", "Base.dat"}) {
            QFile file(path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("old");
        }
        std::size_t seen = 0;
        bool journalBeforeTheLast = true;
        const ChangeStepObserver observe = [&](ChangeStep, int) {
            if (seen++ == at) {
                noteEndAsked();
            }
            if (seen < steps.size()) {
                journalBeforeTheLast =
                    journalBeforeTheLast && QFileInfo::exists(changeJournalPath(m_dir.path()));
            }
        };
        const Status changed = commitJournalled(
            {{path("Base.dat"), "new base"}, {path("ListePorts.dat"), "new list"}}, m_dir.path(),
            atomicFileReplacer(), [](int) { return success(); }, observe);
        EXPECT_TRUE(changed.ok());
        EXPECT_EQ(seen, steps.size());
        EXPECT_EQ(contentsOf(path("Base.dat")), "new base");
        EXPECT_EQ(contentsOf(path("ListePorts.dat")), "new list");
        EXPECT_TRUE(journalBeforeTheLast);
        EXPECT_FALSE(QFileInfo::exists(changeJournalPath(m_dir.path())));
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
    // Asked before it begins: nothing is changed, and a failure is told.
    noteEndAsked();
    const Status refused = commitJournalled({{path("Base.dat"), "newer"}}, m_dir.path(),
                                            atomicFileReplacer(), [](int) { return success(); });
    EXPECT_EQ(refused.error(), ErrorCode::ProgramEnding);
    EXPECT_EQ(contentsOf(path("Base.dat")), "new base");
}

PrintSettings printSettingsOf(const char* printer, float margin) {
    PrintSettings settings = defaultPrintSettings();
    settings.printerName = QString::fromUtf8(printer);
    settings.margins = {margin, margin, margin, margin};
    return settings;
}

// The print settings: the end asked as each of their files is replaced, or before.
TEST_F(WholeSteps, ThePrintSettingsAskedToEndAtAnyReplacementChangeWhole) {
    const PrintSettingsPaths paths = PrintSettingsPaths::in(m_dir.path());
    for (int at = 0; at < 2; ++at) {
        SCOPED_TRACE("the end asked before replacement " + std::to_string(at + 1));
        forgetEndGate();
        ASSERT_TRUE(WritePrintSettings(paths, printSettingsOf("Salon", 300.0f)).ok());
        int replacements = 0;
        const FileReplacer asking = [&](const QString& target, const QByteArray& bytes) {
            if (replacements++ == at) {
                noteEndAsked();
            }
            return replaceFileAtomically(target, bytes);
        };
        const Status written = WritePrintSettings(paths, printSettingsOf("Bureau", 600.0f), asking);
        const auto read = ReadPrintSettings(paths);
        ASSERT_TRUE(read.ok() && read->has_value());
        EXPECT_TRUE(written.ok());
        EXPECT_EQ((*read)->printerName, QStringLiteral("Bureau"));
        EXPECT_EQ((*read)->margins[0], 600.0f);
        EXPECT_FALSE(QFileInfo::exists(changeJournalPath(m_dir.path())));
    }
    // Asked before: nothing written, and said.
    noteEndAsked();
    const Status refused = WritePrintSettings(paths, printSettingsOf("Cuisine", 900.0f));
    EXPECT_EQ(refused.error(), ErrorCode::ProgramEnding);
    forgetEndGate();
    const auto read = ReadPrintSettings(paths);
    ASSERT_TRUE(read.ok() && read->has_value());
    EXPECT_EQ((*read)->printerName, QStringLiteral("Bureau"));
}

// The echo sounder's settings: the end asked as each of their files is replaced, or before.
TEST_F(WholeSteps, TheSounderSettingsAskedToEndAtAnyReplacementChangeWhole) {
    const SounderSettingsPaths paths = SounderSettingsPaths::in(m_dir.path());
    SounderSettingsFile older;
    older.current = {0, 4800, 'N', 8, 1.0F, QStringLiteral("/dev/ttyS0")};
    SounderSettingsFile newer;
    newer.current = {3, 38400, 'N', 8, 1.0F, QStringLiteral("/dev/ttyUSB3")};
    for (int at = 0; at < 2; ++at) {
        SCOPED_TRACE("the end asked before replacement " + std::to_string(at + 1));
        forgetEndGate();
        ASSERT_TRUE(WriteSounderSettings(paths, older).ok());
        int replacements = 0;
        const FileReplacer asking = [&](const QString& target, const QByteArray& bytes) {
            if (replacements++ == at) {
                noteEndAsked();
            }
            return replaceFileAtomically(target, bytes);
        };
        EXPECT_TRUE(WriteSounderSettings(paths, newer, asking).ok());
        EXPECT_EQ(ReadSounderSettings(paths).current, newer.current);
        EXPECT_FALSE(QFileInfo::exists(changeJournalPath(m_dir.path())));
    }
    // Asked before: nothing written, and said.
    forgetEndGate();
    ASSERT_TRUE(WriteSounderSettings(paths, older).ok());
    noteEndAsked();
    EXPECT_EQ(WriteSounderSettings(paths, newer).error(), ErrorCode::ProgramEnding);
    forgetEndGate();
    EXPECT_EQ(ReadSounderSettings(paths).current, older.current);
}

} // namespace
} // namespace whole_step_test
} // namespace zephrune

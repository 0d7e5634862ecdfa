// The check of scripts/test that keeps every read of the program's unit, active port, zone and
// method in a window's follow step: it refuses each such read elsewhere, and passes what the rule
// allows.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {
namespace shown_reads_check_test {

struct CheckRun {
    int status = -1;
    QString errors;
};

CheckRun runCheck(const QString& folder) {
    QProcess check;
    check.start(QStringLiteral(ZEPHRUNE_SOURCE_DIR "/scripts/check-shown-reads"), {folder});
    EXPECT_TRUE(check.waitForFinished(30000));
    return {check.exitCode(), QString::fromUtf8(check.readAllStandardError())};
}

void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(ShownReadsCheckTest, RefusesEachReadOutsideAFollowStepAndPassesTheRest) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        bool refused;
    };
    const Case cases[] = {
        {"the unit read in an output", "w.cpp",
         "void Window::showTitle() {\n    unitText(m_state.preferences.heightUnitFactor);\n}\n",
         true},
        {"the unit read through a reference to the preferences", "w.cpp",
         "void Window::showTitle() {\n    const PreferencesState& prefs = m_state.preferences;\n"
         "    unitText(prefs.heightUnitFactor);\n}\n",
         true},
        {"the active port's zone read in an export", "w.cpp",
         "QString Window::report() const {\n    return zoneCaption(\n"
         "        m_state.activePort.port.displayZone, m_state.language);\n}\n",
         true},
        {"the active port held by reference", "w.cpp",
         "void Window::showSky() {\n    const ActivePortState& active = m_state.activePort;\n}\n",
         true},
        {"the active port's index", "w.cpp",
         "int Window::row() const {\n"
         "    return m_state.activePortIndex();\n}\n",
         true},
        {"the method", "w.cpp",
         "bool Window::extended() const {\n"
         "    return m_state.predictionMethod == PredictionMethod::Extended;\n}\n",
         true},
        {"the sampling inputs in a command", "c.cpp",
         "void Command::run() {\n    const auto in = activePortSamplingInputs(m_state);\n}\n",
         true},
        {"a read in a header's inline function", "w.h",
         "class Window {\n    float unit() const { return m_state.preferences.heightUnitFactor; "
         "}\n};\n",
         true},
        {"a read after a follow step, in the next function", "w.cpp",
         "void Window::followProgram() {\n    m_shown.follow(m_state);\n}\n\n"
         "void Window::showTitle() {\n    zoneCaption(m_state.activePort.port.displayZone);\n}\n",
         true},
        {"every read in the follow step", "w.cpp",
         "bool Window::followProgram() {\n    m_shown.follow(m_state);\n"
         "    const int index = m_state.activePortIndex();\n"
         "    const auto apply = [&] { return m_state.preferences.heightUnitFactor; };\n"
         "    return index > 0 && apply() > 0;\n}\n",
         false},
        {"the piece's values and whether a port is active", "w.cpp",
         "void Window::showTitle() {\n    if (m_state.hasActivePort()) {\n"
         "        unitText(m_shown.unit());\n    }\n}\n",
         false},
        {"a read in a comment", "w.cpp",
         "void Window::showTitle() {\n    // not m_state.activePort.port.displayZone\n}\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        writeFile(folder.filePath(QString::fromLatin1(c.file)), c.text);
        const CheckRun run = runCheck(folder.path());
        EXPECT_EQ(run.status, c.refused ? 1 : 0) << run.errors.toStdString();
        EXPECT_EQ(run.errors.contains(QStringLiteral("read outside a follow step")), c.refused);
    }
}

TEST(ShownReadsCheckTest, AFolderThatIsNotThereStopsTheCheck) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(runCheck(folder.filePath(QStringLiteral("missing"))).status, 2);
}

} // namespace shown_reads_check_test
} // namespace
} // namespace zephrune

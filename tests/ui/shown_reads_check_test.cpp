// The check of scripts/test that keeps every read of the program's state in a window's follow step
// (a function that takes a FollowStep): it reads the code as the compiler does, refuses each read
// that its allow-list does not name outside a follow step, under any name and through any helper
// of another folder, and what a step would keep of the state past its end, and passes what the
// rule allows. Each case is a small file of its own, made of the real headers, which the check
// reads with the build's flags. Without python3-clang-14 the check cannot run: these tests are
// skipped, saying so, and the check stops with its status 2.
#include "support/python_check.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {
namespace shown_reads_check_test {

using testing::CheckRun;
using testing::runPython;

constexpr char kCheck[] = ZEPHRUNE_SOURCE_DIR "/scripts/check-shown-reads";

// The check run by its interpreter, given `options` first (`-S`: without the system's packages).
CheckRun runCheck(const QStringList& folders, const QStringList& options = {}) {
    return runPython(options +
                     QStringList{QString::fromLatin1(kCheck), QStringLiteral("-p"),
                                 QStringLiteral(ZEPHRUNE_BUILD_DIR)} +
                     folders);
}

void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// What every case's file begins with: a window of the windows' folders, with its handles on the
// program's state and on the shell's records, its ShownInputs and a follow step.
constexpr char kWindow[] = R"(#include "data/app_state.h"
#include "ui/shell_state.h"
#include "ui/shown_inputs.h"

#include <functional>

namespace zephrune {
float unitText(float unit);
struct Window {
    Window(AppState& state, ShellState& shell);
    AppState& m_state;
    ShellState& m_shell;
    ShownInputs m_shown;
    std::function<float()> m_later;
    std::function<DaySamplingInputs()> m_inputsLater;
    float m_unit = 0.0f;
    const float* m_unitOf = nullptr;
    const PortData* m_portOf = nullptr;
    void followProgram(const FollowStep& step);
    void followStartNow();
    void output();
    void exportReport(const FollowStep& step);
    Follower<Window> m_follower;
};
)";

struct Case {
    const char* what;
    const char* file; // the file's name: a header's inline functions are read too
    const char* text; // after kWindow, in namespace zephrune
};

// Each read a window could make of the program's port, unit, zone, zone mode or method outside its
// follow step.
const Case kRefused[] = {
    {"the unit read in an output", "unit.cpp",
     "void Window::output() { unitText(m_state.preferences.heightUnitFactor); }"},
    {"the zone mode: whether one zone is kept for every port", "keep.cpp",
     "void Window::output() { m_unit = m_state.preferences.keepDisplayZone ? 1.0f : 0.0f; }"},
    {"the zone mode: the zone kept for every port", "saved.cpp",
     "void Window::output() { m_unit = m_state.preferences.savedDisplayZone; }"},
    {"the shell's zone of the moon's rise and set", "ephemeris.cpp",
     "void Window::output() { m_unit = m_shell.ephemerisZone; }"},
    {"the computer's zone as the shell holds it", "computer.cpp",
     "void Window::output() { m_unit = m_shell.computerZone; }"},
    {"the active port's index in the preferences", "index.cpp",
     "void Window::output() { m_unit = m_state.preferences.activePortIndex; }"},
    {"the active port's index", "index_call.cpp",
     "void Window::output() { m_unit = float(m_state.activePortIndex()); }"},
    {"the active port's zone", "zone.cpp",
     "void Window::output() { m_unit = m_state.activePort.port.displayZone; }"},
    {"the active port held by a reference", "active.cpp",
     "void Window::output() {\n    const ActivePortState& active = m_state.activePort;\n"
     "    (void)active;\n}"},
    {"the state under another name", "program.cpp",
     "float methodOf(const AppState& program) {\n"
     "    return program.predictionMethod == PredictionMethod::Extended ? 1.0f : 0.0f;\n}"},
    {"the preferences under another name", "prefs.cpp",
     "void Window::output() {\n    const PreferencesState& p = m_state.preferences;\n"
     "    unitText(p.heightUnitFactor);\n}"},
    {"the preferences copied", "copy.cpp",
     "void Window::output() {\n    const PreferencesState copy = m_state.preferences;\n"
     "    unitText(copy.heightUnitFactor);\n}"},
    {"a lambda written in a follow step and run later", "lambda.cpp",
     "void Window::followProgram(const FollowStep& step) {\n    m_shown.follow(step);\n"
     "    m_later = [this] { return m_state.preferences.heightUnitFactor; };\n}"},
    {"a namespace-scope lambda after a follow step", "after.cpp",
     "void Window::followProgram(const FollowStep& step) { m_shown.follow(step); }\n"
     "const auto unitOf = [](const AppState& s) {\n"
     "    float u = s.preferences.heightUnitFactor;\n    return u;\n};"},
    {"a read after a follow step, in the next function", "next.cpp",
     "void Window::followProgram(const FollowStep& step) { m_shown.follow(step); }\n\n"
     "void Window::output() { m_unit = m_state.activePort.port.displayZone; }"},
    {"a `//` inside a string before a read", "string.cpp",
     "void Window::output() { m_unit = (void(\"a // b\"), m_state.preferences.heightUnitFactor); "
     "}"},
    {"a helper of another folder that reads the state", "helper.cpp",
     "void Window::output() { m_unit = activePortSamplingInputs(m_state).displayZone; }"},
    {"a helper of another folder given the preferences", "helper_prefs.cpp",
     "#include \"../other/helper.h\" // a folder the check does not read\n"
     "void Window::output() { m_unit = unitOf(m_state.preferences); }"},
    {"a function merely named for a follow", "named.cpp",
     "void Window::followStartNow() { m_unit = m_state.activePort.port.displayZone; }"},
    {"a read in a header's inline function", "window.h",
     "inline float unitOf(const AppState& state) { return state.preferences.heightUnitFactor; "
     "}"},
    // What a follow step would keep of the state past its end, to be read by an output.
    {"a pointer to the unit taken in a follow step, read by an output", "unit_pointer.cpp",
     "void Window::followProgram(const FollowStep& step) {\n"
     "    m_unitOf = &step.program().preferences.heightUnitFactor;\n}\n"
     "void Window::output() { unitText(*m_unitOf); }"},
    {"a pointer to the active port's record taken in a follow step", "port_pointer.cpp",
     "void Window::followProgram(const FollowStep& step) {\n"
     "    m_portOf = &step.program().activePort.port;\n}\n"
     "void Window::output() { m_unit = m_portOf->displayZone; }"},
    {"a static pointer to the active port's record", "static_pointer.cpp",
     "const PortData* portOf(const FollowStep& step) {\n"
     "    static const PortData& kept = step.program().activePort.port;\n    return &kept;\n}"},
    {"a reference to the unit given back by a follow step", "returned.cpp",
     "const float& unitOf(const FollowStep& step) {\n"
     "    return step.program().preferences.heightUnitFactor;\n}"},
    {"a std::bind of activePortSamplingInputs stored in a step and called later", "bind.cpp",
     "void Window::followProgram(const FollowStep& step) {\n"
     "    m_inputsLater = std::bind(activePortSamplingInputs, std::cref(step.program()));\n}\n"
     "void Window::output() { m_unit = m_inputsLater().heightUnitFactor; }"},
    {"a function template of the window's folder given the state", "template.cpp",
     "template <typename Program> float unitOf(const Program& program) {\n"
     "    return program.preferences.heightUnitFactor;\n}\n"
     "void Window::output() { m_unit = unitOf(m_state); }"},
    {"a generic lambda given the state", "generic.cpp",
     "void Window::output() {\n"
     "    const auto unitOf = [](const auto& program) { return "
     "program.preferences.heightUnitFactor; "
     "};\n    m_unit = unitOf(m_state);\n}"},
    {"a Follower made at a click to run an output as a follow step", "forged.cpp",
     "void Window::output() { Follower<Window>(m_state, *this, &Window::exportReport).follow(); }"},
    {"a kit helper that takes the state under another type", "other_type.cpp",
     "#include \"../other/helper.h\"\n"
     "void Window::output() { m_unit = unitOfAny(&m_state); }"},
    {"a kit relay's signal that carries the unit", "relay.cpp",
     "#include \"../other/relay.h\"\n"
     "void connectUnit(UnitRelay& relay, Window& window) {\n"
     "    QObject::connect(&relay, &UnitRelay::unitChanged, &relay,\n"
     "                     [&window](float unit) { window.m_unit = unit; });\n}"},
};

// What a window may do: every read in its follow step, and outside it the reads the allow-list
// names (whether a port is active, the language, the colours and night vision, the tooltips, its
// own settings) and the calls it names.
const Case kAllowed[] = {
    {"every read in the follow step", "step.cpp",
     "void Window::followProgram(const FollowStep& step) {\n    m_shown.follow(step);\n"
     "    const AppState& program = step.program();\n"
     "    m_unit = program.preferences.heightUnitFactor + m_state.activePort.port.displayZone +\n"
     "             float(m_state.activePortIndex()) + m_shell.ephemerisZone;\n"
     "    m_unit += m_state.preferences.keepDisplayZone ? m_state.preferences.savedDisplayZone "
     ": 0.0f;\n"
     "    m_unit += activePortSamplingInputs(program).heightUnitFactor;\n}"},
    {"a lambda that receives a follow step", "lambda_step.cpp",
     "void Window::followProgram(const FollowStep& step) {\n"
     "    const auto take = [this](const FollowStep& pass) {\n"
     "        m_shown.follow(pass);\n        return pass.program().predictionMethod;\n    };\n"
     "    (void)take(step);\n}"},
    {"a Follower among the window's members, followed at a click", "follower.cpp",
     "Window::Window(AppState& state, ShellState& shell)\n"
     "    : m_state(state), m_shell(shell), m_follower(state, *this, &Window::followProgram) {}\n"
     "void Window::followProgram(const FollowStep& step) { m_shown.follow(step); }\n"
     "void Window::output() {\n    m_follower.follow();\n    unitText(m_shown.unit());\n}"},
    {"what a step reads used in it, and a pointer to what a window may read", "step_values.cpp",
     "void Window::followProgram(const FollowStep& step) {\n"
     "    const PortData& port = step.program().activePort.port;\n"
     "    m_unit = step.program().preferences.heightUnitFactor + port.displayZone;\n"
     "    m_later = std::bind(unitText, m_unit);\n"
     "    m_unitOf = &step.program().preferences.draft;\n}"},
    {"a template and a kit signal that carry no state", "no_state.cpp",
     "#include \"../other/relay.h\"\n#include <algorithm>\n"
     "void Window::output() { m_unit = std::max(m_shown.unit(), m_state.preferences.draft); }\n"
     "void connectUnit(UnitRelay& relay, Window& window) {\n"
     "    QObject::connect(&relay, &UnitRelay::changed, &relay, [&window] { "
     "window.m_follower.follow(); });\n}"},
    {"what the window shows, whether a port is active and the state's allowed parts", "shown.cpp",
     "void Window::output() {\n    if (m_state.hasActivePort() && "
     "m_state.preferences.nightVision() "
     "&&\n        m_state.preferences.toolTipsOn && m_state.language == Language::French) {\n"
     "        unitText(m_shown.unit() + m_state.preferences.chartedDepth);\n    }\n"
     "    (void)m_state.colours;\n    (void)storePreferences(m_state);\n}"},
    {"a read in a comment or a string", "comment.cpp",
     "void Window::output() {\n    // m_state.activePort.port.displayZone\n"
     "    (void)\"m_state.preferences.heightUnitFactor\";\n}"},
};

TEST(ShownReadsCheckTest, RefusesEachReadOutsideAFollowStepAndPassesTheRest) {
    SKIP_WITHOUT_CLANG();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // A helper of another folder: a declaration the case's file includes.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("other"))));
    writeFile(root.filePath(QStringLiteral("other/helper.h")),
              "float unitOf(const PreferencesState& preferences);\n"
              "float unitOfAny(const void* program);\n");
    // A relay of another folder: one signal tells a change, the other carries a value.
    writeFile(
        root.filePath(QStringLiteral("other/relay.h")),
        "#pragma once\n#include <QObject>\nclass UnitRelay : public QObject {\n"
        "    Q_OBJECT\nsignals:\n    void changed();\n    void unitChanged(float unit);\n};\n");
    QStringList folders;
    int number = 0;
    const auto write = [&](const Case& c) {
        const QString folder = root.filePath(QString::number(++number));
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(folder + QLatin1Char('/') + QString::fromLatin1(c.file),
                  QByteArray(kWindow) + c.text + "\n} // namespace zephrune\n");
        folders << folder;
    };
    for (const Case& c : kRefused) {
        write(c);
    }
    for (const Case& c : kAllowed) {
        write(c);
    }
    const CheckRun run = runCheck(folders);
    EXPECT_EQ(run.status, 1) << run.errors.toStdString();
    number = 0;
    const auto refusalsIn = [&](const Case& c) {
        const QString place = QStringLiteral("/%1/%2:").arg(++number).arg(QLatin1String(c.file));
        int found = 0;
        for (const QString& line : run.errors.split(QLatin1Char('\n'))) {
            if (line.contains(place) && line.contains(QStringLiteral("<- refused: "))) {
                ++found;
            }
        }
        return found;
    };
    for (const Case& c : kRefused) {
        SCOPED_TRACE(c.what);
        EXPECT_GE(refusalsIn(c), 1) << run.errors.toStdString();
    }
    for (const Case& c : kAllowed) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusalsIn(c), 0) << run.errors.toStdString();
    }
}

// Only a Follower makes a follow step: a window that makes one of its own, to hand an output the
// state of the moment, is refused by the compiler, and the check stops with it.
TEST(ShownReadsCheckTest, AFollowStepMadeByAWindowDoesNotCompile) {
    SKIP_WITHOUT_CLANG();
    const Case forged[] = {
        {"an output given a follow step made at a click", "export.cpp",
         "void Window::output() { exportReport(FollowStep(m_state)); }"},
        {"a follow outside a follow step", "follow.cpp",
         "void Window::output() { m_shown.follow(FollowStep(m_state)); }"},
        {"a ShownInputs taken outside a follow step", "taken.cpp",
         "void Window::output() { m_unit = ShownInputs(FollowStep(m_state)).unit(); }"},
        {"a follow step's state read outside one", "program_of.cpp",
         "void Window::output() {\n    const FollowStep step(m_state);\n"
         "    unitText(step.program().preferences.heightUnitFactor);\n}"},
    };
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QStringList folders;
    for (const Case& c : forged) {
        const QString folder = root.filePath(QString::number(folders.size() + 1));
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(folder + QLatin1Char('/') + QString::fromLatin1(c.file),
                  QByteArray(kWindow) + c.text + "\n} // namespace zephrune\n");
        folders << folder;
    }
    const CheckRun run = runCheck(folders);
    EXPECT_EQ(run.status, 2) << run.errors.toStdString();
    for (int i = 0; i < folders.size(); ++i) {
        SCOPED_TRACE(forged[i].what);
        const QRegularExpression refused(
            QRegularExpression::escape(QStringLiteral("/%1/%2 does not compile:")
                                           .arg(i + 1)
                                           .arg(QLatin1String(forged[i].file))) +
            QStringLiteral("\\n[^\\n]*private"));
        EXPECT_TRUE(refused.match(run.errors).hasMatch()) << run.errors.toStdString();
    }
}

// The check's header promises the status 2 when it cannot run: without its clang bindings too,
// rather than the 1 of a read found.
TEST(ShownReadsCheckTest, TheCheckStopsWithoutItsClangBindings) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // `-S`: the interpreter without the system's packages, where the bindings live.
    const CheckRun run = runCheck({folder.path()}, {QStringLiteral("-S")});
    EXPECT_EQ(run.status, 2) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("python3-clang-14 is missing")))
        << run.errors.toStdString();
}

// The bindings import without libclang itself: the check cannot run then either, and says so.
TEST(ShownReadsCheckTest, TheCheckStopsWithoutLibclang) {
    SKIP_WITHOUT_CLANG();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const CheckRun run = runCheck(
        {folder.path()},
        {QStringLiteral("-c"),
         QStringLiteral("import runpy, sys, clang.cindex as ci\n"
                        "ci.Config.set_library_file(sys.argv[1] + '/libclang-missing.so')\n"
                        "sys.argv = sys.argv[2:]\n"
                        "runpy.run_path(sys.argv[0], run_name='__main__')\n"),
         folder.path()});
    EXPECT_EQ(run.status, 2) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("libclang cannot be loaded")))
        << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(QStringLiteral("Traceback"))) << run.errors.toStdString();
}

TEST(ShownReadsCheckTest, AFolderThatIsNotThereStopsTheCheck) {
    SKIP_WITHOUT_CLANG();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(runCheck({folder.filePath(QStringLiteral("missing"))}).status, 2);
}

// Every other way the check cannot run stops it with the status 2 and a line that says why, never
// a traceback: each case is a folder of its own with the build's compile_commands.json beside it.
TEST(ShownReadsCheckTest, TheCheckStopsWithItsReasonWhereverItCannotRun) {
    SKIP_WITHOUT_CLANG();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QJsonObject window = testing::windowCompileCommand(QStringLiteral(ZEPHRUNE_BUILD_DIR));
    ASSERT_FALSE(window.isEmpty()) << "no window library's command in the build";
    // The check of the window folder `name`/src, the build's commands in `name`/build: `commands`
    // of the window library's flags for the files named, or `database` as it stands.
    const auto checkOf = [&](const QString& name, const QStringList& files,
                             const QByteArray& database = {},
                             const QString& extraFlag = QString()) {
        const QString folder = root.filePath(name + QStringLiteral("/src"));
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(QDir().mkpath(root.filePath(name + QStringLiteral("/build"))));
        QJsonArray commands;
        for (const QString& file : files) {
            QJsonObject command = window;
            command.insert(QStringLiteral("file"), folder + QLatin1Char('/') + file);
            if (!extraFlag.isEmpty()) {
                command.insert(QStringLiteral("command"),
                               command.value(QStringLiteral("command")).toString() +
                                   QLatin1Char(' ') + extraFlag);
            }
            commands.append(command);
        }
        if (!database.isEmpty() || !files.isEmpty()) {
            writeFile(root.filePath(name + QStringLiteral("/build/compile_commands.json")),
                      database.isEmpty() ? QJsonDocument(commands).toJson() : database);
        }
        return runPython({QString::fromLatin1(kCheck), QStringLiteral("-p"),
                          root.filePath(name + QStringLiteral("/build")), folder});
    };
    const auto batchNaming = [&](const QString& name, const QString& batch) {
        QJsonObject command = window;
        command.insert(QStringLiteral("file"),
                       root.filePath(name + QStringLiteral("/build/Unity/") + batch));
        return QJsonDocument(QJsonArray{command}).toJson();
    };
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("listed/build/Unity"))));
    writeFile(root.filePath(QStringLiteral("listed/build/Unity/unity_0_cxx.cxx")),
              "#include \"" + root.filePath(QStringLiteral("listed/src/gone.cpp")).toUtf8() +
                  "\"\n");
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("unparsable/src"))));
    writeFile(root.filePath(QStringLiteral("unparsable/src/window.cpp")), "int f();\n");
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("dangling/src"))));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("dangling/src/nowhere.h")),
                            root.filePath(QStringLiteral("dangling/src/window.h"))));
    const testing::CheckStop stops[] = {
        {"no compile_commands.json", checkOf(QStringLiteral("none"), {}), "configure and build"},
        {"a compile_commands.json cut short", checkOf(QStringLiteral("cut"), {}, "[{\"file\": "),
         "cannot be read"},
        {"a compile_commands.json whose command names no file",
         checkOf(QStringLiteral("keyless"), {}, "[{\"directory\": \"/\"}]"), "cannot be read"},
        {"a compile_commands.json that holds no list", checkOf(QStringLiteral("number"), {}, "7"),
         "cannot be read"},
        {"a file of the folder the build names that is no longer there",
         checkOf(QStringLiteral("gone"), {QStringLiteral("gone.cpp")}), "no longer there"},
        {"a batch of the unity build that is no longer there",
         checkOf(QStringLiteral("batch"), {},
                 batchNaming(QStringLiteral("batch"), QStringLiteral("unity_0_cxx.cxx"))),
         "no longer there"},
        {"a batch that lists a file of the folder no longer there",
         checkOf(QStringLiteral("listed"), {},
                 batchNaming(QStringLiteral("listed"), QStringLiteral("unity_0_cxx.cxx"))),
         "no longer there"},
        {"flags libclang cannot parse with",
         checkOf(QStringLiteral("unparsable"), {QStringLiteral("window.cpp")}, {},
                 QStringLiteral("-std=c++99999")),
         "libclang cannot parse it"},
        {"a header of the folder that cannot be read",
         checkOf(QStringLiteral("dangling"), {}, "[]"), "nowhere.h"},
    };
    for (const testing::CheckStop& stop : stops) {
        testing::expectStopped(stop);
    }
}

} // namespace shown_reads_check_test
} // namespace
} // namespace zephrune

// The check of scripts/test that keeps what can wait, delete or run later on the main thread in
// the kit (platform/nested_loops.h): every nested loop, every wait, every delete of a window and
// every run posted to the event loop. It reads the code as the compiler does, by what a call can
// do, so each way round a text match (another spelling, a pointer to the function, a macro, a
// template, a quote that fools a text's blanking, code the build leaves out with NDEBUG) is refused
// once, and what the kit, a thread of its own and the named exceptions do passes. The cases are a
// small source tree of the test's own, compiled through a compile_commands.json it writes with the
// flags of the build's window libraries. Without python3-clang-14 the check cannot run: these tests
// are skipped, saying so.
#include "support/python_check.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {
namespace loop_check_test {

using testing::CheckRun;
using testing::runPython;

// String-literal concatenation joins the build's source-folder macro and the script path at
// compile time, so ZEPHRUNE_SOURCE_DIR must expand to a string literal; each check run below
// starts this script.
constexpr char kCheck[] = ZEPHRUNE_SOURCE_DIR "/scripts/check-loops";

// Creates the parent folders first, so a case file such as qpa/qwindowsysteminterface.h or
// platform/nested_loops.cpp lands in its subfolder. On failure the ASSERTs return only from this
// helper, and gtest still records the failure against the calling test. The QFile closes, and so
// flushes, when it leaves scope.
void writeFile(const QString& path, const QByteArray& text) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The compile command of a window library of the build: the fixture's files are compiled with its
// flags.
QJsonObject windowCommand() {
    // Every fixture file reuses this one object and swaps only its "file" entry, so all cases are
    // parsed with the same include paths and defines as a real window library. An empty object
    // means the build has no such command, which writeFixture treats as a failure.
    return testing::windowCompileCommand(QStringLiteral(ZEPHRUNE_BUILD_DIR));
}

// What each source file of the fixture begins with.
constexpr char kPrelude[] = R"(#include "platform/nested_loops.h"

#include <QApplication>
#include <QDialog>
#include <QDrag>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFuture>
#include <QList>
#include <QMenu>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMutex>
#include <QObjectCleanupHandler>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QScopedPointer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWaitCondition>
#include <QWidget>
#include <QtSerialPort/QSerialPort>
#include <QtTest/QSignalSpy>
#include <QtTest/QTestEventLoop>

#include <cassert>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

)";

// One fixture file and the number of refusals the check must print for it.
struct Case {
    const char* what;
    // May hold a subfolder (qpa/, platform/). The name decides where the file lands and whether it
    // gets a compile command, because only .cpp files get one.
    const char* file; // under the fixture's source root
    const char* text; // after the prelude; a .cpp file's in a namespace of its own
    // Counted as output lines that name this file and carry the "    <- " marker. 0 marks a file
    // that must pass. 2 marks a file with two separate offending calls, such as static_boxes.cpp
    // or std_future.cpp.
    int refusals;     // the lines the check refuses in it
};

// Each file's namespace number is its 1-based place in this array, so reordering entries renames
// namespaces but changes no expectation. All files are written before the single check run, so the
// qpa header may come after nothing that includes it and still be found.
const Case kCases[] = {
    // Deletes of a window, whatever their spelling.
    {"delete(w)", "delete_paren.cpp", "void f(QWidget* w) { delete(w); }", 1},
    {"delete[]", "delete_array.cpp", "void f(QWidget* w) { delete[] w; }", 1},
    {"::operator delete", "operator_delete.cpp",
     "void f(QWidget* w) { ::operator delete(static_cast<void*>(w)); }", 1},
    {"a destructor called by hand", "destructor.cpp", "void f(QDialog* d) { d->~QDialog(); }", 1},
    {"unique_ptr::reset of a dialog", "unique_reset.cpp",
     "void f(std::unique_ptr<QDialog>& d) { d.reset(); }", 1},
    {"a unique_ptr of a window given nullptr", "unique_null.cpp",
     "void f(std::unique_ptr<QWidget>& w) { w = nullptr; }", 1},
    {"QScopedPointer::reset of a window", "scoped_reset.cpp",
     "void f(QScopedPointer<QWidget>& w) { w.reset(); }", 1},
    {"an optional dialog emptied", "optional_reset.cpp",
     "void f(std::optional<QDialog>& d) { d.reset(); }", 1},
    {"qDeleteAll", "delete_all.cpp", "void f(const QList<QWidget*>& ws) { qDeleteAll(ws); }", 1},
    {"a container of unique_ptr<QWidget> cleared", "container_clear.cpp",
     "void f(std::vector<std::unique_ptr<QWidget>>& ws) { ws.clear(); }", 1},
    {"a delete of a type the compiler cannot show", "delete_unknown.cpp",
     "struct Hidden;\nvoid f(Hidden* h) { delete h; }", 1},
    {"a dialog taken out of its window's hold", "set_parent.cpp",
     "void f(QDialog* d) { d->setParent(nullptr); }", 1},
    // Loops, whatever their spelling.
    {"a sendPostedEvents wait", "send_posted.cpp",
     "void f(const bool& done) {\n    while (!done) {\n"
     "        QCoreApplication::sendPostedEvents();\n    }\n}",
     1},
    {"processEvents", "process_events.cpp", "void f() { QCoreApplication::processEvents(); }", 1},
    {"std::invoke(&QDialog::exec, d)", "invoke_exec.cpp",
     "int f(QDialog& d) { return std::invoke(&QDialog::exec, d); }", 1},
    {"invokeMethod(d, \"exec\")", "invoke_by_name.cpp",
     "void f(QDialog* d) { QMetaObject::invokeMethod(d, \"exec\"); }", 1},
    {"invokeMethod by a name the check cannot read", "invoke_by_variable.cpp",
     "void f(QDialog* d, const char* name) { QMetaObject::invokeMethod(d, name); }", 1},
    {"a modal QProgressDialog, whose setValue runs events", "progress_modal.cpp",
     "void f(QWidget* p) {\n    QProgressDialog progress(p);\n"
     "    progress.setWindowModality(Qt::WindowModal);\n    progress.setValue(1);\n}",
     1},
    {"the setValue of a progress dialog made elsewhere", "progress_elsewhere.cpp",
     "void f(QProgressDialog& progress) { progress.setValue(1); }", 1},
    {"QTest::qWait", "qwait.cpp", "void f() { QTest::qWait(10); }", 1},
    {"QThread::wait", "thread_wait.cpp", "void f(QThread& t) { t.wait(); }", 1},
    {"a macro pasting ex##ec", "macro_exec.cpp",
     "#define RUN_PASTED(d, a, b) d.a##b()\nint f(QDialog& d) { return RUN_PASTED(d, ex, ec); }",
     1},
    {"a '\"' on the same line", "quote_exec.cpp",
     "int f(QDialog& d) { const char q = '\"'; return q == 0 ? 0 : d.exec(); }", 1},
    {"a hand wait on QDialog::open", "open_wait.cpp",
     "void f(QDialog& d) {\n    d.open();\n"
     "    waitNested(&d, WaitEnd::OnItsOwn, [&d](QObject* loop, const std::function<void()>& quit) "
     "{\n"
     "        QObject::connect(&d, &QDialog::finished, loop, quit);\n    });\n}",
     1},
    {"a header's d.exec()", "header_exec.h",
     "#pragma once\n#include <QDialog>\ninline int f(QDialog& d) { return d.exec(); }", 1},
    {"a lambda's m.exec(p)", "lambda_menu.cpp",
     "void f(QMenu& m, QPoint p) {\n    const auto run = [&] { m.exec(p); };\n    run();\n}", 1},
    {"a template's exec on a type it depends on", "template_exec.cpp",
     "template <typename D> int f(D& d) { return d.exec(); }", 1},
    {"a drag", "drag.cpp", "void f(QDrag& drag) { drag.exec(); }", 1},
    {"an event loop", "event_loop.cpp", "void f() {\n    QEventLoop loop;\n    loop.exec();\n}", 1},
    {"a static box and a static chooser", "static_boxes.cpp",
     "void f() {\n    QMessageBox::warning(nullptr, QString(), QString());\n"
     "    (void)QFileDialog::getOpenFileName();\n}",
     2},
    // Runs posted by hand.
    {"QTimer::singleShot", "single_shot.cpp",
     "void f(QWidget* w) { QTimer::singleShot(0, w, [w] { w->update(); }); }", 1},
    {"a queued invokeMethod", "queued_invoke.cpp",
     "void f(QWidget* w) {\n"
     "    QMetaObject::invokeMethod(w, [w] { w->update(); }, Qt::QueuedConnection);\n}",
     1},
    // Waits that hold the main thread's events, whatever waits.
    {"QFuture::waitForFinished", "future_wait.cpp",
     "void f(QFuture<int>& future) { future.waitForFinished(); }", 1},
    {"QSemaphore::acquire, and tryAcquire with a time", "semaphore.cpp",
     "void f(QSemaphore& s) {\n    s.acquire();\n    (void)s.tryAcquire(1, 100);\n}", 2},
    {"QWaitCondition::wait", "wait_condition.cpp",
     "void f(QWaitCondition& c, QMutex& m) { c.wait(&m); }", 1},
    {"QThreadPool::waitForDone", "pool_wait.cpp", "void f(QThreadPool& p) { p.waitForDone(); }", 1},
    {"QProcess::waitForFinished", "process_wait.cpp",
     "void f(QProcess& p) { p.waitForFinished(); }", 1},
    {"a serial port's waits", "serial_wait.cpp",
     "void f(QSerialPort& p) {\n    p.waitForReadyRead(100);\n    p.waitForBytesWritten(100);\n}",
     2},
    {"std::future::wait and get", "std_future.cpp",
     "int f(std::future<int>& future) {\n    future.wait();\n    return future.get();\n}", 2},
    {"std::thread::join", "thread_join.cpp", "void f(std::thread& t) { t.join(); }", 1},
    // Loops Qt runs inside.
    {"QSignalSpy::wait", "signal_spy.cpp",
     "void f(QObject* o) {\n    QSignalSpy spy(o, &QObject::destroyed);\n    "
     "(void)spy.wait(10);\n}",
     1},
    {"QTestEventLoop::enterLoop", "test_event_loop.cpp",
     "void f() {\n    QTestEventLoop loop;\n    loop.enterLoop(1);\n}", 1},
    {"exec() run through its QMetaMethod", "meta_method.cpp",
     "void f(QDialog* d) {\n    const QMetaObject* m = d->metaObject();\n"
     "    m->method(m->indexOfMethod(\"exec()\")).invoke(d);\n}",
     1},
    // Qt's private headers are no part of the build's packages: this declares what Qt's does.
    {"the window system's interface", "qpa/qwindowsysteminterface.h",
     "#pragma once\n#include <QEventLoop>\nclass QWindowSystemInterface {\npublic:\n"
     "    static bool flushWindowSystemEvents(QEventLoop::ProcessEventsFlags flags = "
     "QEventLoop::AllEvents);\n};",
     0},
    {"the window system's events flushed", "flush.cpp",
     "void f() { QWindowSystemInterface::flushWindowSystemEvents(); }", 1},
    // Deletes done by the standard library and Qt.
    {"std::default_delete", "default_delete.cpp",
     "void f(QWidget* w) { std::default_delete<QWidget>()(w); }", 1},
    {"std::destroy_at", "destroy_at.cpp", "void f(QWidget* w) { std::destroy_at(w); }", 1},
    {"a unique_ptr moved into a local", "moved_local.cpp",
     "void f(std::unique_ptr<QWidget>& owner) {\n"
     "    std::unique_ptr<QWidget> gone = std::move(owner);\n}",
     1},
    {"a unique_ptr in a local adopting a window made elsewhere", "adopted_local.cpp",
     "void f(QList<QWidget*>& windows) { std::unique_ptr<QWidget> gone(windows.takeAt(0)); }", 1},
    {"std::exchange of an owner", "exchange.cpp",
     "void f(std::unique_ptr<QWidget>& owner) { (void)std::exchange(owner, nullptr); }", 1},
    {"a map of owners cleared", "map_clear.cpp",
     "void f(std::map<int, std::unique_ptr<QWidget>>& m) { m.clear(); }", 1},
    {"a pair holding an owner emptied", "pair_reset.cpp",
     "void f(std::pair<int, std::unique_ptr<QWidget>>& p) { p = {}; }", 1},
    {"QObjectCleanupHandler::clear", "cleanup.cpp",
     "void f(QObjectCleanupHandler& h) { h.clear(); }", 1},
    // Runs posted otherwise than by singleShot or a literal queued invokeMethod.
    {"a QTimer at 0 ms", "timer_zero.cpp",
     "void f(QWidget* w) {\n    auto* t = new QTimer(w);\n"
     "    QObject::connect(t, &QTimer::timeout, w, [w] { w->update(); });\n    t->start(0);\n}",
     1},
    {"callOnTimeout of a timer given no interval", "call_on_timeout.cpp",
     "void f(QWidget* w) {\n    auto* t = new QTimer(w);\n    t->setSingleShot(true);\n"
     "    t->callOnTimeout(w, [w] { w->update(); });\n    t->start();\n}",
     1},
    {"QCoreApplication::postEvent", "post_event.cpp",
     "void f(QWidget* w) { QCoreApplication::postEvent(w, new QEvent(QEvent::User)); }", 1},
    {"a queued connect", "queued_connect.cpp",
     "void f(QWidget* w, QTimer* t) {\n"
     "    QObject::connect(t, &QTimer::timeout, w, [w] { w->update(); }, Qt::QueuedConnection);\n}",
     1},
    {"a connection type held in a variable", "type_variable.cpp",
     "void f(QWidget* w, Qt::ConnectionType type) {\n"
     "    QMetaObject::invokeMethod(w, [w] { w->update(); }, type);\n}",
     1},
    {"QFuture::then in a context", "future_then.cpp",
     "void f(QFuture<int> future, QWidget* w) {\n"
     "    (void)future.then(w, [w](int) { w->update(); });\n}",
     1},
    // What the build leaves out with NDEBUG is read, and what it leaves in too.
    {"code under #ifndef NDEBUG and an assert", "debug_only.cpp",
     "#ifndef NDEBUG\nint f(QDialog& d) { return d.exec(); }\n#endif\n"
     "void g(QDialog& d) { assert(d.exec() == 0); }",
     2},
    {"code under #ifdef NDEBUG", "release_only.cpp",
     "void f(QWidget* w) {\n#ifdef NDEBUG\n    delete w;\n#else\n    w->deleteLater();\n#endif\n}",
     1},
    // What the rule lets a window do.
    {"the kit's runners, posts and deletes, and what is no window", "allowed.cpp",
     "struct Plain {};\n"
     "int f(QDialog& d, QMenu& m, QWidget* w, QWidget* other, Plain* plain) {\n"
     "    postUnlessEnding(w, [w] { w->update(); });\n"
     "    afterNestedLoops(w, [w] { w->update(); });\n"
     "    (void)runPopupMenu(m, QPoint());\n"
     "    QMetaObject::invokeMethod(w, [w] { w->update(); });\n"
     "    w->setParent(other);\n"
     "    delete plain;\n"
     "    std::unique_ptr<Plain> owned(new Plain);\n    owned.reset();\n"
     "    std::vector<std::unique_ptr<Plain>> plains;\n    plains.clear();\n"
     "    QProgressDialog progress(w);\n    progress.setValue(1);\n"
     "    // d.exec(); delete w; QTimer::singleShot(0, w, [] {});\n"
     "    (void)\"exec( delete w; processEvents\";\n"
     "    w->deleteLater();\n    deleteWhenLoopsEnd(other);\n"
     "    return runNestedDialog(d);\n}",
     0},
    {"waits on a thread of their own, timers with an interval, owners that delete nothing",
     "allowed_more.cpp",
     "struct Plain {};\n"
     "struct Worker : QThread {\n    void run() override {\n        QSemaphore s(1);\n"
     "        s.acquire();\n    }\n};\n"
     "void f(QWidget* w, QTimer* t, std::future<int>& future, Plain* plain) {\n"
     "    std::thread worker([&future] {\n        QSemaphore s(1);\n        s.acquire();\n"
     "        (void)future.get();\n    });\n    worker.detach();\n"
     "    QTimer timer;\n    timer.setInterval(100);\n    timer.start();\n    t->start(50);\n"
     "    QObject::connect(t, &QTimer::timeout, w, [w] { w->update(); });\n"
     "    QObject::connect(t, &QTimer::timeout, w, [w] { w->update(); }, Qt::UniqueConnection);\n"
     "    std::unique_ptr<QWidget> made = std::make_unique<QWidget>();\n"
     "    std::unique_ptr<QWidget> madeHere(new QWidget(w));\n"
     "    std::unique_ptr<QWidget> none(nullptr);\n"
     "    QPointer<QWidget> kept(w);\n    (void)std::exchange(kept, nullptr);\n"
     "    std::vector<QPointer<QWidget>> handles;\n    handles.clear();\n"
     "    std::map<int, QWidget*> named;\n    named.clear();\n"
     "    std::destroy_at(plain);\n"
     "    QSemaphore free(1);\n    (void)free.tryAcquire(1);\n"
     "    QString text = QStringLiteral(\"a\");\n    QString moved = std::move(text);\n}",
     0},
    // The kit opens the loops, posts and deletes for everyone.
    {"the kit", "platform/nested_loops.cpp",
     "void f(QDialog& d, QWidget* w) {\n    (void)d.exec();\n"
     "    QTimer::singleShot(0, w, [w] { delete w; });\n}",
     0},
    // The application's loop in main.cpp's main, and nowhere else there.
    {"main.cpp", "main.cpp",
     "int again(QApplication& app) { return app.exec(); }\n"
     "int main(int argc, char** argv) {\n    QApplication app(argc, argv);\n"
     "    return app.exec();\n}",
     1},
};

QByteArray caseText(const Case& c, int number) {
    const QByteArray text(c.text);
    // Headers get neither prelude nor namespace: header_exec.h includes QDialog itself, and the
    // qpa header must stay a plain declaration of the global class that flush.cpp reaches. Testing
    // this first also keeps the qpa header, whose text names QWindowSystemInterface, from being
    // given an include of itself below.
    if (QByteArray(c.file).endsWith(".h")) {
        return text + '\n';
    }
    QByteArray prelude(kPrelude);
    // Only qwait.cpp contains "QTest::", and the prelude lacks the header that declares
    // QTest::qWait. QSignalSpy and QTestEventLoop already come from the prelude.
    if (text.contains("QTest::")) {
        prelude += "#include <QtTest/QTest>\n\n";
    }
    // Only flush.cpp reaches this. The quoted include is looked up beside src/flush.cpp first, so
    // it finds the declaration the qpa case writes under src/qpa rather than Qt's private header.
    if (text.contains("QWindowSystemInterface")) {
        prelude += "#include \"qpa/qwindowsysteminterface.h\"\n\n";
    }
    // main.cpp stays outside any namespace, because a main declared inside namespace caseN would
    // not be the program's entry point. The check is expected to allow app.exec() in main and
    // refuse the one in again().
    if (QByteArray(c.file) == "main.cpp") {
        return prelude + text + '\n';
    }
    // Each in a namespace of its own: the check reads the files of one set of flags as one unit.
    const QByteArray space =
        "using namespace zephrune;\nnamespace case" + QByteArray::number(number) + " {\n";
    // For the third case the wrapper opens namespace case3, and the using directive lets cases
    // call the kit's postUnlessEnding, runNestedDialog and the others unqualified. The newline
    // before the closing brace keeps the brace off the case's last line, where a trailing
    // directive or // comment would swallow it.
    return prelude + space + text + "\n}\n";
}

// The fixture's tree under `root`: its sources in src/, its compile_commands.json in build/.
void writeFixture(const QString& root) {
    // Each .cpp case gets a copy of this command carrying its own path; header cases get no entry
    // of their own.
    const QJsonObject window = windowCommand();
    ASSERT_FALSE(window.isEmpty()) << "no window library's command in the build";
    QJsonArray commands;
    // Incremented before use, so the n-th entry of kCases is wrapped in namespace case<n>,
    // counting from 1.
    int number = 0;
    for (const Case& c : kCases) {
        const QString path = root + QStringLiteral("/src/") + QString::fromLatin1(c.file);
        writeFile(path, caseText(c, ++number));
        // Tests the full path, so header cases, qpa/qwindowsysteminterface.h included, are written
        // to disk but named in no command.
        if (path.endsWith(QStringLiteral(".cpp"))) {
            QJsonObject command = window;
            command.insert(QStringLiteral("file"), path);
            commands.append(command);
        }
    }
    // Written after every source, with one entry per .cpp case in kCases order.
    writeFile(root + QStringLiteral("/build/compile_commands.json"),
              QJsonDocument(commands).toJson());
}

// Runs the check with -p naming the folder that holds compile_commands.json and --root naming the
// source tree, the src/ and build/ layout that every test here lays out.
CheckRun runCheck(const QString& root) {
    return runPython({QString::fromLatin1(kCheck), QStringLiteral("-p"),
                      root + QStringLiteral("/build"), QStringLiteral("--root"),
                      root + QStringLiteral("/src")});
}

// All cases share one tree and one run, so a refusal reported against the wrong file shows up as
// wrong counts for two cases.
TEST(LoopCheckTest, RefusesEachWayRoundTheKitOnceAndPassesWhatItAllows) {
    SKIP_WITHOUT_CLANG();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    writeFixture(root.path());
    const CheckRun run = runCheck(root.path());
    // Status 1 is the check's answer when it refuses anything. The errors text is printed so that
    // a mismatch explains itself.
    EXPECT_EQ(run.status, 1) << run.errors.toStdString();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The file path followed by a colon, as in "src/drag.cpp:", so that only output lines
        // locating something in this file count.
        const QString place = QStringLiteral("src/%1:").arg(QLatin1String(c.file));
        int found = 0;
        for (const QString& line : run.errors.split(QLatin1Char('\n'))) {
            // A line counts when it names the file and carries the "    <- " marker. The test
            // matches each refusal to exactly one such line, so a case expecting 0 fails as soon
            // as any marked line names its file.
            if (line.contains(place) && line.contains(QStringLiteral("    <- "))) {
                ++found;
            }
        }
        EXPECT_EQ(found, c.refusals) << run.errors.toStdString();
    }
}

// The counterpart of the test above: a tree with one file that opens its dialog through the kit
// must end with status 0.
TEST(LoopCheckTest, ACleanTreePasses) {
    SKIP_WITHOUT_CLANG();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // This file has no namespace wrapper or using directive, so the kit's runner is written with
    // zephrune:: in full.
    writeFile(root.filePath(QStringLiteral("src/window.cpp")),
              QByteArray(kPrelude) +
                  "int f(QDialog& d) { return zephrune::runNestedDialog(d); }\n");
    QJsonObject command = windowCommand();
    command.insert(QStringLiteral("file"), root.filePath(QStringLiteral("src/window.cpp")));
    writeFile(root.filePath(QStringLiteral("build/compile_commands.json")),
              QJsonDocument(QJsonArray{command}).toJson());
    // Any exit other than 0 fails this test and prints the errors text, including 2 when the check
    // cannot run at all.
    const CheckRun run = runCheck(root.path());
    EXPECT_EQ(run.status, 0) << run.errors.toStdString();
}

// Status 2, not the 1 of a fault found, when the check cannot run.
TEST(LoopCheckTest, TheChecksStopWhenTheyCannotRun) {
    SKIP_WITHOUT_CLANG();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The plain src and build folders made here hold no compile_commands.json, and several stops
    // point at them. Stops that need a database get a tree of their own through treeNaming.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("src"))));
    const QString build = root.filePath(QStringLiteral("build"));
    ASSERT_TRUE(QDir().mkpath(build));
    const QString src = root.filePath(QStringLiteral("src"));
    // The bindings import, but libclang itself cannot be loaded.
    const auto withoutLibclang = [&](const char* check, const QStringList& arguments) {
        // With -c, sys.argv[0] is "-c", so the root path is argv[1] and the check's path argv[2].
        // The script points libclang at a file under root that is never written. It then drops the
        // first two entries, so the check sees its own path as argv[0], and runs it as __main__:
        // the bindings import but libclang fails to load.
        return runPython(
            QStringList{
                QStringLiteral("-c"),
                QStringLiteral("import runpy, sys, clang.cindex as ci\n"
                               "ci.Config.set_library_file(sys.argv[1] + '/libclang-missing.so')\n"
                               "sys.argv = sys.argv[2:]\n"
                               "runpy.run_path(sys.argv[0], run_name='__main__')\n"),
                root.path(), QString::fromLatin1(check)} +
            arguments);
    };
    // A tree of its own for each: its sources in `name`/src, its compile_commands.json, naming
    // `files` of them, in `name`/build.
    const auto treeNaming = [&](const QString& name, const QStringList& files,
                                const QByteArray& database = {}) {
        // One command per named file, each a copy of the window command, so the check meets these
        // files as it meets the main fixture's.
        QJsonArray commands;
        for (const QString& file : files) {
            QJsonObject command = windowCommand();
            command.insert(QStringLiteral("file"),
                           root.filePath(name + QStringLiteral("/src/") + file));
            commands.append(command);
        }
        // Made even when no file is named, so each tree's src folder exists although its database
        // may name nothing in it.
        EXPECT_TRUE(QDir().mkpath(root.filePath(name + QStringLiteral("/src"))));
        writeFile(root.filePath(name + QStringLiteral("/build/compile_commands.json")),
                  database.isEmpty() ? QJsonDocument(commands).toJson() : database);
        // The check runs at once, while the stops array is being built, and the finished run
        // becomes that entry's result.
        return runPython({QString::fromLatin1(kCheck), QStringLiteral("-p"),
                          root.filePath(name + QStringLiteral("/build")), QStringLiteral("--root"),
                          root.filePath(name + QStringLiteral("/src"))});
    };
    // Written before the stops array is built, because the refused tree's run happens during the
    // array's construction. The unclosed parameter list cannot compile.
    writeFile(root.filePath(QStringLiteral("refused/src/broken.cpp")), "int f( {\n");
    // Flags libclang cannot parse a file with at all.
    QJsonObject unparsable = windowCommand();
    // The language-standard flag gets an impossible value, so the parse fails on the flags and not
    // on the one-line source written below, which compiles on its own.
    unparsable.insert(QStringLiteral("command"),
                      unparsable.value(QStringLiteral("command")).toString() +
                          QStringLiteral(" -std=c++99999"));
    unparsable.insert(QStringLiteral("file"),
                      root.filePath(QStringLiteral("unparsable/src/window.cpp")));
    // A lone declaration that compiles by itself, so only the flags can stop the parse.
    writeFile(root.filePath(QStringLiteral("unparsable/src/window.cpp")), "int f();\n");
    // Each entry pairs a description and a finished run with a text expected from it. The entries
    // cover libclang that will not load, no database, no bindings, a missing folder argument, a
    // database naming an unwritten file, a file that does not compile, an unwritten unity batch,
    // unparseable flags and truncated JSON. -S starts Python without the site module, so the
    // system's package folders are not searched and the bindings cannot be imported.
    const testing::CheckStop stops[] = {
        {"check-loops without libclang",
         withoutLibclang(kCheck, {QStringLiteral("-p"), build, QStringLiteral("--root"), src}),
         "libclang cannot be loaded"},
        {"check-loops without compile_commands.json",
         runPython({QString::fromLatin1(kCheck), QStringLiteral("-p"), build,
                    QStringLiteral("--root"), src}),
         "compile_commands.json"},
        {"check-loops without its bindings",
         runPython({QStringLiteral("-S"), QString::fromLatin1(kCheck), QStringLiteral("-p"), build,
                    QStringLiteral("--root"), src}),
         "python3-clang-14 is missing"},
        {"check-loops given a folder that is not there",
         runPython({QString::fromLatin1(kCheck), QStringLiteral("-p"), build,
                    QStringLiteral("--root"), src, root.filePath(QStringLiteral("missing"))}),
         "no folder"},
        {"check-loops given a build that names a file no longer there",
         treeNaming(QStringLiteral("gone"), {QStringLiteral("gone.cpp")}), "no longer there"},
        {"check-loops given a file the compiler refuses",
         treeNaming(QStringLiteral("refused"), {QStringLiteral("broken.cpp")}), "does not compile"},
        {"check-loops given a build whose batch of the unity build is no longer there",
         treeNaming(QStringLiteral("batch"), {},
                    QJsonDocument(
                        QJsonArray{QJsonObject{
                            {QStringLiteral("directory"), root.path()},
                            {QStringLiteral("command"), QStringLiteral("c++ -c")},
                            {QStringLiteral("file"),
                             root.filePath(QStringLiteral("batch/build/Unity/unity_0_cxx.cxx"))}}})
                        .toJson()),
         "no longer there"},
        {"check-loops given flags libclang cannot parse with",
         treeNaming(QStringLiteral("unparsable"), {},
                    QJsonDocument(QJsonArray{unparsable}).toJson()),
         "libclang cannot parse it"},
        {"check-loops given a compile_commands.json it cannot read",
         treeNaming(QStringLiteral("unreadable"), {}, "[{\"file\": "), "cannot be read"},
    };
    // Every run already happened while stops was being built; this loop only checks each recorded
    // result.
    for (const testing::CheckStop& stop : stops) {
        testing::expectStopped(stop);
    }
}

} // namespace loop_check_test
} // namespace
} // namespace zephrune

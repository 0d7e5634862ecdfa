# The rules of scripts/check-loops: the kit, what a call can do that the kit alone may (by the
# declaration the call resolves to and the object it is called on), how a type or an expression is
# read for them, and the reviewed exceptions. Loaded by the check, once libclang is found, beside
# check-shown-reads (as `shown_reads`).
import ctypes
import re

import clang.cindex as ci

import shown_reads

qualified_name = shown_reads.qualified_name

# The kit: the files that open the loops, post the runs and delete the windows for everyone.
KIT = {"platform/nested_loops.cpp", "platform/nested_loops.h"}

# What a call can do that the kit alone may.
LOOP, WAIT, DELETE, POST = "loop", "wait", "delete", "post"
HELD = "a delete outside the held path (deleteWhenLoopsEnd)"
POSTED = "a run posted by hand; post it through postUnlessEnding or a RunAfterEvent"
HOLDS = "a wait that holds the main thread's events"

# What a call does, by the class (or a class derived from it; the object's class too) or the
# namespace that declares the function, and the function's name (a name ending in `*` stands for
# every name it begins): its kind and why it is the kit's alone.
CALLS = [
    (LOOP, {"QDialog"}, {"exec"}, "a dialog's loop outside the kit (runNestedDialog)"),
    (LOOP, {"QDialog"}, {"open"}, "a window-modal dialog, whose answer is waited for by hand "
                                  "outside the kit (runNestedDialog)"),
    (LOOP, {"QMenu"}, {"exec"}, "a menu's loop outside the kit (runPopupMenu)"),
    (LOOP, {"QEventLoop"}, {"exec"}, "an event loop outside the kit (waitNested)"),
    (LOOP, {"QEventLoop", "QCoreApplication", "QAbstractEventDispatcher"}, {"processEvents"},
     "events run by hand"),
    (LOOP, {"QCoreApplication"}, {"exec"}, "the application's loop run again"),
    (LOOP, {"QCoreApplication"}, {"sendPostedEvents"}, "posted events run by hand"),
    (LOOP, {"QWindowSystemInterface"}, {"flushWindowSystemEvents", "sendWindowSystemEvents"},
     "the window system's events run by hand"),
    (LOOP, {"QDrag"}, {"exec"}, "a drag, whose exec runs a loop"),
    (LOOP, {"QTest"}, {"qWait*"}, "a wait of QTest's, which runs events"),
    (LOOP, {"QTestEventLoop"}, {"enterLoop*"}, "QTest's event loop"),
    (LOOP, {"QSignalSpy"}, {"wait"}, "a wait for a signal, which runs QTest's event loop"),
    (LOOP, {"QMetaMethod"}, {"invoke", "invokeOnGadget"},
     "a method called through its QMetaMethod, which the check cannot read (it may run a loop, "
     "or be queued)"),
    (LOOP, {"QMessageBox"}, {"information", "warning", "critical", "question", "about", "aboutQt"},
     "a static box of Qt's"),
    (LOOP, {"QColorDialog"}, {"getColor", "getRgba"}, "a static chooser of Qt's"),
    (LOOP, {"QFontDialog"}, {"getFont"}, "a static chooser of Qt's"),
    (LOOP, {"QFileDialog", "QInputDialog"}, {"get*"}, "a static chooser of Qt's"),
    # What holds the calling thread until another thread, a process or a device acts.
    (WAIT, {"QThread"}, {"wait", "sleep", "msleep", "usleep"}, HOLDS),
    (WAIT, {"QFuture", "QFutureWatcher", "QFutureSynchronizer"},
     {"waitForFinished", "result", "results", "resultAt", "takeResult"},
     HOLDS + ", for a computation"),
    (WAIT, {"QSemaphore", "QSystemSemaphore"}, {"acquire"}, HOLDS),
    (WAIT, {"QWaitCondition"}, {"wait"}, HOLDS),
    (WAIT, {"QThreadPool"}, {"waitForDone"}, HOLDS + ", for a pool's work"),
    (WAIT, {"QIODevice", "QTcpServer", "QLocalServer", "QDBusPendingCall"}, {"waitFor*"},
     HOLDS + ", for a device, a process or a connection"),
    (WAIT, {"QProcess"}, {"execute"}, HOLDS + ", for a program run to its end"),
    (WAIT, {"QtConcurrent"}, {"blocking*"}, HOLDS + ", for a computation"),
    (WAIT, {"std::thread", "std::jthread"}, {"join"}, HOLDS + ", for a thread"),
    (WAIT, {"std::future", "std::shared_future", "std::__basic_future"},
     {"get", "wait", "wait_for", "wait_until"}, HOLDS + ", for a computation"),
    (WAIT, {"std::condition_variable", "std::_V2::condition_variable_any",
            "std::condition_variable_any", "std::latch", "std::barrier", "std::__atomic_base",
            "std::atomic", "std::atomic_flag", "std::__atomic_float", "std::__atomic_ref"},
     {"wait*", "arrive_and_wait"}, HOLDS),
    (WAIT, {"std::counting_semaphore", "std::__semaphore_impl", "std::__atomic_semaphore"},
     {"acquire", "try_acquire_for", "try_acquire_until"}, HOLDS),
    (WAIT, {"std::this_thread"}, {"sleep_for", "sleep_until"}, HOLDS),
    (WAIT, {"std"}, {"async"}, HOLDS + ": the future of std::async waits for it as it goes"),
    # What deletes objects it holds.
    (DELETE, {"QObjectCleanupHandler"}, {"clear"}, "deletes every object it holds: " + HELD),
    # What posts a run to the event loop.
    (POST, {"QTimer"}, {"singleShot"}, POSTED),
    (POST, {"QCoreApplication"}, {"postEvent"},
     "an event posted by hand; post a run through postUnlessEnding or a RunAfterEvent"),
]
EXACT = {}
PREFIXES = []
for _kind, _owners, _names, _why in CALLS:
    for _name in _names:
        if _name.endswith("*"):
            PREFIXES.append((_name[:-1], _kind, _owners, _why))
        else:
            EXACT.setdefault(_name, []).append((_kind, _owners, _why))

# The standard library's and Qt's functions that destroy what a pointer (or the deleter's type)
# names, by scope and name.
DESTROYERS = {("std", "destroy_at"), ("std", "destroy"), ("std", "destroy_n"),
              ("std::ranges::__destroy_at_fn", "operator()"),
              ("std::ranges::__destroy_fn", "operator()"),
              ("std::ranges::__destroy_n_fn", "operator()"),
              ("std::allocator_traits", "destroy"), ("std::allocator", "destroy"),
              ("std::__new_allocator", "destroy"), ("__gnu_cxx::new_allocator", "destroy"),
              ("std::default_delete", "operator()"), ("QScopedPointerDeleter", "cleanup"),
              ("QScopedPointerArrayDeleter", "cleanup")}
# What a function run on a thread of its own is given to: what it calls waits on no main thread.
THREAD_STARTS = {("std::thread", "thread"), ("std::jthread", "jthread"), ("QThread", "create"),
                 ("std", "async"), ("QThreadPool", "start"), ("QThreadPool", "tryStart")}
THREAD_START_NAMES = {name for _, name in THREAD_STARTS}  # and every function of QtConcurrent
# The classes whose `run` runs on a thread of their own.
THREAD_RUNS = {"QThread", "QRunnable"}
# What makes a progress dialog modal (its setValue then runs events), besides its open and exec.
MODAL_SETTERS = {"setModal", "setWindowModality", "setAttribute"}
# The names a call the compiler cannot resolve is refused by, and a method called by its name.
LOOP_NAMES = {"exec", "open", "processEvents", "sendPostedEvents", "wait", "getColor", "getRgba",
              "getFont", "qWait", "qWaitFor", "qDeleteAll", "enterLoop", "enterLoopMSecs",
              "flushWindowSystemEvents",
              "waitForFinished", "waitForDone", "waitForReadyRead", "waitForBytesWritten",
              "waitForStarted", "waitForConnected", "waitForDisconnected", "destroy_at",
              "postEvent", "callOnTimeout", "singleShot"}

# The types that own what they point to, and the members that delete it.
OWNERS = {"std::unique_ptr", "std::shared_ptr", "std::optional", "QScopedPointer",
          "QSharedPointer", "QScopedArrayPointer"}
OWNER_CLEARS = {"reset", "operator=", "swap", "emplace"}
# What names an object without owning it.
NOT_OWNING = {"QPointer", "QWeakPointer", "std::weak_ptr", "std::reference_wrapper", "std::span",
              "std::function"}
# The members of a container (a map, a pair) that destroy elements.
CONTAINER_CLEARS = {"clear", "erase", "erase_if", "pop_back", "pop_front", "resize", "assign",
                    "operator=", "swap", "remove", "removeAt", "removeAll", "removeOne",
                    "removeFirst", "removeLast", "removeIf", "squeeze", "shrink_to_fit",
                    "insert_or_assign", "extract"}
# What takes an owner's object from it, to a local variable that deletes it as the function returns.
TAKES = {"std::move", "std::forward", "std::exchange"}
TAKING_MEMBERS = {"release", "take", "takeAt", "takeFirst", "takeLast", "extract"}
QUEUED = {"QueuedConnection", "BlockingQueuedConnection"}
# A QTimer's members that give it an interval (a start given none keeps the one it has).
TIMER_INTERVALS = {"start", "setInterval"}
# A QFuture's members that run a continuation, in a context's thread when given one.
CONTINUATIONS = {"then", "onFailed", "onCanceled"}

# The reviewed exceptions, by file (under SOURCE_ROOT), the function they stand in (its qualified
# name; a lambda stands in the function it is written in) and what they call or delete.
ALLOWED = {
    # The application's own loop.
    ("main.cpp", "main", "QApplication::exec"),
    # The tests' dialog runner: the scripted services stand in for the kit's WindowServices.
    ("ui/scripted_services.h", "zephrune::ScriptedServices::services", "QDialog::exec"),
    # The run after an event is one of the kit's two ways of posting a run.
    ("ui/run_after_event.cpp", "zephrune::RunAfterEvent::post", "QTimer::singleShot"),
    # The application's loop left at the system's request once the program's end is over, when
    # the kit's posts are held back: at its `programEnded`, after the end's own turn.
    ("app/system_end_wiring.cpp", "zephrune::SystemEndWiring::handOver",
     "QMetaObject::invokeMethod"),
    ("app/system_end_wiring.cpp", "zephrune::SystemEndWiring::handOver", "QObject::connect"),
    # The datum levels' result, handed from the worker thread that computes them to their window:
    # the end of a computation comes at the program's end too, and the kit posts from the main
    # thread only.
    ("ports/datum_window.cpp", "zephrune::DatumWindow::startEstimation",
     "QMetaObject::invokeMethod"),
    # The one pause (kLockRereadPause) of the data folder's lock, taken as the program starts or
    # taken over, before it reads again a lock that a program starting that very moment writes
    # in one write.
    ("data/lock/lock_file_reading.cpp", "zephrune::sleepBeforeLockReread",
     "std::this_thread::sleep_for"),
    # The pauses of a refused take of a file's lock (takeFileLock), some 64 ms in all, before the
    # refusal is kept: a lock let go by its holder stays while a reader of /proc/<pid>/fd or a
    # child forked before its exec holds the holder's description, for an instant.
    ("data/lock/file_lock_take.cpp", "zephrune::file_lock_take::pauseBefore",
     "std::this_thread::sleep_for"),
    # The joins of a worker thread whose work is over or stopped: the datum levels' worker once it
    # has handed its result (its last act) or been told to stop (it stops within a day's
    # search), the analysis's once its quit has ended the wait (its last act).
    ("ports/datum_window.cpp", "zephrune::DatumWindow::finishEstimation", "std::thread::join"),
    ("ports/datum_window.cpp", "zephrune::DatumWindow::stopWorker", "std::thread::join"),
    ("observations/analysis_window.cpp", "zephrune::AnalysisWindow::fitInBackground",
     "std::thread::join"),
    # The deletes of objects that are no window and run no loop, by what they delete: the
    # validator a typing limit replaces, the notifier of the termination signals, the help
    # window's translator and help engine (its own members, before its widgets go).
    ("ui/typing_limit.cpp", "zephrune::limitTyping", "delete old"),
    ("platform/termination_signals.cpp", "zephrune::TerminationSignals::~TerminationSignals",
     "delete m_notifier"),
    ("platform/termination_signals.cpp", "zephrune::TerminationSignals::stopListening",
     "delete m_notifier"),
    ("platform/help_window.cpp", "zephrune::HelpWindow::HelpWindow", "delete translator"),
    ("platform/help_window.cpp", "zephrune::HelpWindow::HelpWindow", "delete m_engine"),
    ("platform/help_window.cpp", "zephrune::HelpWindow::~HelpWindow", "delete m_engine"),
    # The translator of Qt's own texts, replaced as the language switches.
    ("platform/qt_translations.cpp", "zephrune::QtTranslations::setLanguage",
     "std::unique_ptr<QtCatalogue>::reset"),
    # The tests' stand-in for the main window, whose owner widget goes with it, as the main
    # window's children go with it.
    ("ui/scripted_shell.cpp", "zephrune::ScriptedShell::~ScriptedShell",
     "std::unique_ptr<QWidget>::reset"),
    # The program's end: once the application's loop has returned, no loop runs, and the port
    # lists and the main window go with the program that made them.
    ("program/composed_program.cpp", "zephrune::ComposedProgram::~ComposedProgram",
     "std::unique_ptr<PortLists>::reset"),
    ("program/composed_program.cpp", "zephrune::ComposedProgram::~ComposedProgram",
     "std::unique_ptr<MainWindow>::reset"),
    # The help window, a top-level window of its own that runs no loop, replaced in another
    # language or closed by the help service that made it.
    ("platform/qt_help_service.cpp", "zephrune::QtHelpService::~QtHelpService",
     "delete m_window.data()"),
    ("platform/qt_help_service.cpp", "zephrune::QtHelpService::ensureWindow",
     "delete m_window.data()"),
    ("platform/qt_help_service.cpp", "zephrune::QtHelpService::closeAll",
     "delete m_window.data()"),
}

# The names of the functions the check reads a call of beyond what it resolves to.
CALLED = set(EXACT) | {name for _, name in DESTROYERS} | OWNER_CLEARS | CONTAINER_CLEARS | \
    MODAL_SETTERS | TIMER_INTERVALS | CONTINUATIONS | {
        "tryAcquire", "exchange", "erase", "erase_if", "setParent", "setValue", "startTimer"}

FUNCTION_KINDS = {
    ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CXX_METHOD, ci.CursorKind.CONSTRUCTOR,
    ci.CursorKind.DESTRUCTOR, ci.CursorKind.CONVERSION_FUNCTION, ci.CursorKind.FUNCTION_TEMPLATE,
}
RECORD_KINDS = {ci.CursorKind.STRUCT_DECL, ci.CursorKind.CLASS_DECL,
                ci.CursorKind.CLASS_TEMPLATE}
REFERENCES = {ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR,
              ci.CursorKind.OVERLOADED_DECL_REF}
INDIRECT = (ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE, ci.TypeKind.POINTER)
stripped = shown_reads.stripped
# The kinds these bindings name, by their number.
KINDS = {kind.value: kind for kind in ci.CursorKind.get_all_kinds()}

# A constant expression's value (libclang's evaluation, not exposed by the bindings of clang 14).
_evaluate = ci.conf.lib.clang_Cursor_Evaluate
_evaluate.argtypes = [ci.Cursor]
_evaluate.restype = ctypes.c_void_p
_result_kind = ci.conf.lib.clang_EvalResult_getKind
_result_kind.argtypes = [ctypes.c_void_p]
_result_kind.restype = ctypes.c_int
_result_int = ci.conf.lib.clang_EvalResult_getAsLongLong
_result_int.argtypes = [ctypes.c_void_p]
_result_int.restype = ctypes.c_longlong
_result_dispose = ci.conf.lib.clang_EvalResult_dispose
_result_dispose.argtypes = [ctypes.c_void_p]
_EVAL_INT = 1

_lineages = {}


def lineage(record):
    """The qualified names of `record` (a class's declaration) and of all its bases."""
    if record is None or record.kind not in RECORD_KINDS:
        return set()
    definition = record.get_definition() or record
    key = definition.get_usr() or qualified_name(definition)
    if key in _lineages:
        return _lineages[key]
    names = {qualified_name(definition)}
    _lineages[key] = names
    for child in definition.get_children():
        if child.kind == ci.CursorKind.CXX_BASE_SPECIFIER:
            base = child.type.get_canonical().get_declaration()
            names |= lineage(base)
    # A specialization of a template is named by its template too (std::unique_ptr<T>).
    template = shown_reads._specialized(definition)
    if template is not None and template.kind in RECORD_KINDS:
        names.add(qualified_name(template))
    return names


def scopes(function):
    """The classes (with their bases) or the namespace that declare `function`."""
    parent = function.semantic_parent
    if parent is None:
        return set()
    if parent.kind in RECORD_KINDS:
        return lineage(parent)
    return {qualified_name(parent)}


def record_of(type_):
    """The declaration of the record a type names through references, pointers and const, or
    None."""
    type_ = type_.get_canonical()
    while type_.kind in INDIRECT:
        type_ = type_.get_pointee().get_canonical()
    declaration = type_.get_declaration()
    return declaration if declaration.kind in RECORD_KINDS else None


def is_qobject(type_):
    return "QObject" in lineage(record_of(type_))


_holdings = {}


def holds_qobjects(type_, depth=0):
    """`type_` (held by value) owns a QObject: a smart pointer, an optional, a container, a map or
    a pair of them, whatever the nesting; a pointer or a handle that does not own is none."""
    canonical = type_.get_canonical()
    if depth > 4 or canonical.kind in INDIRECT:
        return False
    key = canonical.spelling
    if key not in _holdings:
        _holdings[key] = _holds(canonical, depth)
    return _holdings[key]


def _holds(canonical, depth):
    record = record_of(canonical)
    if record is None or lineage(record) & NOT_OWNING:
        return False
    for i in range(max(canonical.get_num_template_arguments(), 0)):
        argument = canonical.get_template_argument_type(i)
        if argument.kind == ci.TypeKind.INVALID or argument.get_canonical().kind in INDIRECT:
            continue
        if is_qobject(argument) or holds_qobjects(argument, depth + 1):
            return True
    return False


def is_owner(type_):
    record = record_of(type_) if type_.kind not in INDIRECT else None
    return record is not None and bool(lineage(record) & OWNERS)


def what_it_does(function, objects=frozenset()):
    """What a call of `function` (a function's or method's declaration) does that is the kit's
    alone, as (kind, why), or None; `objects`: the lineage of the object it is called on."""
    name = function.spelling
    entries = EXACT.get(name, []) + [
        (kind, owners, why) for prefix, kind, owners, why in PREFIXES
        if name.startswith(prefix)]
    if not entries:
        return None
    classes = scopes(function) | objects
    for kind, owners, why in entries:
        if classes & owners:
            return kind, why
    return None


def first_argument_is_null(call):
    arguments = list(call.get_arguments())
    if not arguments:
        return False
    argument = stripped(arguments[0])
    if argument.kind in (ci.CursorKind.CXX_NULL_PTR_LITERAL_EXPR, ci.CursorKind.GNU_NULL_EXPR):
        return True
    tokens = [t.spelling for t in argument.get_tokens()]
    return tokens in (["nullptr"], ["0"], ["NULL"], ["Q_NULLPTR"])


def written_arguments(call):
    """The arguments written in a call, without those its declaration gives by default."""
    start, end = call.extent.start, call.extent.end
    written = []
    for argument in call.get_arguments():
        at = argument.extent.start
        if at.file is not None and start.file is not None and at.file.name == start.file.name \
                and start.offset <= at.offset <= end.offset and argument.extent.end.offset > \
                at.offset:
            written.append(argument)
    return written


def is_zero(argument):
    """`argument` is a constant 0, or a duration built of zeros (`0ms`,
    `std::chrono::milliseconds(0)`)."""
    argument = stripped(argument)
    # An expression of a template that depends on its parameters has no value yet.
    result = _evaluate(argument) if argument.type.kind != ci.TypeKind.DEPENDENT else None
    if result:
        try:
            if _result_kind(result) == _EVAL_INT:
                return _result_int(result) == 0
        finally:
            _result_dispose(result)
    for node in argument.walk_preorder():
        if KINDS.get(node._kind_id) in REFERENCES and node.referenced is not None and \
                node.referenced.kind in (ci.CursorKind.VAR_DECL, ci.CursorKind.PARM_DECL,
                                         ci.CursorKind.FIELD_DECL):
            return False
    tokens = list(argument.get_tokens())
    numbers = [t.spelling for t in tokens if t.kind == ci.TokenKind.LITERAL]
    if numbers:
        return all(re.fullmatch(r"0+[a-z]*", n) for n in numbers)
    return any(t.spelling == "zero" for t in tokens)


def readable_constants(argument):
    """`argument` is made of enumerators alone, so the check reads which it names."""
    for node in argument.walk_preorder():
        kind = KINDS.get(node._kind_id)
        if kind in REFERENCES and (node.referenced is None or
                                   node.referenced.kind != ci.CursorKind.ENUM_CONSTANT_DECL):
            return False
        if kind == ci.CursorKind.CALL_EXPR:
            return False
    return True


def string_value(cursor):
    cursor = stripped(cursor)
    if cursor is not None and cursor.kind == ci.CursorKind.STRING_LITERAL:
        text = cursor.spelling
        if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
            return text[1:-1]
    return None


def enum_constants(cursor):
    """The enumerators an expression names."""
    found = set()
    for node in cursor.walk_preorder():
        if KINDS.get(node._kind_id) == ci.CursorKind.DECL_REF_EXPR and node.referenced and \
                node.referenced.kind == ci.CursorKind.ENUM_CONSTANT_DECL:
            found.add(node.referenced.spelling)
    return found


def code_of(cursor):
    return " ".join(t.spelling for t in cursor.get_tokens())


def object_declaration(head):
    """The variable or member a member's expression is called on, or None (a parameter, an
    expression)."""
    if head is None or head.kind != ci.CursorKind.MEMBER_REF_EXPR:
        return None
    inner = list(head.get_children())
    declaration = stripped(inner[0]).referenced if inner else None
    if declaration is not None and declaration.kind in (ci.CursorKind.VAR_DECL,
                                                        ci.CursorKind.FIELD_DECL):
        return declaration
    return None


def starts_thread(callee, name):
    """A call of `callee` (qualified `name`) starts a thread with what it is given."""
    if name.startswith("QtConcurrent::"):
        return True
    if callee.spelling not in THREAD_START_NAMES:
        return False
    classes = scopes(callee)
    return any(wanted == callee.spelling and scope in classes for scope, wanted in THREAD_STARTS)


def takes_an_owner(initializer):
    """`initializer` (a variable's) takes the QObject an owner elsewhere holds, or adopts one made
    elsewhere (a pointer that is no `new` of its own)."""
    for node in initializer.walk_preorder():
        if KINDS.get(node._kind_id) != ci.CursorKind.CALL_EXPR:
            continue
        callee = node.referenced
        if callee is None or callee.kind not in FUNCTION_KINDS:
            continue
        arguments = list(node.get_arguments())
        if callee.kind == ci.CursorKind.CONSTRUCTOR and lineage(callee.semantic_parent) & OWNERS:
            for argument in map(stripped, arguments):
                if argument.type.get_canonical().kind == ci.TypeKind.POINTER and \
                        is_qobject(argument.type) and \
                        argument.kind != ci.CursorKind.CXX_NEW_EXPR:
                    return True
        if qualified_name(callee) in TAKES and arguments and \
                holds_qobjects(stripped(arguments[0]).type):
            return True
        children = list(node.get_children())
        head = stripped(children[0]) if children else None
        if callee.spelling in TAKING_MEMBERS and head is not None and \
                head.kind == ci.CursorKind.MEMBER_REF_EXPR:
            inner = list(head.get_children())
            if inner and holds_qobjects(stripped(inner[0]).type):
                return True
    return False

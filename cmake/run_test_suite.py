#!/usr/bin/python3
# Runs one test suite of a GoogleTest program in a process of its own, as ctest runs it
# (cmake/ZephruneTestSuites.cmake), and tells what each of its tests did, as a process a test would:
#
#   run_test_suite.py --limit SECONDS [--shuffle | --no-shuffle] PROGRAM SUITE
#
# - Each test has SECONDS to end (a stretch without a test starting or ending, before the first
#   test or after the last, too): a test that takes longer is told hung, by its name, and the
#   program is killed.
# - A test during which the program ends (a crash, an abort, an exit) is told crashed, by its
#   name, with the signal or status the program ended with.
# - After a hang or a crash the suite's tests that had not started run in a new process, and so on
#   until the suite has run whole; a process that ends before its first test ends the suite, its
#   other tests told not run.
# - With --shuffle the tests run in an order drawn from a seed, which the run prints and a failure
#   names, so that a test that passes only after, or before, another is caught. The environment
#   variable ZEPHRUNE_TEST_SHUFFLE (0 or 1) overrides the option; ZEPHRUNE_TEST_SEED (1 to 99999)
#   gives the seed, to run an order again.
# - What each test did is read from what the program's own process tells of its tests, by its
#   process id (tests/support/runner_events.h, which the program's main installs), never from
#   gtest's lines on its output: a child of a test may write those too. A program that ends with
#   a status of 0 or 1 before all the tests gtest planned had ended ("Running N tests", N summed
#   over the iterations of --gtest_repeat) is told so, and its tests not yet started run again.
# - Each skipped test is appended, one "<test>: <reason>" a line, to the file that the environment
#   variable ZEPHRUNE_SKIPPED_TESTS names, where it is set (scripts/test lists them at its end).
#
# The last line sums up the suite. Exits 0 when every test passed, 1 when a test failed, crashed
# or hung, or the program ended badly outside its tests (and after any of those, whatever skipped),
# 77 when no test failed and one or more were skipped (ctest's SKIP_RETURN_CODE: the suite is told
# skipped, and its output names which test), 2 when the runner itself cannot run.
import ctypes
import os
import random
import re
import select
import signal
import subprocess
import sys
import time

SKIPPED_STATUS = 77

# gtest's lines around a test's output, which give a skip's reason: its start and its skip, and
# before the reason "<file>:<line>: Skipped".
RUN = re.compile(rb"\[ RUN      \] ([^\s,]+)")
SKIPPED = re.compile(rb"\[  SKIPPED \] ([^\s,]+)")
SKIP_PLACE = re.compile(rb":\d+: Skipped$")
# What the program's process tells of its tests (tests/support/runner_events.h): "<pid> planned
# <n>", "<pid> started <test>", "<pid> passed|failed|skipped <test>".
EVENT = re.compile(rb"^(\d+) (planned|started|passed|failed|skipped) (\S+)$")
EVENTS_FD = "ZEPHRUNE_TEST_EVENTS_FD"


LIBC = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


def die_with_parent():
    """In the child: killed when the runner goes (ctest's own time limit kills the runner)."""
    LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def how_ended(status):
    if status < 0:
        try:
            return f"signal {signal.Signals(-status).name}"
        except ValueError:
            return f"signal {-status}"
    return f"status {status}"


class Run:
    """One process of the program, its output passed through as it comes, and what its own process
    tells of its tests read line by line."""

    def __init__(self, command, limit):
        self.limit = limit
        self.started = []  # the tests started, in order
        self.results = {}  # test -> "passed", "failed" or "skipped"
        self.ended = 0  # the number of tests that ended (a test run again by --gtest_repeat, twice)
        self.reasons = {}  # skipped test -> its reason
        self.planned = None  # the number of tests the process runs, once it has said it
        self.current = None  # the test running, if any
        self.last = None  # the last test that ended
        self.hung = None  # what hung: a test's name, or "" between tests
        self.status = None
        self.output = {}  # test -> the lines of output between its start and its skip
        self.output_of = None  # the test whose output the lines are, as gtest's lines tell
        events, self.events_writer = os.pipe()
        self.events = os.fdopen(events, "rb", buffering=0)
        environment = dict(os.environ)
        environment[EVENTS_FD] = str(self.events_writer)
        try:
            self.process = subprocess.Popen(command, stdout=subprocess.PIPE,
                                            stderr=subprocess.PIPE, env=environment,
                                            pass_fds=(self.events_writer,),
                                            preexec_fn=die_with_parent)
        finally:
            os.close(self.events_writer)

    def event(self, text):
        """One line the program tells of its tests: True when it is its own process's."""
        match = EVENT.match(text.rstrip(b"\r"))
        if not match or int(match.group(1)) != self.process.pid:
            return False
        what = match.group(2).decode()
        name = match.group(3).decode("utf-8", "replace")
        if what == "planned":
            self.planned = (self.planned or 0) + int(name)
        elif what == "started":
            self.current = name
            self.started.append(name)
        else:
            self.results[name] = what
            self.ended += 1
            self.last = name
            self.current = None
        return True

    def line(self, text):
        """A line of the standard output: kept as a test's output for a skip's reason."""
        match = RUN.search(text)
        if match:
            self.output_of = match.group(1)
            self.output[self.output_of] = []
        elif SKIPPED.search(text):
            self.output_of = None
        elif self.output_of is not None:
            self.output[self.output_of].append(text.rstrip(b"\r"))

    def skip_reason(self, test):
        lines = self.output.get(test.encode("utf-8", "replace"), [])
        for i, text in enumerate(lines):
            if SKIP_PLACE.search(text):
                reason = b" ".join(t.strip() for t in lines[i + 1:] if t.strip())
                return reason.decode("utf-8", "replace") or "no reason given"
        return "no reason given"

    def follow(self):
        """Passes the output through until the program ends or a stretch passes the limit."""
        # Each pipe: where its bytes are passed to, the end of a line still to come, what reads
        # its lines (a reader that returns True for a test's start or end).
        pipes = {self.process.stdout.fileno(): (sys.stdout.buffer, bytearray(), self.line),
                 self.process.stderr.fileno(): (sys.stderr.buffer, bytearray(), None),
                 self.events.fileno(): (None, bytearray(), self.event)}
        for fd in pipes:
            os.set_blocking(fd, False)
        ended = os.pidfd_open(self.process.pid)
        deadline = time.monotonic() + self.limit

        def read(fd, whole):
            """What the pipe holds now (to its end when `whole`)."""
            out, pending, reader = pipes[fd]
            nonlocal deadline
            more = True
            while more:
                try:
                    chunk = os.read(fd, 65536)
                except BlockingIOError:
                    break
                if not chunk:
                    del pipes[fd]
                    break
                if out is not None:
                    out.write(chunk)
                if reader is not None:
                    pending += chunk
                    *complete, rest = pending.split(b"\n")
                    pending[:] = rest
                    for text in complete:
                        if reader(text):
                            deadline = time.monotonic() + self.limit
                more = whole
            if out is not None:
                out.flush()

        while True:
            wait = deadline - time.monotonic()
            if wait <= 0:
                self.hung = self.current or ""
                self.process.kill()
                break
            ready, _, _ = select.select(list(pipes) + [ended], [], [], wait)
            if ended in ready:
                break
            for fd in ready:
                read(fd, False)
        self.status = self.process.wait()
        os.close(ended)
        # What the program left in the pipes is read to their end; a child it left behind may
        # hold them open: what that writes later is not waited for.
        for fd in list(pipes):
            read(fd, True)
        self.process.stdout.close()
        self.process.stderr.close()
        self.events.close()
        # The reasons of the skips, from the output read whole.
        for test, result in self.results.items():
            if result == "skipped":
                self.reasons[test] = self.skip_reason(test)

    def ended_early(self):
        """Whether the program ended (with 0 or 1, between tests) before all it planned ended."""
        return (self.hung is None and self.current is None and self.status in (0, 1) and
                self.planned is not None and self.ended < self.planned)


def main():
    # Read by hand: argparse would take a third of the runner's start, paid by every suite.
    words = sys.argv[1:]
    shuffle = True
    limit = None
    while words and words[0].startswith("--"):
        word = words.pop(0)
        if word in ("--shuffle", "--no-shuffle"):
            shuffle = word == "--shuffle"
        elif word == "--limit" and words:
            try:
                limit = float(words.pop(0))
            except ValueError:
                limit = None
        else:
            limit = None
            break
    if limit is None or limit <= 0 or len(words) != 2:
        print("usage: run_test_suite.py --limit SECONDS [--shuffle | --no-shuffle] PROGRAM SUITE",
              file=sys.stderr)
        return 2
    program, suite = words

    chosen = os.environ.get("ZEPHRUNE_TEST_SHUFFLE", "")
    if chosen not in ("", "0", "1"):
        print(f"run_test_suite.py: ZEPHRUNE_TEST_SHUFFLE is 0 or 1, not \"{chosen}\"",
              file=sys.stderr)
        return 2
    if chosen:
        shuffle = chosen == "1"
    seed_text = os.environ.get("ZEPHRUNE_TEST_SEED", "")
    if seed_text and not (seed_text.isdigit() and 1 <= int(seed_text) <= 99999):
        print(f"run_test_suite.py: ZEPHRUNE_TEST_SEED is a number from 1 to 99999, not "
              f"\"{seed_text}\"", file=sys.stderr)
        return 2
    seed = int(seed_text) if seed_text else random.SystemRandom().randint(1, 99999)
    order = ["--gtest_shuffle", f"--gtest_random_seed={seed}"] if shuffle else []
    if shuffle:
        print(f"== {suite}: its tests in the order of seed {seed}", flush=True)

    started = []
    results = {}
    reasons = {}
    faults = []  # (test or None, what happened)
    total = None  # the number of the suite's tests, as the first process said it
    not_run = False
    while True:
        excluded = ":".join(started)
        command = [program, f"--gtest_filter={suite}.*" + (f"-{excluded}" if excluded
                                                                     else "")] + order
        try:
            run = Run(command, limit)
        except OSError as error:
            print(f"run_test_suite.py: {program} cannot run ({error})", file=sys.stderr)
            return 2
        run.follow()
        if total is None:
            total = run.planned
        started += run.started
        results.update(run.results)
        reasons.update(run.reasons)
        if run.hung or run.current is not None:
            what = "hung" if run.hung else f"crashed ({how_ended(run.status)})"
            print(f"== {suite}: {run.hung or run.current} {what}", flush=True)
        if run.hung is not None:
            if run.hung:
                faults.append((run.hung, f"hung: no end after {limit:g} s"))
            else:
                after = f"after {run.last}" if run.last else "before its first test"
                faults.append((None, f"the program hung {after}: nothing for {limit:g} s"))
        elif run.current is not None:
            faults.append((run.current, f"crashed: the program ended with "
                                        f"{how_ended(run.status)} during it"))
        elif run.status not in (0, 1) or (run.status == 1 and "failed" not in
                                          run.results.values()):
            after = f"after {run.last}" if run.last else "before its first test"
            faults.append((None, f"the program ended with {how_ended(run.status)} {after}"))
        elif run.ended_early():
            after = f"after {run.last}" if run.last else "before its first test"
            faults.append((None, f"the program ended with {how_ended(run.status)} {after}, "
                                 f"{run.planned - run.ended} of the {run.planned} tests it "
                                 f"planned not ended"))
        else:
            break
        # The tests not yet started run again, unless none is left or none ran (the program
        # ends the same way before its first test).
        if run.planned is not None and len(run.started) >= run.planned:
            break
        if not run.started:
            not_run = True
            break
        print(f"== {suite}: its tests not yet started run again in a new process", flush=True)

    counts = {}
    for test in started:
        counts.setdefault(results.get(test, "faulty"), []).append(test)
    skipped_file = os.environ.get("ZEPHRUNE_SKIPPED_TESTS", "")
    if skipped_file and counts.get("skipped"):
        try:
            with open(skipped_file, "a", encoding="utf-8") as f:
                for test in counts["skipped"]:
                    f.write(f"{test}: {reasons[test]}\n")
        except OSError as error:
            print(f"run_test_suite.py: {skipped_file} cannot be written ({error})",
                  file=sys.stderr)
            return 2

    said = [f"{len(counts.get('passed', []))} passed"]
    for result in ("skipped", "failed"):
        if counts.get(result):
            said.append(f"{len(counts[result])} {result} ({', '.join(counts[result])})")
    for test, what in faults:
        said.append(f"{test} {what}" if test else what)
    if not_run:
        missing = f"{total - len(started)} of its tests" if total else "its tests"
        said.append(f"{missing} did not run")
    print(f"== {suite}: " + "; ".join(said), flush=True)
    if faults or counts.get("failed") or not_run:
        if shuffle:
            print(f"== {suite}: this order again: ZEPHRUNE_TEST_SEED={seed} ctest -R '^{suite}$' "
                  f"(or {program} --gtest_filter='{suite}.*' --gtest_shuffle "
                  f"--gtest_random_seed={seed})", flush=True)
        return 1
    if not started:
        print(f"== {suite}: no test of the suite ran", flush=True)
        return 1
    return SKIPPED_STATUS if counts.get("skipped") else 0


if __name__ == "__main__":
    sys.exit(main())

"""Runs the verdict sample's cases through scripts/run-tests.sh, as make test runs the suite's, and
compares the result ctest gives each case with the one written out below; runs the verdict script
on programs written out below and on a start that Wine fails; and checks that every test of the
suite that runs a program under Wine runs it through the verdict script. Run by ctest inside the
tests' Wine world (a run of scripts/run-tests.sh), whose world the sample's run uses.
Usage: check_verdicts.py SAMPLE_BUILD_DIR SUITE_BUILD_DIR"""
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "..", "..", "scripts")
VERDICT = os.path.join(SCRIPTS, "gtest-verdict.sh")

# A case passes only when its program ends with exit code 0 and GoogleTest reports it passed; a
# case GoogleTest skipped in a program that ended with exit code 0 is a skip. A failed case is not
# started again.
EXPECTED = {
    "VerdictSample.Passes": "passed",
    "VerdictSample.PassesThenExitsWithCode3": "failed",
    "VerdictSample.EndsWithCode0BeforeTheVerdict": "failed",
    "VerdictSample.EndsWithCode253BeforeTheVerdict": "failed",
    "VerdictSample.EndsInAStackOverflow": "failed",
    "VerdictSample.Fails": "failed",
    "VerdictSample.Skipped": "skipped",
    "VerdictSample.SkippedThenExitsWithCode1": "failed",
    "VerdictSample.FailsAtItsFirstStartOnly": "failed",
    "VerdictSample.PrintsALineThenHangs": "failed",
}
# What a case printed before ctest ended it at its time limit is in ctest's output.
PRINTED_BEFORE_ITS_END = "the sample's line before its hang"

# Programs as shell commands that print what GoogleTest or a corpus program prints ($MARK: a file
# that does not exist at the first start), each with the verdict script's mode and the verdict
# ctest must read from the script. Wine's own failed starts: a program that is not there, named by
# its path (Wine's loader cannot open it) or by its name alone (start.exe cannot start it either).
WINE_FAILS_TO_START = "timeout -k 10 60 wine /nonexistent/absent.exe"
WINE_HANDS_IT_TO_START_EXE = "timeout -k 10 60 wine absent-verdict-sample.exe"
ONE_PASSED = ("printf 'Note: Google Test filter = S.C\\r\\n[==========] 1 test from 1 test suite ran. "
              "(5 ms total)\\r\\n[  PASSED  ] 1 test.\\r\\n'")
THREE_PASSED = ("printf '[==========] 3 tests from 2 test suites ran. (9 ms total)\\r\\n"
                "[  PASSED  ] 3 tests.\\r\\n'")
ONCE_THEN = 'if [ -e "$MARK" ]; then {then}; else touch "$MARK"; {first}; fi'
CORPUS_WRITTEN = "printf 'a.tif\\r\\ncorpus written\\r\\n'"
PROGRAMS = [
    ("a case Wine failed to start once", [],
     ONCE_THEN.format(first=WINE_FAILS_TO_START, then=ONE_PASSED), "passed"),
    ("a case Wine never starts", [], WINE_FAILS_TO_START, "failed"),
    ("a case that fails at its first start only", [],
     ONCE_THEN.format(first="printf '[  FAILED  ] S.C (5 ms)\\r\\n'; exit 1", then=ONE_PASSED), "failed"),
    ("a case that says it was skipped and fails", [],
     "printf '[  SKIPPED ] 1 test, listed below:\\r\\n[  SKIPPED ] S.C\\r\\n'; exit 1", "failed"),
    ("a case that says it was skipped", [],
     "printf '[  PASSED  ] 0 tests.\\r\\n[  SKIPPED ] 1 test, listed below:\\r\\n'", "skipped"),
    ("cases that all passed", ["--cases"], THREE_PASSED, "passed"),
    ("cases Wine failed to start once", ["--cases"],
     ONCE_THEN.format(first=WINE_HANDS_IT_TO_START_EXE, then=THREE_PASSED), "passed"),
    ("a program Wine never starts", ["--done", "corpus written"], WINE_HANDS_IT_TO_START_EXE, "failed"),
    ("cases of which one was skipped", ["--cases"],
     "printf '[==========] 3 tests from 2 test suites ran. (9 ms total)\\r\\n[  PASSED  ] 2 tests.\\r\\n"
     "[  SKIPPED ] 1 test, listed below:\\r\\n[  SKIPPED ] S.C\\r\\n'", "failed"),
    ("cases that ended before the summary", ["--cases"], "printf '[ RUN      ] S.A\\r\\n'", "failed"),
    ("no case ran", ["--cases"],
     "printf '[==========] 0 tests from 0 test suites ran. (0 ms total)\\r\\n[  PASSED  ] 0 tests.\\r\\n'",
     "failed"),
    ("cases that passed, then exit code 3", ["--cases"], THREE_PASSED + "; exit 3", "failed"),
    ("a program that printed its last line", ["--done", "corpus written"],
     "printf 'a.tif\\r\\ncorpus written\\r\\n'", "passed"),
    ("a program that ended before its last line", ["--done", "corpus written"], "printf 'a.tif\\r\\n'", "failed"),
    ("a program that printed its last line, then exit code 1", ["--done", "corpus written"],
     "printf 'corpus written\\r\\n'; exit 1", "failed"),
    ("a program whose background process keeps its output open", ["--done", "corpus written"],
     "sleep 90 & printf 'corpus written\\r\\n'", "passed"),
    ("a program that printed its own lines, then Wine's loader line, at its first start only",
     ["--done", "corpus written"],
     ONCE_THEN.format(first="printf 'a.tif\\r\\n'; " + WINE_FAILS_TO_START, then=CORPUS_WRITTEN), "failed"),
    ("a program that printed its own lines, then start.exe's lines, at its first start only",
     ["--done", "corpus written"],
     ONCE_THEN.format(first="printf 'a.tif\\r\\n'; " + WINE_HANDS_IT_TO_START_EXE, then=CORPUS_WRITTEN), "failed"),
    ("a program that printed a line and a ShellExecuteEx line, at its first start only",
     ["--done", "corpus written"],
     ONCE_THEN.format(first="printf 'a.tif\\r\\nShellExecuteEx failed: File not found.\\r\\n'; exit 1",
                      then=CORPUS_WRITTEN), "failed"),
    ("a case with two skip marks on one line, then exit code 1", [],
     "printf '[  SKIPPED ] S.C [  SKIPPED ]\\r\\n'; exit 1", "failed"),
    ("a program that printed its last line, then a Wine message on stderr", ["--done", "corpus written"],
     CORPUS_WRITTEN + "; printf 'wine: a message at exit\\r\\n' >&2", "passed"),
    ("a program that printed its last line, then another line of its own", ["--done", "corpus written"],
     "printf 'corpus written\\r\\na.tif\\r\\n'", "failed"),
]
# Every verdict comes within this many seconds, also while a process the program started lives on.
VERDICT_WITHIN = 60
# The time limits every case keeps: ctest's (but for the case that hangs), and the one each Wine
# process runs under.
TIMEOUT = 300
SHORT_TIMEOUTS = {"VerdictSample.PrintsALineThenHangs": 20}
WINE_LIMIT = ["timeout", "-k", "10", "600", "wine"]


def sample_env(**more):
    return dict(os.environ, TOLVANE_VERDICT_SAMPLE="1", **more)


def ctest(*args):
    return subprocess.run(["ctest", *args], env=sample_env(), capture_output=True, text=True,
                          errors="replace", timeout=900)


def make_test(sample):
    """The sample's cases as make test runs the suite's: scripts/run-tests.sh, in the Wine world of
    the run this check stands in. Its temporary files go to a folder of the check's own: the case
    ctest kills at its time limit leaves the verdict script's files behind."""
    with tempfile.TemporaryDirectory() as folder:
        return subprocess.run(["bash", os.path.join(SCRIPTS, "run-tests.sh"), sample],
                              env=sample_env(CTEST_ARGS="--output-junit results.xml", TMPDIR=folder),
                              capture_output=True, text=True, errors="replace", timeout=900)


def results(report):
    found = {}
    for case in ET.parse(report).getroot().iter("testcase"):
        if case.find("failure") is not None:
            found[case.get("name")] = "failed"
        elif case.find("skipped") is not None:
            found[case.get("name")] = "skipped"
        else:
            found[case.get("name")] = "passed"
    return found


def read_verdict(code, output):
    # ctest's skip pattern wins over the exit code.
    if "[  SKIPPED ]" in output:
        return "skipped"
    return "passed" if code == 0 else "failed"


def program_problems():
    problems = []
    for name, mode, program, expected in PROGRAMS:
        with tempfile.TemporaryDirectory() as folder:
            env = dict(os.environ, MARK=os.path.join(folder, "started"))
            try:
                run = subprocess.run(["bash", VERDICT, *mode, "sh", "-c", program], env=env, capture_output=True,
                                     text=True, errors="replace", timeout=VERDICT_WITHIN)
            except subprocess.TimeoutExpired:
                print(f"{name}: no verdict within {VERDICT_WITHIN} s (expected {expected})")
                problems.append(f"{name}: no verdict within {VERDICT_WITHIN} s")
                continue
        got = read_verdict(run.returncode, run.stdout + run.stderr)
        print(f"{name}: {got} (expected {expected})")
        if got != expected:
            problems.append(f"{name}: {got}, expected {expected}\n{run.stdout}{run.stderr}")
    return problems


def suite_problems(suite):
    problems = []
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=suite, capture_output=True, text=True,
                             errors="replace", timeout=900)
    for test in json.loads(listing.stdout)["tests"]:
        command = [os.path.basename(part) for part in test.get("command", [])]
        if "wine" in command and "gtest-verdict.sh" not in command:
            problems.append(f"{test['name']}: runs under Wine without the verdict script: {command}")
    return problems


def main():
    os.chdir(sys.argv[1])
    problems = []
    listing = json.loads(ctest("--show-only=json-v1").stdout)
    for test in listing["tests"]:
        timeout = {p["name"]: p["value"] for p in test.get("properties", [])}.get("TIMEOUT")
        expected_timeout = SHORT_TIMEOUTS.get(test["name"], TIMEOUT)
        if timeout != expected_timeout:
            problems.append(f"{test['name']}: time limit {timeout}, expected {expected_timeout}")
        command = [os.path.basename(part) for part in test.get("command", [])]
        if not any(command[i:i + len(WINE_LIMIT)] == WINE_LIMIT for i in range(len(command))):
            problems.append(f"{test['name']}: runs without Wine's time limit: {command}")

    for leftover in ("first-start.done", "results.xml"):
        if os.path.exists(leftover):
            os.remove(leftover)
    run = make_test(sys.argv[1])
    print(run.stdout)
    if PRINTED_BEFORE_ITS_END not in run.stdout:
        problems.append(f"ctest's output lacks what a case printed before its time limit ended it: "
                        f"\"{PRINTED_BEFORE_ITS_END}\"")
    found = results("results.xml")
    for name, expected in EXPECTED.items():
        got = found.get(name, "not run")
        print(f"{name}: {got} (expected {expected})")
        if got != expected:
            problems.append(f"{name}: {got}, expected {expected}")
    for name in sorted(set(found) - set(EXPECTED)):
        problems.append(f"{name}: a case this check does not know")
    problems += program_problems() + suite_problems(sys.argv[2])
    for problem in problems:
        print("WRONG:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

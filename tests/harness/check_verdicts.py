"""Runs the verdict sample's cases through ctest, as the suite's run does, and compares the result
ctest gives each case with the one written out below. Run by ctest inside the tests' Wine world.
Usage: check_verdicts.py SAMPLE_BUILD_DIR"""
import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

# A case passes only when its program ends with exit code 0 and GoogleTest reports it passed; a
# case GoogleTest skipped is a skip.
EXPECTED = {
    "VerdictSample.Passes": "passed",
    "VerdictSample.PassesThenExitsWithCode3": "failed",
    "VerdictSample.EndsWithCode0BeforeTheVerdict": "failed",
    "VerdictSample.EndsWithCode253BeforeTheVerdict": "failed",
    "VerdictSample.EndsInAStackOverflow": "failed",
    "VerdictSample.Fails": "failed",
    "VerdictSample.Skipped": "skipped",
    "VerdictSample.EndsAtItsFirstStart": "passed",
}
# The time limits every case keeps: ctest's, and the one each Wine process runs under.
TIMEOUT = 300
WINE_LIMIT = ["timeout", "-k", "10", "600", "wine"]


def ctest(*args):
    env = dict(os.environ, TOLVANE_VERDICT_SAMPLE="1")
    return subprocess.run(["ctest", *args], env=env, capture_output=True, text=True,
                          errors="replace", timeout=900)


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


def main():
    os.chdir(sys.argv[1])
    problems = []
    listing = json.loads(ctest("--show-only=json-v1").stdout)
    for test in listing["tests"]:
        timeout = {p["name"]: p["value"] for p in test.get("properties", [])}.get("TIMEOUT")
        if timeout != TIMEOUT:
            problems.append(f"{test['name']}: time limit {timeout}, expected {TIMEOUT}")
        command = [os.path.basename(part) for part in test.get("command", [])]
        if not any(command[i:i + len(WINE_LIMIT)] == WINE_LIMIT for i in range(len(command))):
            problems.append(f"{test['name']}: runs without Wine's time limit: {command}")

    for leftover in ("first-start.done", "results.xml"):
        if os.path.exists(leftover):
            os.remove(leftover)
    # The suite's run gives a failed case one more start (scripts/run-tests.sh).
    run = ctest("--repeat", "until-pass:2", "-j", "1", "--output-junit", "results.xml")
    print(run.stdout)
    found = results("results.xml")
    for name, expected in EXPECTED.items():
        got = found.get(name, "not run")
        print(f"{name}: {got} (expected {expected})")
        if got != expected:
            problems.append(f"{name}: {got}, expected {expected}")
    for name in sorted(set(found) - set(EXPECTED)):
        problems.append(f"{name}: a case this check does not know")
    for problem in problems:
        print("WRONG:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

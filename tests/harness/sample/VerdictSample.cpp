// Cases that end their program in the ways a real test program can, for the harness's test of the
// verdict ctest gives: listed and run only by that test (check_verdicts.sh), never by the suite.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

// Ends the process at once with the given code, as a crash does, after what was printed so far.
[[noreturn]] void EndNow(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

// A crash after GoogleTest has printed its verdict: a failed clean-up at exit.
void EndWithCode3AtExit() { std::atexit([] { EndNow(3); }); }

// Far deeper than any thread's stack holds; the volatile buffer keeps each frame.
volatile int depthLimit = 1 << 30;

int Recurse(int depth) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    return depth < depthLimit ? Recurse(depth + 1) + frame[0] : frame[0];
}

}  // namespace

TEST(VerdictSample, Passes) { SUCCEED(); }

TEST(VerdictSample, PassesThenExitsWithCode3) { EndWithCode3AtExit(); }

TEST(VerdictSample, EndsWithCode0BeforeTheVerdict) { EndNow(0); }

TEST(VerdictSample, EndsWithCode253BeforeTheVerdict) { EndNow(253); }

TEST(VerdictSample, EndsInAStackOverflow) { EXPECT_NE(Recurse(0), 0); }

TEST(VerdictSample, Fails) { ADD_FAILURE() << "the sample's failure"; }

TEST(VerdictSample, Skipped) { GTEST_SKIP() << "the sample's skip"; }

// GoogleTest's skip, then a failed clean-up at exit: its "[  SKIPPED ]" must not make it a skip.
TEST(VerdictSample, SkippedThenExitsWithCode1) {
    std::atexit([] { EndNow(1); });
    GTEST_SKIP() << "the sample's skip";
}

// Fails at its first start and passes at the next: a case that fails half the time must not pass
// by being started again.
TEST(VerdictSample, FailsAtItsFirstStartOnly) {
    if (!std::ifstream("first-start.done")) {
        std::ofstream("first-start.done") << "started once\n";
        EndNow(1);
    }
    SUCCEED();
}

// Prints a line, then hangs until ctest ends it at its time limit (a short one, set for this case
// alone): what it printed before must still reach ctest's output.
TEST(VerdictSample, PrintsALineThenHangs) {
    std::printf("the sample's line before its hang\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::hours(1));
}

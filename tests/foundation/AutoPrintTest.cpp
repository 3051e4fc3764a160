/*
 * Checks the layout and starting values of LaunchedProcess, and how the print library Harrowel.dll
 * is found and loaded. Loading is tested from outside: every case sets up a folder with a copy of
 * the probe program, places a double of the library where the case wants it, runs the probe and
 * compares the file it wrote with the expected text.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "KVClient/foundation/AutoPrint.h"
#include "KVClient/foundation/Process.h"
#include "support/TestEnv.h"

namespace {

std::string Fake(const char* name) { return testenv::BinaryDir() + "\\tests\\fakes\\" + name; }

// Keeps a path with spaces together as one argument of the probe.
std::string Quoted(const std::string& text) {
    std::string quoted(1, '"');
    quoted.append(text).push_back('"');
    return quoted;
}

TEST(AutoPrint, RecordLayoutOnThisPlatform) {
    EXPECT_EQ(offsetof(LaunchedProcess, threadId), 512u);
    EXPECT_EQ(sizeof(LaunchedProcess::process), sizeof(void*));
    LaunchedProcess fresh;
    EXPECT_EQ(fresh.word1, 1u);
    EXPECT_EQ(fresh.word2, 0u);
}

// The loader keeps its first outcome for the life of a process, so each case runs the probe
// program in a folder of its own, with the chosen double beside it (or in its current directory).
TEST(AutoPrint, LoadsTheLibraryBesideTheProgramOnce) {
    testenv::TempDir dir;
    const std::string document = dir.File("letter.txt");
    ASSERT_TRUE(testenv::WriteFileBytes(document, "to print"));
    // The line for a successful call. It starts with 0; the cases below expect 2 when the library
    // reports a failure and -1 when library or export is missing.
    const std::string found = "0 4242 5150 123456789 2 \n";

    // The case with placeLater expects two lines, both -1: the second call must not pick up a
    // library that has appeared since the first.
    static const struct {
        const char* name;
        const char* beside;        // copied as Harrowel.dll beside the probe
        const char* inCurrentDir;  // copied as Harrowel.dll into the probe's current directory
        const char* placeLater;    // copied beside the probe after the first call
        bool missingDocument;
        const char* expectedKind;  // "found", "missing" or literal output
    } cases[] = {
        {"library with the export", "HarrowelFake.dll", nullptr, nullptr, false, "found"},
        {"library reports a failure", "HarrowelFake.dll", nullptr, nullptr, true, "missing"},
        {"library without the export", "HarrowelNoExport.dll", nullptr, nullptr, false, "-1 0 0 0 0 \n"},
        {"no library: tried only once", nullptr, nullptr, "HarrowelFake.dll", false, "-1 0 0 0 0 \n-1 0 0 0 0 \n"},
        {"not taken from the current directory", nullptr, "HarrowelFake.dll", nullptr, false, "-1 0 0 0 0 \n"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir.File("case" + std::to_string(++index));
        // A sibling of the probe's folder, so that a library placed here is not beside the
        // program.
        const std::string current = folder + "-current";
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(current.c_str(), nullptr));
        const std::string probe = folder + "\\autoprint_probe.exe";
        ASSERT_TRUE(CopyFileA(Fake("autoprint_probe.exe").c_str(), probe.c_str(), FALSE));
        if (c.beside) {
            ASSERT_TRUE(CopyFileA(Fake(c.beside).c_str(), (folder + "\\Harrowel.dll").c_str(), FALSE));
        }
        if (c.inCurrentDir) {
            ASSERT_TRUE(CopyFileA(Fake(c.inCurrentDir).c_str(), (current + "\\Harrowel.dll").c_str(), FALSE));
        }

        const std::string output = folder + "\\out.txt";
        const std::string doc = c.missingDocument ? dir.File("none.txt") : document;
        const std::string arguments = Quoted(output) + " " + Quoted(doc) + " " + Quoted(current) + " " +
                                      (c.placeLater ? Quoted(Fake(c.placeLater)) : std::string("-"));
        // Starts as -1, so the 0 checked below must have come from the probe.
        long code = -1;
        ASSERT_TRUE(RunProcess(QuotedCommandLine(probe, arguments).c_str(), code, 60000));
        ASSERT_EQ(code, 0);

        // The failure text contains the document's path, which is known only at run time, so the
        // table holds a keyword that is replaced here.
        std::string expected = c.expectedKind;
        if (expected == "found")
            expected = found;
        else if (expected == "missing")
            expected = "2 0 0 0 0 cannot open " + doc + "\n";
        EXPECT_EQ(testenv::ReadFileBytes(output), expected);
    }
}

}  // namespace

// The entry of every test program: its tests, or one child mode (support/ChildMode.h).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <map>
#include <string>

#include "support/ChildMode.h"

namespace testenv {
namespace {

constexpr char kChildSwitch[] = "--child=";

// A local static is built on first use, so ChildMode objects constructed during static
// initialization find the map ready, whatever order the source files are initialized in.
std::map<std::string, ChildEntry>& Entries() {
    static std::map<std::string, ChildEntry> entries;
    return entries;
}

}  // namespace

ChildMode::ChildMode(const char* name, ChildEntry entry) { Entries()[name] = entry; }

std::string ChildCommandLine(const char* name) {
    char self[MAX_PATH * 2] = "";
    GetModuleFileNameA(nullptr, self, sizeof self);
    return std::string("\"") + self + "\" " + kChildSwitch + name;
}

// An unknown name gives exit code 2; otherwise the entry's own result is the exit code.
int RunChild(const std::string& name) {
    const auto found = Entries().find(name);
    return found == Entries().end() ? 2 : found->second();
}

}  // namespace testenv

int main(int argc, char** argv) {
    // Looked for before GoogleTest starts, so a child runs no tests. "--child=hold" skips the 8
    // characters of the switch and runs "hold".
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], testenv::kChildSwitch, sizeof testenv::kChildSwitch - 1) == 0)
            return testenv::RunChild(argv[i] + sizeof testenv::kChildSwitch - 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

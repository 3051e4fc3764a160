// Child modes of a test program: work that a test runs in a process of its own (to kill it, to run
// it beside another, or under another environment). A test program started with "--child=NAME"
// runs the entry registered under NAME instead of its tests and ends with the entry's result.
//
//   TESTENV_CHILD(TakeNames) { ...; return 0; }
//   ... CreateProcess of testenv::ChildCommandLine("TakeNames") ...
#pragma once
#include <string>

namespace testenv {

using ChildEntry = int (*)();

// Registers an entry (at static initialisation; names are unique within one program).
struct ChildMode {
    ChildMode(const char* name, ChildEntry entry);
};

// The command line that starts this very program in the named child mode.
std::string ChildCommandLine(const char* name);

// Runs the named entry; 2 when the program has none of that name.
int RunChild(const std::string& name);

}  // namespace testenv

#define TESTENV_CHILD(name)                                                        \
    static int name##ChildEntry();                                                  \
    static const ::testenv::ChildMode name##ChildRegistration(#name, name##ChildEntry); \
    static int name##ChildEntry()

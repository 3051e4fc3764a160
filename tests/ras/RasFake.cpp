/*
 * Passes the script through an environment variable, set before the double is loaded or reset, and
 * reaches the double's reset and log exports by name through RasLibrary.
 */
#include "ras/RasFake.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "KVClient/transport/RasState.h"

namespace rasfake {

void Start(const std::string& script) {
    SetEnvironmentVariableA("TOLVANE_FAKE_RAS", script.c_str());
    ASSERT_TRUE(LoadRasLibrary());
    auto reset = reinterpret_cast<void(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(RasLibrary, "FakeRasReset")));
    ASSERT_NE(reset, nullptr) << "the system's rasapi32 was loaded, not the double";
    reset();
}

std::string Log() {
    auto log = reinterpret_cast<const char*(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(RasLibrary, "FakeRasLog")));
    // A library without the export reads as an empty log.
    return log ? log() : "";
}

}  // namespace rasfake

// A settings store over a fresh INI file in a temporary folder, with the queue there too.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/SettingsStore.h"
#include "support/TestEnv.h"

class SettingsFixture : public ::testing::Test {
protected:
    // base: the folder the fixture's own folder is made in (empty: the temporary folder).
    explicit SettingsFixture(const std::string& base = {}) : dir_(base) {}
    void SetUp() override {
        ini_ = dir_.File("Tolvane.ini");
        queue_ = dir_.File("queue\\");
        SetClientDirectories((dir_.Path() + "\\").c_str(), queue_.c_str());
    }
    void TearDown() override { SetClientDirectories("", ""); }

    // Writes a key before the store is built ("<delete>" removes it).
    void Put(const char* section, const char* key, const char* value) {
        WritePrivateProfileStringA(section, key, std::string(value) == "<delete>" ? nullptr : value, ini_.c_str());
    }
    // What the file holds; "<missing>" for a key that is not there.
    std::string Ini(const char* section, const char* key) {
        char value[2048];
        GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, ini_.c_str());
        return value;
    }
    // Keeps the default cover directory out of the shared C: drive.
    void PutCoverDirectory() { Put("Directories", "CoverPages", dir_.File("covers").c_str()); }
    SettingsStore& Store() {
        if (!store_)
            store_ = std::make_unique<SettingsStore>(ini_.c_str());
        return *store_;
    }

    testenv::TempDir dir_;
    std::string ini_;
    std::string queue_;
    std::unique_ptr<SettingsStore> store_;
};

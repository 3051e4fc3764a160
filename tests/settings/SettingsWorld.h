// The settings tests' world: a fresh INI file and queue in a temporary folder, the client's one
// settings store registered over it, and readers of what the file holds.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/SettingsStore.h"
#include "support/TestEnv.h"

class SettingsWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ini_ = dir_.File("Tolvane.ini");
        SetClientDirectories((dir_.Path() + "\\").c_str(), dir_.File("queue\\").c_str());
        Put("Directories", "CoverPages", dir_.File("covers").c_str());
    }
    void TearDown() override {
        SettingsStore::SetInstance(nullptr);
        store_.reset();
        SetClientDirectories("", "");
    }

    // Writes a key with the profile functions ("<delete>" removes it).
    void Put(const char* section, const char* key, const char* value) {
        WritePrivateProfileStringA(section, key, std::string(value) == "<delete>" ? nullptr : value, ini_.c_str());
    }
    // What the file holds; "<missing>" for a key that is not there.
    std::string Ini(const char* section, const char* key) const {
        char value[2048];
        GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, ini_.c_str());
        return value;
    }
    // Keys the file must hold, each with its value; a failure names the key.
    struct Expected {
        const char* section;
        const char* key;
        std::string value;
    };
    void ExpectIni(const std::vector<Expected>& keys) const {
        for (const Expected& k : keys)
            EXPECT_EQ(Ini(k.section, k.key), k.value) << "[" << k.section << "] " << k.key;
    }
    std::string Bytes() const { return testenv::ReadFileBytes(ini_); }
    // The store over the file, registered as the client's one store.
    SettingsStore& Store() {
        if (!store_) {
            store_ = std::make_unique<SettingsStore>(ini_.c_str());
            SettingsStore::SetInstance(store_.get());
        }
        return *store_;
    }

    testenv::TempDir dir_;
    std::string ini_;
    std::unique_ptr<SettingsStore> store_;
};

// A stored secret is in the protected form, and without its plain text anywhere. The tests' INI
// files are the user's own (in the temporary folder, under the user's profile), so the form is the
// one protected for the user, marker "*P1*".
inline ::testing::AssertionResult StoredProtected(const std::string& stored, const std::string& plain) {
    if (stored.compare(0, 4, "*P1*") != 0)
        return ::testing::AssertionFailure() << "not protected: " << stored;
    if (stored.find(plain) != std::string::npos)
        return ::testing::AssertionFailure() << "plain text visible: " << stored;
    return ::testing::AssertionSuccess();
}

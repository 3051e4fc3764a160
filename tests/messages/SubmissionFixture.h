// A client world for the builders: a fresh INI file and queue in a temporary folder, a cover
// directory, the settings store registered for the message layer, and helpers to read the queue.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/messages/SubmissionMessage.h"
#include "support/TestEnv.h"

class SubmissionFixture : public ::testing::Test {
protected:
    // root: where the INI, queue and covers live (a TempDir when empty).
    explicit SubmissionFixture(std::string root = {}) : root_(root.empty() ? dir_.Path() : root) {}

    void SetUp() override {
        CreateDirectoryA(root_.c_str(), nullptr);
        ini_ = root_ + "\\Tolvane.ini";
        queue_ = root_ + "\\queue\\";
        covers_ = root_ + "\\covers\\";
        SetClientDirectories((root_ + "\\").c_str(), queue_.c_str());
        Put("Directories", "CoverPages", covers_.c_str());
        Put("Personal", "RealName", "Taro Yamada");
        Put("Personal", "Email", "taro@example.com");
        store_ = std::make_unique<SettingsStore>(ini_.c_str());
        SettingsStore::SetInstance(store_.get());
        MessageIdCounter = 0;
        AutoExtractMode = false;
    }
    void TearDown() override {
        SettingsStore::SetInstance(nullptr);
        store_.reset();
        SetClientDirectories("", "");
        AutoExtractMode = false;
    }

    void Put(const char* section, const char* key, const char* value) {
        WritePrivateProfileStringA(section, key, value, ini_.c_str());
    }

    // A file of n bytes whose content depends on the seed (every byte value occurs).
    std::string MakeFile(const std::string& path, size_t n, unsigned seed = 1) {
        std::string bytes(n, '\0');
        unsigned x = seed * 2654435761u + 12345u;
        for (size_t i = 0; i < n; ++i) {
            x = x * 1103515245u + 12345u;
            bytes[i] = static_cast<char>(x >> 16);
        }
        EXPECT_TRUE(testenv::WriteFileBytes(path, bytes));
        return path;
    }

    // The names of the files in the queue matching a pattern, sorted.
    std::vector<std::string> QueueFiles(const char* pattern = "*") const { return testenv::FileNames(queue_, pattern); }
    std::vector<std::string> QueuedMessages() const { return QueueFiles("*.MSG"); }
    std::string Queued(const std::string& name) const { return testenv::ReadFileBytes(queue_ + name); }

    testenv::TempDir dir_;
    std::string root_;
    std::string ini_;
    std::string queue_;
    std::string covers_;
    std::unique_ptr<SettingsStore> store_;
};

// The five compose records as the composer hands them over, built from the fixture's INI file.
struct ComposeRecords {
    FaxParametersData parameters;
    FaxOptionsData options;
    FaxSchedulerData scheduler;
    FaxAttachmentsData attachments;
    FaxCoverPagesData coverPages;
    bool autoExtract = false;

    bool Build(const char* scanToEmail = "", const char* scanImage = "") {
        return BuildFaxMessage(scanToEmail, parameters, options, scheduler, attachments, coverPages, scanImage,
                               autoExtract);
    }
};

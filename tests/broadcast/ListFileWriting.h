// The broadcast list file written as the working window writes it: the four writers in order on
// records as the wizard leaves them (no pumping), read back as bytes.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "KVClient/app/broadcast/BroadcastListFile.h"
#include "support/TestEnv.h"

namespace listfiletest {

inline void Copy(char* field, size_t size, const std::string& text) {
    lstrcpynA(field, text.c_str(), static_cast<int>(size));
}

inline std::string WriteAll(const std::string& list, BroadcastRecords& records) {
    EXPECT_TRUE(testenv::WriteFileBytes(list, ""));
    EXPECT_TRUE(WriteBroadcastImage(records.Image, list.c_str()));
    EXPECT_TRUE(WriteBroadcastCover(records.Cover, list.c_str()));
    EXPECT_TRUE(WriteBroadcastSender(records.Sender, list.c_str()));
    EXPECT_TRUE(WriteBroadcastRecipients(records.Source, list.c_str(), nullptr));
    return testenv::ReadFileBytes(list);
}

}  // namespace listfiletest

#define SET(field, text) listfiletest::Copy(field, sizeof field, text)

// The session's claim on a queued file and its delivery-failure notice text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/NumberedFile.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/res/resource.h"
#include "KVClient/transport/SendLock_win.h"
#include "KVClient/transport/SmtpProtocol.h"
#include "support/TestEnv.h"

namespace {

// Opens a file for reading as another program does, with the sharing given.
ScopedKernelHandle OpenToRead(const std::string& path, DWORD sharing) {
    return ScopedKernelHandle(
        CreateFileA(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::string ReadAll(const ScopedKernelHandle& file) {
    char text[64];
    DWORD got = 0;
    return ReadFile(file.Get(), text, sizeof text, &got, nullptr) ? std::string(text, got) : std::string();
}

}  // namespace

TEST(SendLock, ClaimIsExclusiveAndSaysLockcount) {
    testenv::TempDir dir;
    const std::string message = dir.File("FXG000000007.MSG");
    const std::string lock = dir.File("FXG000000007.LCK");
    ASSERT_TRUE(testenv::WriteFileBytes(message, "x"));
    constexpr DWORD kAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    {
        SendLock first;
        ASSERT_TRUE(first.Claim(message.c_str()));
        EXPECT_EQ(ReadAll(OpenToRead(lock, kAll)), "Lockcount=1\r\n");
        SendLock second;  // another client process
        EXPECT_FALSE(second.Claim(message.c_str()));
        EXPECT_FALSE(second.Held());
        // Nobody removes a held lock as stale, and no reader keeps it past its release.
        EXPECT_FALSE(DeleteFileA(lock.c_str()));
        EXPECT_FALSE(OpenToRead(lock, FILE_SHARE_READ | FILE_SHARE_WRITE)) << "a reader that refuses its delete";
    }
    EXPECT_FALSE(FileExists(lock.c_str())) << "released when the claim goes";

    // A reader that lets it be deleted still reads when it is released: its name is free at once.
    {
        SendLock claim;
        ASSERT_TRUE(claim.Claim(message.c_str()));
        const ScopedKernelHandle reader = OpenToRead(lock, kAll);
        ASSERT_TRUE(reader);
        claim.Release();
        EXPECT_FALSE(FileExists(lock.c_str()));
        SendLock next;
        EXPECT_TRUE(next.Claim(message.c_str())) << "the message can be claimed again";
    }
    EXPECT_EQ(std::vector<std::string>{"FXG000000007.MSG"}, testenv::FileNames(dir.Path() + "\\", "*"))
        << "nothing is left once the reader let go";

    SendLock kept;
    ASSERT_TRUE(kept.Claim(message.c_str()));
    kept.Record("Delivered\r\n");
    kept.Keep();
    EXPECT_EQ(testenv::ReadFileBytes(lock), "Delivered\r\n");
    SendLock again;
    EXPECT_FALSE(again.Claim(message.c_str())) << "a kept claim still holds the file";
}

TEST(SmtpNotice, LastLinesWithoutStampsAndNumbers) {
    const std::string longText(200, 'x');
    const std::vector<std::string> lines = {
        "[12/16/2026 13:00:00]  [312:1] 535 Incorrect authentication data",
        "[12/16/2026 13:00:01]  [-1:1] " + longText,
    };
    const std::string text = SmtpProtocol::NoticeText("mail.example", lines);
    char head[512];
    FormatResString(head, sizeof head, IDS_SMTP_NOTICE_HEAD, "mail.example");
    // Each line cut to 128 characters before the stamp and numbers go.
    const std::string cut = std::string(128 - std::string("[12/16/2026 13:00:01]  [-1:1] ").size(), 'x');
    EXPECT_EQ(text, std::string(head) + "  ... 535 Incorrect authentication data\r\n" + "  ... " + cut + "\r\n" +
                        LoadResString(IDS_SMTP_NOTICE_TAIL));
}

// A transcript line of Japanese text is cut at 128 bytes only between characters.
TEST(SmtpNotice, JapaneseLinesAreCutBetweenCharacters) {
    const std::string stamp = "[12/16/2026 13:00:01]  [-1:1] ";  // 30 bytes
    const std::string kanji = "\x90\x5c";
    static const struct {
        size_t padding;  // ASCII after the stamp, before the kanji
        size_t keptKanji;
    } cases[] = {
        {0, 49},  // 30 + 98 = 128: the cut falls between characters
        {1, 48},  // 31 + 97: the 49th character would be split, so it goes
    };
    char head[512];
    FormatResString(head, sizeof head, IDS_SMTP_NOTICE_HEAD, "mail.example");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.padding);
        std::string line = stamp + std::string(c.padding, 'p');
        for (int i = 0; i < 80; ++i)
            line += kanji;
        std::string kept(c.padding, 'p');
        for (size_t i = 0; i < c.keptKanji; ++i)
            kept += kanji;
        EXPECT_EQ(SmtpProtocol::NoticeText("mail.example", {line}),
                  std::string(head) + "  ... " + kept + "\r\n" + LoadResString(IDS_SMTP_NOTICE_TAIL));
    }
}

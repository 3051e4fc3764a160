/*
 * Creates named kernel events through the launcher's functions and inspects the real objects that
 * result. One test reads the access list back from the new handle; another works on one event
 * through two handles and probes its signal with waits of zero length. Both take their names from
 * UniqueName, so they meet no event of another run. The last test goes by id alone and expects
 * null.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <aclapi.h>

#include <string>

#include "KVLaunch/LaunchEvents_win.h"

namespace {

// The process id separates runs at the same time, and `what` separates events of one process,
// which may be made within the same tick.
std::string UniqueName(const char* what) {
    return std::string("Global\\TolvaneLaunchTest ") + what + " " + std::to_string(GetCurrentProcessId()) + " " +
           std::to_string(GetTickCount());
}

std::string SidText(PSID sid) {
    char name[256], domain[256];
    DWORD nameSize = sizeof name, domainSize = sizeof domain;
    SID_NAME_USE use;
    if (!LookupAccountSidA(nullptr, sid, name, &nameSize, domain, &domainSize, &use))
        return "?";
    return std::string(domain) + "\\" + name;
}

// A failure to build the known SID counts as a mismatch, so the caller's check fails rather than
// reading an unset buffer.
bool SameSid(PSID sid, WELL_KNOWN_SID_TYPE type) {
    BYTE known[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof known;
    return CreateWellKnownSid(type, nullptr, known, &size) && EqualSid(sid, known);
}

TEST(LaunchEvents, NewEventAdmitsOnlySystemAndAdministrators) {
    const std::string name = UniqueName("access");
    HANDLE event = CreateLaunchEvent(name.c_str(), false);
    ASSERT_NE(event, nullptr) << GetLastError();

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(event, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                              &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(dacl, nullptr) << "a null DACL would admit everyone";
    // The loop checks the entries by position, so the system account must come first and the
    // administrators second.
    ASSERT_EQ(dacl->AceCount, 2);
    static const WELL_KNOWN_SID_TYPE expected[] = {WinLocalSystemSid, WinBuiltinAdministratorsSid};
    for (int i = 0; i < 2; ++i) {
        ACE_HEADER* header = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&header)));
        ASSERT_EQ(header->AceType, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(header->AceFlags, 0) << "not inherited by anything";
        auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
        PSID sid = &ace->SidStart;
        EXPECT_TRUE(SameSid(sid, expected[i])) << "entry " << i << " names " << SidText(sid);
        EXPECT_EQ(ace->Mask, static_cast<DWORD>(EVENT_ALL_ACCESS));
    }
    // `dacl` points into this one allocation, so it is freed only after the entries were read.
    LocalFree(descriptor);
    CloseHandle(event);
}

TEST(LaunchEvents, ExistingEventIsOpenedAndStaysManualReset) {
    const std::string name = UniqueName("existing");
    HANDLE held = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_NE(held, nullptr);
    HANDLE opened = CreateLaunchEvent(name.c_str(), false);
    ASSERT_NE(opened, nullptr);
    // No other Windows call may come between the creation and this check, as it could replace the
    // last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    SetEvent(opened);
    CloseHandle(opened);
    // Manual reset: a waiter does not consume the signal.
    EXPECT_EQ(WaitForSingleObject(held, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(held, 0), WAIT_OBJECT_0);
    CloseHandle(held);

    HANDLE fresh = CreateLaunchEvent(UniqueName("fresh").c_str(), true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_OBJECT_0);
    CloseHandle(fresh);
}

TEST(LaunchEvents, IdsOutsideTheTableGiveNoEvent) {
    EXPECT_EQ(CreateLaunchEventById(0, false), nullptr);
    EXPECT_EQ(CreateLaunchEventById(6, false), nullptr);
    EXPECT_EQ(OpenLaunchEventById(6), nullptr);
}

}  // namespace

/*
 * Drives asynchronous host lookups through a real window and Winsock, and checks the wording and
 * truncation of socket error texts. A lookup test starts the request, then pumps messages until
 * the window's handler has handed the completion's LPARAM back to the manager. Results are read
 * only after that. The window keeps just a reference to the manager, so the manager has to be
 * alive whenever a completion is dispatched.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "owl/HostInfo.h"
#include "owl/Window.h"

namespace {

constexpr UINT UM_LOOKUP_DONE = WM_APP + 20;

class LookupWindow : public OWL::TWindow {
public:
    explicit LookupWindow(OWL::THostInfoManager& manager) : TWindow(nullptr, "lookup"), manager_(manager) {}
    LRESULT EvLookupDone(WPARAM, LPARAM lp) {
        error = manager_.Complete(lp);
        done = true;
        return 0;
    }
    bool done = false;
    // Starts at a value other than 0, so a completion that never ran cannot pass for a successful
    // lookup.
    int error = -1;
    DECLARE_RESPONSE_TABLE(LookupWindow);

private:
    OWL::THostInfoManager& manager_;
};
DEFINE_RESPONSE_TABLE1(LookupWindow, OWL::TWindow)
    EV_MESSAGE(UM_LOOKUP_DONE, EvLookupDone),
END_RESPONSE_TABLE;

class HostLookup : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    }
    void TearDown() override { WSACleanup(); }

    // Runs the loop until the completion arrived (the test's own time limit guards a lost one).
    static void WaitFor(const LookupWindow& w) {
        MSG msg;
        // GetMessageA returns 0 for WM_QUIT and -1 on failure, so the test for a positive result
        // ends the loop in both cases.
        while (!w.done && GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
    }
};

TEST_F(HostLookup, LocalhostResolvesToLoopback) {
    OWL::THostInfoManager manager;
    LookupWindow w(manager);
    ASSERT_TRUE(w.Create());
    ASSERT_EQ(manager.GetHostInfoAsync(w.GetHandle(), UM_LOOKUP_DONE, "localhost"), 0);
    // No message has been dispatched since the request, so EvLookupDone has not yet called
    // Complete.
    EXPECT_TRUE(manager.IsPending());
    WaitFor(w);
    EXPECT_EQ(w.error, 0);
    EXPECT_FALSE(manager.IsPending());
    EXPECT_EQ(manager.GetDottedAddress(), "127.0.0.1");
    EXPECT_FALSE(manager.GetCanonicalName().empty());
}

TEST_F(HostLookup, UnresolvableNameReportsAnError) {
    OWL::THostInfoManager manager;
    LookupWindow w(manager);
    ASSERT_TRUE(w.Create());
    // A reserved name whose first label is longer than a name server query can carry: the resolver
    // fails it on this machine, so no query leaves it.
    const std::string name = std::string(70, 'x') + ".invalid";
    ASSERT_EQ(manager.GetHostInfoAsync(w.GetHandle(), UM_LOOKUP_DONE, name.c_str()), 0);
    WaitFor(w);
    // Which failure code comes back depends on the resolver, so several are accepted.
    EXPECT_TRUE(w.error == WSAHOST_NOT_FOUND || w.error == WSANO_DATA || w.error == WSATRY_AGAIN ||
                w.error == WSANO_RECOVERY)
        << w.error;
    EXPECT_EQ(manager.GetHostEntry(), nullptr);
    EXPECT_EQ(manager.GetDottedAddress(), "");
}

TEST_F(HostLookup, DestroyingAPendingManagerIsSafe) {
    LookupWindow* w = nullptr;
    {
        auto manager = std::make_unique<OWL::THostInfoManager>();
        w = new LookupWindow(*manager);
        ASSERT_TRUE(w->Create());
        ASSERT_EQ(manager->GetHostInfoAsync(w->GetHandle(), UM_LOOKUP_DONE, "localhost"), 0);
        w->Destroy();  // the completion has nowhere to go
    }
    // The manager is already gone and the window's reference to it dangles, so EvLookupDone must
    // not run from here on.
    delete w;
    // Let a late completion run its course.
    Sleep(200);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    SUCCEED();
}

TEST(SocketError, OwnTextsCutToTheirLimit) {
    static const struct {
        int error;
        size_t limit;
        const char* expected;
    } cases[] = {
        {WSAECONNREFUSED, 128, "The connection was refused."},
        {WSAHOST_NOT_FOUND, 128, "The host was not found."},
        {WSAETIMEDOUT, 14, "The connection"},
        {12345, 128, "WinSock error 12345."},
    };
    // The constructor's limit counts characters without a NUL: 14 keeps exactly "The connection".
    // The buffer overload below counts it, so 8 bytes hold 7 characters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(OWL::TSocketError(c.error, c.limit).GetReasonString(), c.expected);
    }
    char small[8];
    OWL::TSocketError(WSAECONNRESET).GetReasonString(small, sizeof small);
    EXPECT_STREQ(small, "The con");
}

}  // namespace

// The real client's composer seen from another process (the compose and scan runs): found by its
// caption, its pages' controls found by id, driven with standard messages as a user's actions send them.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "app/ClientProcess.h"

namespace composetest {

constexpr UINT kNewFax = 926;
constexpr const char* kComposerCaption = "Pellinor SMTP Client v7.2.2";

class ComposerWindow {
public:
    // Waits for the composer of the process; false when none appeared.
    bool Find(DWORD pid, DWORD waitMs = 60000);
    HWND Host() const { return host_; }
    bool Open() const { return IsWindow(host_) && IsWindowVisible(host_); }

    // The visible control of that id (the shown page's), or null.
    HWND Control(int id) const;
    // Shows the page of the slot and waits until its controls are visible.
    bool ShowPage(int slot, int controlOnPage);
    void SetText(int id, const std::string& text) const;
    std::string Text(int id) const;
    // A click as the mouse gives it (only on an enabled button), handled when it returns.
    bool Click(int id) const;
    // The same, returning at once (for a click that ends the composer or opens a box).
    bool ClickLater(int id) const;
    std::vector<std::string> ListEntries(int id) const;

private:
    HWND host_ = nullptr;
};

}  // namespace composetest

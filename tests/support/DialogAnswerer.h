// Answers the next dialog (a message box, a system picker) that a thread shows: a worker thread
// waits for a visible dialog-class window of that thread, notes its owner and runs an action on
// it (by default posting Cancel). The action runs on the worker thread.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

#include "support/TestWindow.h"

namespace testenv {

class DialogAnswerer {
public:
    using Action = std::function<void(HWND dialog)>;

    explicit DialogAnswerer(DWORD threadId, Action action = Cancel)
        : worker_([this, threadId, action] {
              for (int i = 0; i < 1000 && !stop_; ++i) {
                  if (HWND dialog = ThreadDialog(threadId)) {
                      owner_ = GetWindow(dialog, GW_OWNER);
                      action(dialog);
                      return;
                  }
                  Sleep(20);
              }
          }) {}
    ~DialogAnswerer() { Stop(); }
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // The answered dialog's owner; call once the dialog has returned.
    HWND Owner() {
        Stop();
        return owner_;
    }

    static void Cancel(HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }

private:
    void Stop() {
        stop_ = true;
        if (worker_.joinable())
            worker_.join();
    }

    std::atomic<bool> stop_{false};
    HWND owner_ = nullptr;
    std::thread worker_;
};

}  // namespace testenv

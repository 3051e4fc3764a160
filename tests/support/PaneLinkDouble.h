// The working window's part for the transport's tests: a live timer service, the tray tips shown,
// the queued-file list, the delivery-failure notices opened, the compose flag and the transfer
// confirmations; registered as the process's MainPaneLink for the double's lifetime.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "KVClient/foundation/TimeManager.h"
#include "KVClient/res/resource.h"
#include "KVClient/transport/MainPaneLink.h"

namespace testenv {

class PaneLinkDouble : public MainPaneLink {
public:
    struct Notice {
        std::string file, text, caption;
    };

    PaneLinkDouble() : timers(nullptr, IDD_TIMEMANAGER) {
        timers.Create();
        SetMainPaneLink(this);
    }
    ~PaneLinkDouble() override { SetMainPaneLink(nullptr); }
    void SetTrayTip(const char* tip) override { tips.push_back(tip); }
    bool ExitAfterSend() const override { return exitAfterSend; }
    TimeManager* Timers() const override { return const_cast<TimeManager*>(&timers); }
    std::deque<std::string>& QueuedFiles() override { return queue; }
    void OpenDeliveryNotice(const char* file, const char* text, const char* caption) override {
        notices.push_back({file, text, caption});
    }
    bool FaxJustComposed() const override { return justComposed; }
    void ClearFaxJustComposed() override { justComposed = false; }
    void ConfirmTransfer() override { ++confirmations; }

    TimeManager timers;
    std::vector<std::string> tips;
    bool exitAfterSend = false;
    std::deque<std::string> queue;
    std::vector<Notice> notices;
    bool justComposed = false;
    int confirmations = 0;
};

}  // namespace testenv

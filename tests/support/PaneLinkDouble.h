// The working window's part for the transport's tests: a live timer service and the tray tips
// shown, registered as the process's MainPaneLink for the double's lifetime.
#pragma once
#include <string>
#include <vector>

#include "KVClient/foundation/TimeManager.h"
#include "KVClient/res/resource.h"
#include "KVClient/transport/MainPaneLink.h"

namespace testenv {

class PaneLinkDouble : public MainPaneLink {
public:
    PaneLinkDouble() : timers(nullptr, IDD_TIMEMANAGER) {
        timers.Create();
        SetMainPaneLink(this);
    }
    ~PaneLinkDouble() override { SetMainPaneLink(nullptr); }
    void SetTrayTip(const char* tip) override { tips.push_back(tip); }
    bool ExitAfterSend() const override { return false; }
    TimeManager* Timers() const override { return const_cast<TimeManager*>(&timers); }

    TimeManager timers;
    std::vector<std::string> tips;
};

}  // namespace testenv

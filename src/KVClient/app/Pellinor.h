// The application object and its hidden main frame. The client is a tray application: the frame is
// made hidden and never shown by the program; its client window is the working window.
#pragma once
#include "owl/Application.h"
#include "owl/Frames.h"

class TSDIDecFrame : public OWL::TDecoratedFrame {
public:
    static constexpr const char* kTitle = "Pellinor Client Frame";
    using OWL::TDecoratedFrame::TDecoratedFrame;

    // The program's icon, large and small.
    void SetupWindow() override;

    // Minimize and Close only minimize the frame; the exit is the tray's.
    LRESULT EvSysCommand(WPARAM command, LPARAM);
    DECLARE_RESPONSE_TABLE(TSDIDecFrame);
};

class Pellinor : public OWL::TApplication {
public:
    Pellinor();
    ~Pellinor() override;

    void InitMainWindow() override;
    bool ProcessAppMsg(MSG& msg) override;
    // Opens the help file on the topic (a page's template id), or its contents for topic 0.
    bool ShowHelp(int topic);
};

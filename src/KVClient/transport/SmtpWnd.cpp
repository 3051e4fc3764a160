/*
 * Connects the dialog to its protocol object: window messages and timer events go to protocol_,
 * which calls back to show recipients, read the transcript and close the dialog.
 */
#include "KVClient/transport/SmtpWnd.h"

#include "KVClient/res/resource.h"

DEFINE_RESPONSE_TABLE1(SmtpWnd, TcpWnd)
    EV_MESSAGE(UM_NEXT_MESSAGE, EvNextMessage),
    EV_MESSAGE(WM_TIMER, EvTimer),
END_RESPONSE_TABLE;

SmtpWnd::SmtpWnd(OWL::TWindow* parent, int dialogId, HINSTANCE module)
    : TcpWnd(parent, kSessionKindSmtp, dialogId, module) {}

SmtpWnd::~SmtpWnd() { Destroy(); }

void SmtpWnd::SetupWindow() {
    TcpWnd::SetupWindow();
    Recipients->ClearList();
    // Posted, not sent, so the first message starts from the message loop after set-up has
    // returned.
    PostMessage(UM_NEXT_MESSAGE);
}

LRESULT SmtpWnd::EvNextMessage(WPARAM, LPARAM) {
    protocol_.OnNextMessage();
    return 0;
}

LRESULT SmtpWnd::EvTimer(WPARAM id, LPARAM) {
    if (id == kFinalReplyTimer)
        protocol_.OnFinalReplyTimer();
    return 0;
}

void SmtpWnd::ClearRecipientList() { Recipients->ClearList(); }

void SmtpWnd::AddRecipientToList(const std::string& address) {
    Recipients->AddString(address.c_str());
    Recipients->SetSelIndex(0);
}

void SmtpWnd::RemoveFirstRecipientFromList() {
    Recipients->DeleteString(0);
    Recipients->SetSelIndex(0);
}

std::vector<std::string> SmtpWnd::LastTranscriptLines(size_t count) {
    std::vector<std::string> lines;
    const int total = Transcript->GetCount();
    // Starts at total - count but not below 0: the last 3 of 10 lines begin at index 7, and asking
    // for 3 of 2 gives both lines.
    for (int i = total > static_cast<int>(count) ? total - static_cast<int>(count) : 0; i < total; ++i)
        lines.push_back(Transcript->GetString(i));
    return lines;
}

void SmtpWnd::CloseRun() {
    StopTicks();
    Destroy(IDOK);
}

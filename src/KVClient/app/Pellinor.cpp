/*
 * Runs the application around a main frame that starts hidden, with the working window as its
 * client. While the Pellinor object lives, the page framework reaches it through one registered
 * link, which forwards help requests and dropped files. Messages pass through ProcessAppMsg before
 * the OWL base sees them, so the composer can take the Delete key first. Help goes through the
 * HTML Help control, which is loaded at first use.
 */
#include "KVClient/app/Pellinor.h"

#include <cstdio>

#include "KVClient/app/PaneWnd.h"
#include "KVClient/app/compose/FaxSheet.h"
#include "KVClient/dialogs/AppLink.h"
#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/SystemLibrary.h"
#include "KVClient/res/resource.h"

namespace {

constexpr UINT kHelpDisplayToc = 0x0001;
constexpr UINT kHelpContext = 0x000F;
constexpr UINT kHelpGetLastError = 0x0014;

// HH_LAST_ERROR as the help control fills it.
struct HelpLastError {
    int cbStruct;
    HRESULT hr;
    wchar_t* description;
};

using HtmlHelpFn = HWND(WINAPI*)(HWND, const char*, UINT, DWORD_PTR);

HtmlHelpFn HtmlHelpEntry() {
    // Looked up at the first call and kept for the run; a failed lookup is kept too, so later help
    // requests return false without another try.
    static HtmlHelpFn entry = [] {
        HMODULE control = LoadSystemLibrary("hhctrl.ocx");
        return control ? reinterpret_cast<HtmlHelpFn>(reinterpret_cast<void*>(GetProcAddress(control, MAKEINTRESOURCEA(14))))
                       : nullptr;
    }();
    return entry;
}

// The page framework's way to the application.
class ApplicationLink : public UIApplicationLink {
public:
    explicit ApplicationLink(Pellinor& app) : app_(app) {}
    bool ShowHelp(int topic) override { return app_.ShowHelp(topic); }
    // The :: picks the global function; without it the member would call itself without end.
    bool DispatchComposeDrop(UIDialog* page, HDROP drop) override { return ::DispatchComposeDrop(page, drop); }

private:
    Pellinor& app_;
};

ApplicationLink* applicationLink = nullptr;

}  // namespace

DEFINE_RESPONSE_TABLE1(TSDIDecFrame, OWL::TDecoratedFrame)
    EV_MESSAGE(WM_SYSCOMMAND, EvSysCommand),
END_RESPONSE_TABLE;

void TSDIDecFrame::SetupWindow() {
    OWL::TDecoratedFrame::SetupWindow();
    const auto load = [this](int metricX, int metricY) {
        // LR_SHARED leaves the icons to the system, so nothing here destroys them.
        return static_cast<HICON>(LoadImageA(GetModule(), MAKEINTRESOURCEA(IDI_PROGRAM_ICON), IMAGE_ICON,
                                             GetSystemMetrics(metricX), GetSystemMetrics(metricY), LR_SHARED));
    };
    SetIcon(load(SM_CXICON, SM_CYICON), false);
    SetIcon(load(SM_CXSMICON, SM_CYSMICON), true);
}

LRESULT TSDIDecFrame::EvSysCommand(WPARAM command, LPARAM) {
    // The system uses the low four bits of the command itself, so they are masked off: 0xF063
    // compares as 0xF060, SC_CLOSE.
    const WPARAM kind = command & 0xFFF0;
    if (kind == SC_MINIMIZE || kind == SC_CLOSE) {
        Show(SW_SHOWMINIMIZED);
        return 0;
    }
    return DefaultProcessing();
}

Pellinor::Pellinor() {
    applicationLink = new ApplicationLink(*this);
    SetUIApplicationLink(applicationLink);
}

Pellinor::~Pellinor() {
    // Unregistered before the delete, so that the framework is not left with a pointer to a freed
    // link.
    SetUIApplicationLink(nullptr);
    delete applicationLink;
    applicationLink = nullptr;
}

void Pellinor::InitMainWindow() {
    SetCmdShow(SW_HIDE);
    auto* pane = new PaneWnd();
    auto* frame = new TSDIDecFrame(nullptr, TSDIDecFrame::kTitle, pane, true);
    frame->SetBkgndColor(GetSysColor(COLOR_APPWORKSPACE));
    SetMainWindow(frame);
}

bool Pellinor::ProcessAppMsg(MSG& msg) {
    // The Delete key in the composer's recipient and attachment lists removes their selection.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_DELETE && FaxSheet && ComposeDeleteKey(GetFocus()))
        return true;
    return OWL::TApplication::ProcessAppMsg(msg);
}

bool Pellinor::ShowHelp(int topic) {
    HtmlHelpFn help = HtmlHelpEntry();
    if (!help)
        return false;
    char file[MAX_PATH * 2];
    std::snprintf(file, sizeof file, "%s\\KVClient.chm", ProgramDirectory());
    HWND caller = GetMainWindow() ? GetMainWindow()->GetHandle() : nullptr;
    if (topic != 0) {
        if (help(caller, file, kHelpContext, static_cast<DWORD_PTR>(topic)))
            return true;
        HelpLastError last{};
        last.cbStruct = sizeof last;
        if (!help(caller, nullptr, kHelpGetLastError, reinterpret_cast<DWORD_PTR>(&last)))
            return false;
        // Only these two error codes fall through to the contents below; another failure ends the
        // call with false.
        if (static_cast<unsigned long>(last.hr) != 0x8004020AUL && static_cast<unsigned long>(last.hr) != 0x8004020BUL)
            return false;
    }
    return help(caller, file, kHelpDisplayToc, 0) != nullptr;
}

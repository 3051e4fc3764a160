/*
 * Wraps the system's property sheet and its pages as toolkit windows. CreateSheet gathers the
 * pages' records, starts the system sheet modeless and takes over its window through
 * SheetCallback; Create stops there, while Execute disables the owner and pumps messages until the
 * sheet has ended. The sheet's notifications reach each page in EvNotify, which copies the
 * controls out where needed, asks the page's virtual methods and records IDOK in the sheet. Sheet
 * and pages point at each other without owning, so each one's destructor unhooks it from the
 * other.
 */
#include "owl/PropertySheet.h"

#include <algorithm>

#include "owl/Application.h"
#include "owl/Controls.h"

namespace OWL {

namespace {
// The sheet whose system window is being made on this thread; its callback takes it.
thread_local TPropertySheet* pendingSheet = nullptr;
}  // namespace

// Runs inside PropertySheetA, before that call has returned the window. The pending pointer is
// cleared before Attach because set-up code may itself create another sheet on this thread.
int CALLBACK SheetCallback(HWND hwnd, UINT msg, LPARAM) {
    if (msg == PSCB_INITIALIZED && pendingSheet) {
        TPropertySheet* sheet = pendingSheet;
        pendingSheet = nullptr;
        sheet->Attach(hwnd);
    }
    return 0;
}

TPropertySheet::TPropertySheet(TWindow* parent, const char* title, unsigned startPage, bool isWizard, DWORD flags,
                               HINSTANCE module)
    : TWindow(parent, title, module), startPage_(startPage), isWizard_(isWizard), flags_(flags) {
    ClearFlag(wfAutoCreate);
    EnsureCommonControls();
}

TPropertySheet::~TPropertySheet() {
    Destroy(IDCANCEL);
    if (disabledOwner_)
        ::EnableWindow(disabledOwner_, TRUE);
    // The pages may outlive the sheet; with a null sheet_ their destructors do not call RemovePage
    // on a deleted object.
    for (TPropertyPage* page : pages_)
        page->sheet_ = nullptr;
}

// Before the sheet exists the page is only noted, and CreateSheet passes it on. Later pages are
// appended both here and in the system sheet, which keeps the positions in pages_ equal to the
// system's page indexes.
void TPropertySheet::AddPage(TPropertyPage& page) {
    pages_.push_back(&page);
    if (HWindow)
        SendMessage(PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(page.CreatePropertyPage()));
}

void TPropertySheet::RemovePage(TPropertyPage& page) {
    auto it = std::find(pages_.begin(), pages_.end(), &page);
    if (it == pages_.end())
        return;
    // The position is the system's page index, so it must be taken before the erase: the third
    // page is removed as index 2.
    if (HWindow)
        SendMessage(PSM_REMOVEPAGE, static_cast<WPARAM>(it - pages_.begin()));
    pages_.erase(it);
}

void TPropertySheet::Attach(HWND hwnd) {
    Subclass(hwnd);
    SetupWindow();
}

bool TPropertySheet::CreateSheet() {
    if (HWindow)
        return true;
    // The header wants one contiguous array of records, so they are copied; the help flag goes
    // into the page's own record first and so into the copy.
    std::vector<PROPSHEETPAGEA> infos;
    for (TPropertyPage* page : pages_) {
        PROPSHEETPAGEA& info = page->GetPageInfo();
        if (flags_ & PSH_HASHELP)
            info.dwFlags |= PSP_HASHELP;
        infos.push_back(info);
    }
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof(header);
    // PSH_PROPSHEETPAGE makes the system read ppsp as an array of records, and PSH_MODELESS makes
    // PropertySheetA return the window at once instead of running its own loop.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_USECALLBACK | flags_ | (isWizard_ ? PSH_WIZARD : 0);
    header.hwndParent = GetParentObject() ? GetParentObject()->GetHandle() : nullptr;
    header.hInstance = GetModule();
    header.pszCaption = Title.c_str();
    header.nPages = static_cast<UINT>(infos.size());
    header.nStartPage = startPage_;
    header.ppsp = infos.data();
    header.pfnCallback = SheetCallback;
    // Both are reset for each run, so a sheet can be run again; the result stays IDCANCEL unless a
    // page or Destroy sets another.
    ended_ = false;
    result_ = IDCANCEL;
    pendingSheet = this;
    const INT_PTR made = PropertySheetA(&header);
    if (pendingSheet == this)
        pendingSheet = nullptr;
    if (!made || made == -1) {
        // The callback may already have attached a window before the failure was reported.
        if (HWindow)
            DestroyWindow(HWindow);
        return false;
    }
    if (!HWindow)  // no callback came: take the window as it is
        Attach(reinterpret_cast<HWND>(made));
    return HWindow != nullptr;
}

bool TPropertySheet::Create() {
    modal_ = false;
    return CreateSheet();
}

// Gives -1 at once if the sheet already has a window, whether from Create or from an outer
// Execute.
int TPropertySheet::Execute() {
    if (HWindow)
        return -1;
    modal_ = true;
    TWindow* parent = GetParentObject();
    // The top-level window is disabled, since disabling just a child would leave the rest of its
    // frame usable. One that is already disabled is left alone, so that it is not enabled at the
    // end against the wish of whoever disabled it.
    HWND owner = parent && parent->GetHandle() ? GetAncestor(parent->GetHandle(), GA_ROOT) : nullptr;
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        disabledOwner_ = owner;
    }
    const bool created = CreateSheet();
    bool quit = false;
    WPARAM quitCode = 0;
    // A modeless system sheet does not destroy itself on OK or Cancel; it reports a null current
    // page instead, so this is asked again after each message.
    while (created && !ended_ && HWindow && GetCurrentPageHwnd()) {
        MSG msg;
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            // GetMessage has taken WM_QUIT off the queue. The exit code is kept and posted again
            // after the clean-up, so that the outer message loop ends too.
            quit = true;
            quitCode = msg.wParam;
            result_ = IDCANCEL;
            break;
        }
        if (got == -1)
            break;
        ProcessMessage(msg);
        DeleteCondemned();
    }
    // The owner is enabled before the sheet's window goes; otherwise Windows could not activate it
    // and might bring another program's window to the front.
    if (disabledOwner_) {
        ::EnableWindow(disabledOwner_, TRUE);
        disabledOwner_ = nullptr;
    }
    if (HWindow)
        DestroyWindow(HWindow);
    modal_ = false;
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
    return created ? result_ : -1;
}

// In a modal run this also ends the loop in Execute through ended_. Destroy(IDCANCEL) while a page
// is still showing gives IDCANCEL, but after OK has closed the pages the IDOK they set remains.
void TPropertySheet::Destroy(int retVal) {
    if (modal_ && !ended_) {
        ended_ = true;
        if (GetCurrentPageHwnd())  // a sheet that ended by itself keeps the result its pages gave
            result_ = retVal;
        if (disabledOwner_) {
            ::EnableWindow(disabledOwner_, TRUE);
            disabledOwner_ = nullptr;
        }
    }
    TWindow::Destroy(retVal);
}

// Lets the sheet handle its keyboard, such as Tab and Ctrl+Tab; true means that the message has
// been used up and must not be dispatched again.
bool TPropertySheet::PreProcessMsg(MSG& msg) {
    return HWindow && SendMessage(PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg)) != 0;
}

HWND TPropertySheet::GetCurrentPageHwnd() const {
    return reinterpret_cast<HWND>(SendMessage(PSM_GETCURRENTPAGEHWND));
}

void TPropertySheet::SetWizButtons(DWORD flags) { SendMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags)); }

void TPropertySheet::SetFinishText(const char* text) {
    SendMessage(PSM_SETFINISHTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

void TPropertySheet::PressButton(int button) { SendMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(button)); }

bool TPropertySheet::SetCurSel(int index) { return SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(index)) != 0; }

// ---- TPropertyPage

DEFINE_RESPONSE_TABLE1(TPropertyPage, TDialog)
    EV_MESSAGE(WM_NOTIFY, EvNotify),
    EV_COMMAND(IDCANCEL, CmCancel),
    EV_MESSAGE(WM_NEXTDLGCTL, EvNextDlgCtl),
END_RESPONSE_TABLE;

TPropertyPage::TPropertyPage(TPropertySheet* sheet, int resourceId, const char* title, HINSTANCE module)
    // The sheet is not the page's parent object: whoever made the page deletes it, before or after
    // the sheet.
    : TDialog(nullptr, resourceId, module), sheet_(sheet), title_(title ? title : "") {
    info_.dwSize = sizeof(info_);
    // Without a title the flag is left out, and the system labels the page with the caption of its
    // dialog template.
    info_.dwFlags = PSP_DEFAULT | (title_.empty() ? 0 : PSP_USETITLE);
    info_.hInstance = GetModule();
    info_.pszTemplate = MAKEINTRESOURCEA(resourceId);
    // The record points into title_, so that string must stay unchanged while the system may read
    // it.
    info_.pszTitle = title_.c_str();
    info_.pfnDlgProc = ToolkitDialogProc;
    // The cast to TWindow* fixes the pointer type stored here; code that reads lParam back must
    // cast to that same type.
    info_.lParam = reinterpret_cast<LPARAM>(static_cast<TWindow*>(this));
    // This comes last because a running sheet creates the page from info_ at once.
    if (sheet_)
        sheet_->AddPage(*this);
}

TPropertyPage::~TPropertyPage() {
    if (sheet_)
        sheet_->RemovePage(*this);
}

HPROPSHEETPAGE TPropertyPage::CreatePropertyPage() { return CreatePropertySheetPageA(&info_); }

// The defaults accept each step and do nothing else, so a page overrides just the ones it has to
// check or act on.
int TPropertyPage::SetActive(PSHNOTIFY&) { return 0; }
bool TPropertyPage::KillActive(PSHNOTIFY&) { return true; }
int TPropertyPage::Apply(PSHNOTIFY&) { return PSNRET_NOERROR; }
void TPropertyPage::Reset(PSHNOTIFY&) {}
bool TPropertyPage::QueryCancel(PSHNOTIFY&) { return true; }
void TPropertyPage::Help(PSHNOTIFY&) {}
int TPropertyPage::WizBack(PSHNOTIFY&) { return 0; }
int TPropertyPage::WizNext(PSHNOTIFY&) { return 0; }
bool TPropertyPage::WizFinish(PSHNOTIFY&) { return true; }

// Pressing the sheet's button, rather than closing anything here, lets the usual PSN_QUERYCANCEL
// and PSN_RESET reach the pages.
void TPropertyPage::CmCancel() {
    if (sheet_ && sheet_->GetHandle())
        sheet_->PressButton(PSBTN_CANCEL);
}

LRESULT TPropertyPage::EvNextDlgCtl(WPARAM wp, LPARAM lp) {
    // A nonzero lParam means that wParam names a control to focus, which the page can do itself;
    // zero means a step forward or back, which may have to leave the page.
    if (lp || !sheet_ || !sheet_->GetHandle())
        return DefaultProcessing();
    return sheet_->SendMessage(WM_NEXTDLGCTL, wp, lp);
}

LRESULT TPropertyPage::EvNotify(WPARAM, LPARAM lp) {
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    // Only the sheet, the page's parent window, sends the PSN_ codes with a PSHNOTIFY;
    // notifications from the page's own controls take the default path.
    if (!hdr || !HWindow || hdr->hwndFrom != ::GetParent(HWindow))
        return DefaultProcessing();
    auto& info = *reinterpret_cast<PSHNOTIFY*>(lp);
    switch (hdr->code) {
    case PSN_SETACTIVE:
        return SetActive(info);
    case PSN_KILLACTIVE:
        TransferData(TTransferDirection::GetData);
        // The system reads TRUE as a refusal here, the reverse of KillActive's answer;
        // PSN_QUERYCANCEL and PSN_WIZFINISH are turned round in the same way.
        return KillActive(info) ? FALSE : TRUE;
    case PSN_APPLY: {
        TransferData(TTransferDirection::GetData);
        const int result = Apply(info);
        if (result == PSNRET_NOERROR && sheet_)
            sheet_->SetResult(IDOK);
        return result;
    }
    case PSN_RESET:
        Reset(info);
        return 0;
    case PSN_QUERYCANCEL:
        return QueryCancel(info) ? FALSE : TRUE;
    case PSN_HELP:
        Help(info);
        return 0;
    case PSN_WIZBACK:
        // Going back does not transfer the controls, unlike Next and Finish, so WizBack may find
        // older values in the transfer buffer.
        return WizBack(info);
    case PSN_WIZNEXT:
        TransferData(TTransferDirection::GetData);
        return WizNext(info);
    case PSN_WIZFINISH: {
        TransferData(TTransferDirection::GetData);
        const bool finish = WizFinish(info);
        // A refused finish leaves the result as it was and keeps the wizard open.
        if (finish && sheet_)
            sheet_->SetResult(IDOK);
        return finish ? FALSE : TRUE;
    }
    default:
        return DefaultProcessing();
    }
}

}  // namespace OWL

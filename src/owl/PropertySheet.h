// Property sheets and wizards over the system's property sheet. The sheet always runs the system
// sheet modeless: Execute runs it on the toolkit's own loop until the sheet has no current page (OK,
// Cancel or Finish), Create leaves it running modeless. Pages are dialogs of the toolkit: they bind
// and transfer their controls at set-up, and copy the controls into their transfer buffer before
// their KillActive, Apply, WizNext and WizFinish run, so those can check the record.
#pragma once
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "owl/Dialog.h"

namespace OWL {

class TPropertyPage;

class TPropertySheet : public TWindow {
public:
    // flags: PSH_* header flags added to the toolkit's own; with PSH_HASHELP every page has Help.
    TPropertySheet(TWindow* parent, const char* title, unsigned startPage = 0, bool isWizard = false,
                   DWORD flags = 0, HINSTANCE module = nullptr);
    ~TPropertySheet() override;

    // Pages add themselves on construction and leave on deletion; a page added while the sheet
    // runs is added to the running sheet.
    void AddPage(TPropertyPage& page);
    void RemovePage(TPropertyPage& page);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }

    bool Create() override;
    // IDOK when a page applied or the wizard finished, IDCANCEL otherwise, -1 when it could not run.
    virtual int Execute();
    void Destroy(int retVal = 0) override;
    bool PreProcessMsg(MSG& msg) override;

    bool IsWizard() const { return isWizard_; }
    HWND GetCurrentPageHwnd() const;
    void SetWizButtons(DWORD flags);
    void SetFinishText(const char* text);
    void PressButton(int button);
    bool SetCurSel(int index);
    // Set by the pages: the sheet ends with IDOK.
    void SetResult(int result) { result_ = result; }

private:
    friend int CALLBACK SheetCallback(HWND, UINT, LPARAM);
    void Attach(HWND hwnd);
    bool CreateSheet();

    std::vector<TPropertyPage*> pages_;
    unsigned startPage_;
    bool isWizard_;
    DWORD flags_;
    int result_ = IDCANCEL;
    bool ended_ = false;
    HWND disabledOwner_ = nullptr;
};

class TPropertyPage : public TDialog {
public:
    TPropertyPage(TPropertySheet* sheet, int resourceId, const char* title = nullptr, HINSTANCE module = nullptr);
    ~TPropertyPage() override;

    TPropertySheet* GetSheet() const { return sheet_; }
    // The system's page record (its lParam is the page object).
    PROPSHEETPAGEA& GetPageInfo() { return info_; }
    HPROPSHEETPAGE CreatePropertyPage();

    // A page's keyboard belongs to its sheet (further up the chain).
    bool PreProcessMsg(MSG&) override { return false; }

    // PSN_SETACTIVE: 0 to accept the activation, -1 to refuse it.
    virtual int SetActive(PSHNOTIFY& info);
    // PSN_KILLACTIVE: true lets the page be left.
    virtual bool KillActive(PSHNOTIFY& info);
    // PSN_APPLY: PSNRET_NOERROR, PSNRET_INVALID or PSNRET_INVALID_NOCHANGEPAGE.
    virtual int Apply(PSHNOTIFY& info);
    // PSN_RESET: the sheet is cancelled.
    virtual void Reset(PSHNOTIFY& info);
    // PSN_QUERYCANCEL: true lets the sheet be cancelled.
    virtual bool QueryCancel(PSHNOTIFY& info);
    // PSN_HELP.
    virtual void Help(PSHNOTIFY& info);
    // PSN_WIZBACK, PSN_WIZNEXT: 0 to go on, -1 to stay, or the template id of the page to go to.
    virtual int WizBack(PSHNOTIFY& info);
    virtual int WizNext(PSHNOTIFY& info);
    // PSN_WIZFINISH: true lets the wizard finish.
    virtual bool WizFinish(PSHNOTIFY& info);

    LRESULT EvNotify(WPARAM wp, LPARAM lp);
    // A page's cancel (Esc in a multi-line field: WM_CLOSE, then IDCANCEL) is its sheet's Cancel;
    // the page never ends its own window.
    void CmCancel();
    // A move to the next or previous control (Tab in a multi-line field) runs in the sheet, so it
    // goes on past the page to the sheet's buttons.
    LRESULT EvNextDlgCtl(WPARAM wp, LPARAM lp);
    DECLARE_RESPONSE_TABLE(TPropertyPage);

private:
    friend class TPropertySheet;
    TPropertySheet* sheet_;
    std::string title_;
    PROPSHEETPAGEA info_{};
};

}  // namespace OWL

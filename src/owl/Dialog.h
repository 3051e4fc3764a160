// TDialog: a dialog made from a template in the resources. Create makes it modeless; Execute runs it
// modally on the toolkit's own loop (never the system's modal dialog loop), so the application's
// ProcessAppMsg sees every message also while the dialog runs, and a template without WS_VISIBLE
// stays invisible. A WM_QUIT that arrives during Execute ends the run with IDCANCEL and is posted
// again for the loop outside.
#pragma once
#include "owl/Window.h"

namespace OWL {

class TDialog : public TWindow {
public:
    TDialog(TWindow* parent, int resourceId, HINSTANCE module = nullptr);
    ~TDialog() override;

    // Modeless: creates the dialog window (and, in SetupWindow, binds and transfers its controls).
    bool Create() override;
    // Modal: creates the dialog, disables the owner's top-level window, runs until the dialog ends
    // and returns its result: IDOK, IDCANCEL, the value given to Destroy or CloseWindow, -1 when the
    // window could not be made. The owner's control that had the keyboard has it again
    // (TFocusReturn).
    virtual int Execute();

    // A caption set before the window existed replaces the template's; then the window's set-up.
    void SetupWindow() override;
    // Keyboard navigation of the dialog's controls.
    bool PreProcessMsg(MSG& msg) override;
    // When CanClose agrees: copies the controls into the transfer buffer, then Destroy(retVal).
    void CloseWindow(int retVal = IDCANCEL) override;
    // Ends the dialog with retVal; ends Execute when it runs modally.
    void Destroy(int retVal = IDCANCEL) override;

    // Default handlers of IDOK (CloseWindow(IDOK)) and IDCANCEL (Destroy(IDCANCEL)).
    void CmOk();
    void CmCancel();

    int GetResourceId() const { return resourceId_; }
    bool IsModal() const { return modal_; }
    // The result a modal run ended with.
    int GetResult() const { return result_; }
    // Replaces the template's window style and extended style when the window is made (the
    // template's font bits stay).
    void OverrideTemplateStyle(DWORD style, DWORD exStyle);

    DECLARE_RESPONSE_TABLE(TDialog);

private:
    int resourceId_;
    bool styleOverride_ = false;
    DWORD overrideStyle_ = 0;
    DWORD overrideExStyle_ = 0;
    bool ended_ = false;
    int result_ = IDCANCEL;
    HWND disabledOwner_ = nullptr;

    void EnableOwner();
};

}  // namespace OWL

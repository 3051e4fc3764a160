// The base of every page of a tree-of-pages editor: OK (or Send), Cancel and Help along the bottom
// right edge, kept in that corner when the page is resized, and the two operations the editor's OK
// rule calls, Validate and Save.
//
// A page:
//   class MyPage : public UIDialog {
//   public:
//       MyPage(UIEditor* editor) : UIDialog(editor, IDD_MYPAGE, IDS_PAGE_OK) { ... controls ... }
//       bool Validate(std::string& error) override;  // false + text, or false after its own message
//       void Save() override;
//       void CmPageShown() override;                  // optional
//       DECLARE_RESPONSE_TABLE(MyPage);               // own entries first, chained to UIDialog
//   };
#pragma once
#include <memory>
#include <string>

#include "KVClient/dialogs/AnchorList.h"
#include "owl/GdiHandles.h"
#include "owl/Controls.h"
#include "owl/Dialog.h"

class UIEditor;

class UIDialog : public OWL::TDialog {
public:
    // firstCaptionId: the string of button 1, IDS_PAGE_OK ("OK") or IDS_PAGE_SEND_FAX ("send fax").
    UIDialog(UIEditor* editor, int resourceId, int firstCaptionId, HINSTANCE module = nullptr);
    ~UIDialog() override;

    // Checks the page's values. On rejection returns false and either puts a message into error
    // (at most kPageErrorTextSize - 1 characters are shown) or shows its own and leaves it empty.
    virtual bool Validate(std::string& error) = 0;
    // Stores the page's values.
    virtual void Save() = 0;

    // A refusing Validate names the control of the value to mend; once the editor has shown the
    // page (tree caret on its node) and told the refusal, the keyboard is there. A page that names
    // none gets the keyboard on its first control. The editor clears it before each Validate.
    void NameRefusedField(int controlId) { refusedField_ = controlId; }
    int RefusedField() const { return refusedField_; }
    void FocusRefusedField();

    // The editor shows the page because the program chose it (the page it opens on, a scan's end,
    // a refusal, a drop), not because the user moves in the tree: the field the page picks when
    // shown then keeps the keyboard, also where the keyboard was in the tree. Cleared once the
    // page has been told.
    void MarkChosenByProgram() { chosenByProgram_ = true; }

    void SetupWindow() override;
    // Tab and Shift+Tab go to the host's dialog manager, which goes on into the tree pane.
    bool PreProcessMsg(MSG& msg) override;

    UIEditor* GetEditor() const { return editor_; }
    int GetOkWidth() const { return okWidth_; }

    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmFocusPage();
    // Posted when the page became the current one / before another replaces it.
    virtual void CmPageShown() {}
    virtual void CmPageHidden() {}
    LRESULT EvSize(WPARAM sizeType, LPARAM size);

    static constexpr int kButtonHeight = 24;
    static constexpr int kAnchorFlags = AnchorFollowRight | AnchorFollowBottom | AnchorRepaint;

    DECLARE_RESPONSE_TABLE(UIDialog);

private:
    UIEditor* editor_;
    OWL::TButton* okButton_;
    OWL::TButton* cancelButton_;
    OWL::TButton* helpButton_;
    std::unique_ptr<AnchorList> anchors_;
    int okWidth_;
    int refusedField_ = 0;
    bool chosenByProgram_ = false;

    void CmPageShownEntry();
    void CmPageHiddenEntry() { CmPageHidden(); }
};

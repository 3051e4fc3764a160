// A one-line edit of a dialog page with a small image button glued to its right end. Down,
// Alt+Down or a click on the button open the edit's popup (Popup, supplied by a derived control).
#pragma once
#include <memory>

#include "owl/CelArray.h"
#include "owl/Controls.h"

class TPopupEdit;

// The owner-drawn button of a popup edit: up, pressed and disabled cels from one glyph bitmap
// whose upper half is the image and lower half its mask.
class TPopupButton : public OWL::TButton {
public:
    TPopupButton(OWL::TWindow* parent, TPopupEdit* edit, int bitmapId, HINSTANCE module = nullptr);
    ~TPopupButton() override;

    const char* GetClassName() const override { return "BUTTON"; }
    void SetupWindow() override;

    // (Re)draws the cels from the glyph in the present system colours.
    void BuildCels();
    // Puts the button right of the edit, taking the room from the edit when narrow is set.
    void Layout(bool narrow);

    // Up, pressed and disabled; null when the glyph could not be loaded.
    const OWL::TCelArray* Cels() const { return cels_.get(); }

    LRESULT EvDrawItem(WPARAM, LPARAM item);
    LRESULT EvSysColorChange(WPARAM, LPARAM);
    void BnClicked();

    DECLARE_RESPONSE_TABLE(TPopupButton);

private:
    friend class TPopupEdit;
    int bitmapId_;
    std::unique_ptr<OWL::TCelArray> cels_;
    TPopupEdit* edit_;
};

class TPopupEdit : public OWL::TEdit {
public:
    // Binds the edit of the page's template and creates its button.
    TPopupEdit(OWL::TWindow* parent, int resourceId, int bitmapId, int textLimit, HINSTANCE module = nullptr);
    ~TPopupEdit() override;

    // Opens the popup; nothing here.
    virtual void Popup() {}

    TPopupButton* GetButton() const { return button_; }

    LRESULT EvEnable(WPARAM enable, LPARAM);
    LRESULT EvKeyDown(WPARAM key, LPARAM flags);
    LRESULT EvSysKeyDown(WPARAM key, LPARAM flags);
    LRESULT EvShowWindow(WPARAM show, LPARAM);

    DECLARE_RESPONSE_TABLE(TPopupEdit);

private:
    friend class TPopupButton;
    TPopupButton* button_ = nullptr;

    void CreateButton(int bitmapId, HINSTANCE module);
};

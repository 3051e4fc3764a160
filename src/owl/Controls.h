// The basic controls. Each control class has two constructors: one that makes a new control window
// when its parent's window is made (id, text, position and size in pixels), and one that binds the
// control of that id in the parent's dialog template. Controls that take part in transfer:
//   TEdit (with a text limit): char[limit], the limit counting the NUL;
//   TCheckBox, TRadioButton: uint16_t, 1 = checked, 0 = clear;
//   TListBox: TListBoxData; TComboBox: TComboBoxData; TTrackBar: TScrollBarData.
// TStatic, TButton and TProgressBar take no part.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "owl/TransferData.h"
#include "owl/Window.h"

namespace OWL {

// Loads the common controls (tree, trackbar, progress bar, property sheets) once.
void EnsureCommonControls();

// Derived classes supply the Windows class name through GetClassName. Those that carry data
// override TransferSize, TransferAlignment and Transfer together, and the three must agree on the
// same field.
class TControl : public TWindow {
public:
    TControl(TWindow* parent, int id, const char* text, int x, int y, int w, int h, HINSTANCE module = nullptr);
    // The template already fixes position, size, text and style, so this form takes just the id,
    // which must match the control's id in the template.
    TControl(TWindow* parent, int resourceId, HINSTANCE module = nullptr);
};

class TStatic : public TControl {
public:
    TStatic(TWindow* parent, int id, const char* text, int x, int y, int w, int h, int textLimit = 0,
            HINSTANCE module = nullptr);
    TStatic(TWindow* parent, int resourceId, int textLimit = 0, HINSTANCE module = nullptr);
    const char* GetClassName() const override { return "STATIC"; }

    void SetText(const char* text) { SetCaption(text); }
    std::string GetText() const { return GetWindowText(); }
    int GetTextLimit() const { return textLimit_; }

private:
    // Handed back by GetTextLimit; SetText passes its text on to SetCaption without consulting it.
    int textLimit_;
};

class TEdit : public TControl {
public:
    TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, int textLimit = 0,
          bool multiline = false, HINSTANCE module = nullptr);
    // There is no multiline flag here because ES_MULTILINE in the template decides it.
    TEdit(TWindow* parent, int resourceId, int textLimit = 0, HINSTANCE module = nullptr);
    const char* GetClassName() const override { return "EDIT"; }
    void SetupWindow() override;

    void SetText(const char* text) { SetCaption(text); }
    std::string GetText() const { return GetWindowText(); }
    // Copies at most size - 1 bytes and the NUL, never half a double-byte character; returns the
    // length copied.
    int GetText(char* buffer, int size) const;
    int GetTextLimit() const { return textLimit_; }
    void SetSelection(int start, int end);
    // Empties the whole text, whereas the WM_CLEAR message deletes just the selection.
    void Clear() { SetText(""); }

    // A limit of 20 takes 20 bytes: up to 19 of text and the NUL. A zero or negative limit gives
    // size 0, so the edit has no bytes in the buffer. Changing a limit changes the field's size,
    // and the caller's struct must change with it.
    size_t TransferSize() const override { return textLimit_ > 0 ? static_cast<size_t>(textLimit_) : 0; }
    size_t TransferAlignment() const override { return 1; }
    void Transfer(void* data, TTransferDirection direction) override;

private:
    int textLimit_;
};

class TButton : public TControl {
public:
    TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault = false,
            HINSTANCE module = nullptr);
    TButton(TWindow* parent, int resourceId, HINSTANCE module = nullptr);
    // Windows uses this one class for push buttons, check boxes and radio buttons; the style bits
    // tell them apart.
    const char* GetClassName() const override { return "BUTTON"; }
};

class TCheckBox : public TControl {
public:
    TCheckBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h, HINSTANCE module = nullptr);
    TCheckBox(TWindow* parent, int resourceId, HINSTANCE module = nullptr);
    const char* GetClassName() const override { return "BUTTON"; }

    // BST_UNCHECKED is 0 and BST_CHECKED is 1, the same numbers as in the uint16_t transfer field.
    // The third Windows state, BST_INDETERMINATE (2), has no name here, and IsChecked answers
    // false for it because it compares for equality with Checked.
    enum { Unchecked = BST_UNCHECKED, Checked = BST_CHECKED };
    int GetCheck() const;
    void SetCheck(int state);
    void Check() { SetCheck(Checked); }
    void Uncheck() { SetCheck(Unchecked); }
    bool IsChecked() const { return GetCheck() == Checked; }

    size_t TransferSize() const override { return sizeof(uint16_t); }
    // Matches the compiler's struct layout: after a char[5] at offset 0, a uint16_t sits at offset
    // 6, not 5.
    size_t TransferAlignment() const override { return alignof(uint16_t); }
    void Transfer(void* data, TTransferDirection direction) override;
};

// Inherits the check state and the transfer from TCheckBox, so a radio button has a uint16_t of
// its own: a group of three takes three fields, 6 bytes, not one index of the chosen button.
class TRadioButton : public TCheckBox {
public:
    TRadioButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, HINSTANCE module = nullptr);
    TRadioButton(TWindow* parent, int resourceId, HINSTANCE module = nullptr);
};

class TListBox : public TControl {
public:
    TListBox(TWindow* parent, int id, int x, int y, int w, int h, HINSTANCE module = nullptr);
    TListBox(TWindow* parent, int resourceId, HINSTANCE module = nullptr);
    const char* GetClassName() const override { return "LISTBOX"; }

    int AddString(const char* text);
    int InsertString(const char* text, int index);
    int DeleteString(int index);
    void ClearList();
    int GetCount() const;
    std::string GetString(int index) const;
    int FindExactString(const char* text, int startAfter = -1) const;
    // Item data is a plain integer wide enough to hold a pointer. Windows stores the value without
    // owning what it points to, so the caller must keep such an object alive while it is in use
    // and free it afterwards.
    uintptr_t GetItemData(int index) const;
    void SetItemData(int index, uintptr_t data);
    bool IsMultipleSel() const;
    int GetSelIndex() const;
    void SetSelIndex(int index);
    std::vector<int> GetSelIndexes() const;
    void SetSel(int index, bool select);
    int GetSelCount() const;

    // The size of the record type itself, the same however many strings the list holds.
    size_t TransferSize() const override { return sizeof(TListBoxData); }
    size_t TransferAlignment() const override { return alignof(TListBoxData); }
    void Transfer(void* data, TTransferDirection direction) override;
};

class TComboBox : public TControl {
public:
    // The default style makes a list the user can choose from but not type into; pass CBS_DROPDOWN
    // or CBS_SIMPLE to get an edit field.
    TComboBox(TWindow* parent, int id, int x, int y, int w, int h, DWORD style = CBS_DROPDOWNLIST, int textLimit = 0,
              HINSTANCE module = nullptr);
    TComboBox(TWindow* parent, int resourceId, int textLimit = 0, HINSTANCE module = nullptr);
    const char* GetClassName() const override { return "COMBOBOX"; }
    void SetupWindow() override;

    int AddString(const char* text);
    int InsertString(const char* text, int index);
    int DeleteString(int index);
    void ClearList();
    int GetCount() const;
    std::string GetString(int index) const;
    int FindExactString(const char* text, int startAfter = -1) const;
    uintptr_t GetItemData(int index) const;
    void SetItemData(int index, uintptr_t data);
    int GetSelIndex() const;
    void SetSelIndex(int index);
    std::string GetText() const { return GetWindowText(); }
    // With CBS_DROPDOWNLIST the text shown follows the selection, and Windows does not accept free
    // text through WM_SETTEXT.
    void SetText(const char* text);

    size_t TransferSize() const override { return sizeof(TComboBoxData); }
    size_t TransferAlignment() const override { return alignof(TComboBoxData); }
    void Transfer(void* data, TTransferDirection direction) override;

private:
    // Unlike TEdit's limit, this one does not affect TransferSize, which stays that of
    // TComboBoxData.
    int textLimit_;
};

class TTrackBar : public TControl {
public:
    TTrackBar(TWindow* parent, int id, int x, int y, int w, int h, HINSTANCE module = nullptr);
    TTrackBar(TWindow* parent, int resourceId, HINSTANCE module = nullptr);
    // This window class is registered by the common controls library, so the library must be
    // loaded before the window is made; see EnsureCommonControls. The same holds for TProgressBar.
    const char* GetClassName() const override { return TRACKBAR_CLASSA; }

    void SetRange(int low, int high, bool redraw = true);
    void GetRange(int& low, int& high) const;
    void SetPosition(int position, bool redraw = true);
    int GetPosition() const;
    // A tick mark every `every` positions.
    void SetRuler(int every);

    size_t TransferSize() const override { return sizeof(TScrollBarData); }
    size_t TransferAlignment() const override { return alignof(TScrollBarData); }
    void Transfer(void* data, TTransferDirection direction) override;
};

class TProgressBar : public TControl {
public:
    TProgressBar(TWindow* parent, int id, int x, int y, int w, int h, HINSTANCE module = nullptr);
    TProgressBar(TWindow* parent, int resourceId, HINSTANCE module = nullptr);
    const char* GetClassName() const override { return PROGRESS_CLASSA; }

    void SetRange(int low, int high);
    void SetValue(int value);
    int GetValue() const;
};

}  // namespace OWL

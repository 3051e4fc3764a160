// MessageWnd2: a modeless "please wait" note with one text line. The caller creates it, sets its
// text as the work goes on (each text shows at once, without a return to the message loop) and
// deletes it when done.
#pragma once
#include "owl/Controls.h"
#include "owl/Dialog.h"

class MessageWnd2 : public OWL::TDialog {
public:
    // Callers pass template 1289.
    MessageWnd2(OWL::TWindow* parent, int resourceId);
    ~MessageWnd2() override;

    void SetupWindow() override;
    // Sets the line and repaints the note now; does nothing once the note's window is gone.
    void SetText(const char* text);

private:
    OWL::TStatic* text_;
};

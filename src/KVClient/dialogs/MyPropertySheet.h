// MyPropertySheet: the toolkit's property sheet, placed on the screen at set-up and, when it runs
// modeless, closing and deleting itself once OK or Cancel has ended it.
#pragma once
#include "owl/PropertySheet.h"

class MyPropertySheet : public OWL::TPropertySheet {
public:
    // The first five go to the toolkit's sheet; topmost: 0 = no.
    MyPropertySheet(OWL::TWindow* parent, const char* title, unsigned startPage, bool isWizard, DWORD flags,
                    int topmost);

    // With no current page left (after OK or Cancel of a modeless run) the sheet destroys its window
    // and takes the message; otherwise the toolkit's processing decides.
    bool PreProcessMsg(MSG& msg) override;
    // The toolkit's set-up, then centred on the screen, topmost as asked.
    void SetupWindow() override;

private:
    int topmost_;
};

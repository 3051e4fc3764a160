// Opens the scan options dialog (modal, until closed) for looking at it on screen; with "moved"
// the bars are moved and let go first, so the labels show values.
#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include "KVClient/app/ScanningParms.h"
#include "KVClient/res/resource.h"

namespace {
class Shown : public ScanningParms {
public:
    Shown(ScanningParmsData* record, bool moved) : ScanningParms(nullptr, record, IDD_SCANNING_PARMS), moved_(moved) {}
    void SetupWindow() override {
        ScanningParms::SetupWindow();
        if (!moved_)
            return;
        for (int id : {IDC_SCAN_BRIGHTNESS, IDC_SCAN_CONTRAST}) {
            HWND bar = ::GetDlgItem(GetHandle(), id);
            ::SendMessageA(bar, TBM_SETPOS, TRUE, id == IDC_SCAN_BRIGHTNESS ? 0 : 1650);
            ::SendMessageA(GetHandle(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(bar));
        }
    }

private:
    bool moved_;
};
}  // namespace

int main(int argc, char** argv) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    ScanningParmsData record;
    Shown dialog(&record, argc > 1 && std::strcmp(argv[1], "moved") == 0);
    dialog.Execute();
    return 0;
}

#include "KVClient/app/ScanningParms.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>

#include "KVClient/foundation/StringEdit.h"
#include "KVClient/foundation/WindowPlacement.h"
#include "KVClient/res/resource.h"

namespace {
constexpr int kBarHigh = 2000;
constexpr int kTickEvery = 50;
constexpr int kLabelLimit = 50;
constexpr int kDefaultResolution = 200;
constexpr int kLowestResolution = 100;
constexpr size_t kResolutionTextMax = 20;
}  // namespace

ScanningParmsData::ScanningParmsData() : Pages{"1"}, UseFeeder(0) {
    for (const char* entry : {"100 dpi", "150 dpi", "200 dpi", "300 dpi", "400 dpi", "600 dpi"})
        Resolution.AddString(entry, std::strcmp(entry, "200 dpi") == 0);
    Brightness = {0, kBarHigh, kBarMiddle};
    Contrast = {0, kBarHigh, kBarMiddle};
}

int ScanningParmsData::GetResolution() const {
    std::string text = Resolution.Selection;
    if (text.empty() && Resolution.SelIndex >= 0 && Resolution.SelIndex < static_cast<int>(Resolution.Strings.size()))
        text = Resolution.Strings[Resolution.SelIndex];
    text = text.substr(0, kResolutionTextMax);
    text = text.substr(0, text.find(' '));
    const int dpi = std::atoi(text.c_str());
    return dpi < kLowestResolution ? kDefaultResolution : dpi;
}

void ScanBarLabel(char* text, size_t size, int value) {
    if (!text || size == 0)
        return;
    if (char* colon = std::strchr(text, ':'))
        *colon = '\0';
    char tail[16];
    wsprintfA(tail, ": %d", value);
    const size_t used = std::strlen(text);
    if (used + 1 < size)
        CopyCut(text + used, size - used, tail);
}

DEFINE_RESPONSE_TABLE1(ScanningParms, OWL::TDialog)
    EV_MESSAGE(WM_HSCROLL, EvHScroll),
END_RESPONSE_TABLE;

ScanningParms::ScanningParms(OWL::TWindow* parent, ScanningParmsData* record, int templateId, HINSTANCE module)
    : OWL::TDialog(parent, templateId, module),
      resolution_(this, IDC_SCAN_RESOLUTION),
      pages_(this, IDC_SCAN_PAGES, ScanningParmsData::kPagesSize),
      useFeeder_(this, IDC_SCAN_USE_FEEDER),
      brightness_(this, IDC_SCAN_BRIGHTNESS),
      contrast_(this, IDC_SCAN_CONTRAST),
      brightnessLabel_(this, IDC_SCAN_BRIGHTNESS_LABEL, kLabelLimit),
      contrastLabel_(this, IDC_SCAN_CONTRAST_LABEL, kLabelLimit) {
    SetTransferBuffer(record);
}

void ScanningParms::SetupWindow() {
    OWL::TDialog::SetupWindow();
    CenterOverParent(GetHandle());
    for (OWL::TTrackBar* bar : {&brightness_, &contrast_}) {
        bar->SetRange(0, kBarHigh, true);
        bar->SetRuler(kTickEvery);
        bar->SetPosition(ScanningParmsData::kBarMiddle);
    }
}

LRESULT ScanningParms::EvHScroll(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != TB_ENDTRACK)
        return 0;
    const HWND bar = reinterpret_cast<HWND>(lParam);
    if (bar == brightness_.GetHandle())
        UpdateLabel(IDC_SCAN_BRIGHTNESS_LABEL, brightness_);
    else if (bar == contrast_.GetHandle())
        UpdateLabel(IDC_SCAN_CONTRAST_LABEL, contrast_);
    return 0;
}

void ScanningParms::UpdateLabel(int labelId, const OWL::TTrackBar& bar) {
    char text[256] = "";
    GetDlgItemTextA(GetHandle(), labelId, text, sizeof text);
    ScanBarLabel(text, sizeof text, bar.GetPosition() - ScanningParmsData::kBarMiddle);
    SetDlgItemTextA(GetHandle(), labelId, text);
}

// The scan options dialog and its transfer record: resolution, page count, the feeder, brightness
// and contrast. Fields follow the dialog's controls in creation order (natural alignment).
#pragma once
#include <cstdint>

#include "owl/Controls.h"
#include "owl/Dialog.h"
#include "owl/TransferData.h"

struct ScanningParmsData {
    static constexpr int kPagesSize = 3;
    static constexpr int kBarMiddle = 1000;  // positions 0..2000 stand for -1000..1000

    OWL::TComboBoxData Resolution;
    char Pages[kPagesSize];
    uint16_t UseFeeder;
    OWL::TScrollBarData Brightness;
    OWL::TScrollBarData Contrast;

    // Six resolutions with "200 dpi" selected, one page, no feeder, both bars in the middle.
    ScanningParmsData();

    int GetBrightness() const { return Brightness.Position - kBarMiddle; }
    int GetContrast() const { return Contrast.Position - kBarMiddle; }
    // The selected entry's number of dots per inch; below 100 (or none) gives 200.
    int GetResolution() const;
};

class ScanningParms : public OWL::TDialog {
public:
    ScanningParms(OWL::TWindow* parent, ScanningParmsData* record, int templateId, HINSTANCE module = nullptr);
    void SetupWindow() override;

    DECLARE_RESPONSE_TABLE(ScanningParms);

private:
    LRESULT EvHScroll(WPARAM, LPARAM);
    // The label's own words up to its colon, then ": " and the bar's value.
    void UpdateLabel(int labelId, const OWL::TTrackBar& bar);

    OWL::TComboBox resolution_;
    OWL::TEdit pages_;
    OWL::TCheckBox useFeeder_;
    OWL::TTrackBar brightness_;
    OWL::TTrackBar contrast_;
    OWL::TStatic brightnessLabel_;
    OWL::TStatic contrastLabel_;
};

// The label text after a bar moved: label cut at its first ':' (all of it without one), then
// ": " and the value.
void ScanBarLabel(char* text, size_t size, int value);

// The scanner settings page: the scanner button's start of the client (its Still Image
// registration), Quick-Scan and the automatic document feeder.
#pragma once
#include <cstdint>
#include <string>

#include "KVClient/dialogs/UIDialog.h"
#include "KVClient/res/ids_settings.h"

class SettingsStore;
class UIEditor;

// The page's transfer record, fields in the order of its controls.
struct ScannerSettingsData {
    uint16_t ButtonStart;
    uint16_t QuickScan;
    uint16_t UseAdf;
};

// The button start is whether the registration exists now, whatever the INI file holds.
void LoadScannerSettings(ScannerSettingsData& data, SettingsStore& store);
// QuickScan, the registration (written again or removed again on every save), UseADF.
void SaveScannerSettings(const ScannerSettingsData& data, SettingsStore& store);

class ScannerSettings : public UIDialog {
public:
    explicit ScannerSettings(UIEditor* editor, int resourceId = IDD_SCANNER_SETTINGS);

    bool Validate(std::string& error) override;
    void Save() override;

    const ScannerSettingsData& Data() const { return data_; }

private:
    ScannerSettingsData data_{};
};

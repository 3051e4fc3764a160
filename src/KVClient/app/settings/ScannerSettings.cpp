/*
 * Moves three check-box words between the page's record and the settings store. Two are FaxParms
 * switches, while the button start has no stored switch: loading asks whether the registration
 * exists and saving applies it.
 */
#include "KVClient/app/settings/ScannerSettings.h"

#include "KVClient/app/settings/SettingsFields.h"
#include "KVClient/foundation/SettingsStore.h"

void LoadScannerSettings(ScannerSettingsData& data, SettingsStore& store) {
    data.ButtonStart = CheckWord(store.IsStillImageRegistered());
    data.QuickScan = CheckWord(store.GetBool("FaxParms", "QuickScan", "No"));
    data.UseAdf = CheckWord(store.GetBool("FaxParms", "UseADF", "No"));
}

void SaveScannerSettings(const ScannerSettingsData& data, SettingsStore& store) {
    store.SetBool("FaxParms", "QuickScan", data.QuickScan != 0);
    store.RegisterStillImage(data.ButtonStart != 0);
    store.SetBool("FaxParms", "UseADF", data.UseAdf != 0);
}

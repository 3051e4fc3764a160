// Resource ids of scanning: the scan options dialog and the scanning texts.
#pragma once

// The scan options dialog.
#define IDD_SCANNING_PARMS 4499
#define IDC_SCAN_PAGES 4450
#define IDC_SCAN_USE_FEEDER 4451
#define IDC_SCAN_RESOLUTION 4452
#define IDC_SCAN_BRIGHTNESS 4453
#define IDC_SCAN_CONTRAST 4454
#define IDC_SCAN_BRIGHTNESS_LABEL 4455
#define IDC_SCAN_CONTRAST_LABEL 4456

// Strings (the page prompt's and the scan-and-e-mail prompt's texts are the input dialog's, in
// ids_contacts.h).
#define IDS_QUICK_SCAN_NOTE 8019
#define IDS_SCAN_ERROR 8038
#define IDS_SCAN_FOLDER_TITLE 20064
#define IDS_SCAN_NOT_SAVED 8971

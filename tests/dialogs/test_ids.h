// Templates used only by the dialogs tests.
#pragma once
#define IDD_TEST_PAGE_A 31001
#define IDD_TEST_PAGE_B 31002
#define IDD_TEST_FORM 31010
#define IDC_TEST_EDIT 1001
#define IDC_TEST_DATE 1550
#define IDC_TEST_OTHER 1551
#define IDC_TEST_POPUP 1552

// The records and entries of the system's fax client library ("WINFAX.DLL"), declared here at the
// platform's sizes (pointer members are pointer-sized; SizeOfStruct is sizeof).
#pragma once
#include <windows.h>

namespace winfax {

// The library reads members by their offset, so neither order nor types may change. The texts are
// borrowed: the caller keeps them alive through the call.
struct FaxPrintInfo {  // FAX_PRINT_INFOA
    DWORD SizeOfStruct;
    LPCSTR DocName;
    LPCSTR RecipientName;
    LPCSTR RecipientNumber;
    LPCSTR SenderName;
    LPCSTR SenderCompany;
    LPCSTR SenderDept;
    LPCSTR SenderBillingCode;
    LPCSTR Reserved;
    LPCSTR DrEmailAddress;
    LPCSTR OutputFileName;
};

// 15 characters and the terminator.
constexpr int kComputerNameSize = 16;  // MAX_COMPUTERNAME_LENGTH + 1

// Links the two calls: starting the job fills in the device context, and the same record is then
// passed to the printing of the cover page. The caller sets SizeOfStruct beforehand.
struct FaxContextInfo {  // FAX_CONTEXT_INFOA
    DWORD SizeOfStruct;
    HDC hDC;
    CHAR ServerName[kComputerNameSize];
};

// Laid out for the library like the records above, with borrowed texts; the time alone is held by
// value.
struct FaxCoverPageInfo {  // FAX_COVERPAGE_INFOA
    DWORD SizeOfStruct;
    LPCSTR CoverPageName;
    BOOL UseServerCoverPage;
    LPCSTR RecName;
    LPCSTR RecFaxNumber;
    LPCSTR RecCompany;
    LPCSTR RecStreetAddress;
    LPCSTR RecCity;
    LPCSTR RecState;
    LPCSTR RecZip;
    LPCSTR RecCountry;
    LPCSTR RecTitle;
    LPCSTR RecDepartment;
    LPCSTR RecOfficeLocation;
    LPCSTR RecHomePhone;
    LPCSTR RecOfficePhone;
    LPCSTR SdrName;
    LPCSTR SdrFaxNumber;
    LPCSTR SdrCompany;
    LPCSTR SdrAddress;
    LPCSTR SdrTitle;
    LPCSTR SdrDepartment;
    LPCSTR SdrOfficeLocation;
    LPCSTR SdrHomePhone;
    LPCSTR SdrOfficePhone;
    LPCSTR Note;
    LPCSTR Subject;
    SYSTEMTIME TimeSent;
    DWORD PageCount;
};

using StartPrintJobFn = BOOL(WINAPI*)(LPCSTR printerName, const FaxPrintInfo* printInfo, LPDWORD jobId,
                                      FaxContextInfo* context);
using PrintCoverPageFn = BOOL(WINAPI*)(const FaxContextInfo* context, const FaxCoverPageInfo* coverPage);

constexpr char kLibraryName[] = "WINFAX.DLL";
// The A entries go with the LPCSTR members; the W entries would read the same texts as UTF-16.
constexpr char kStartPrintJob[] = "FaxStartPrintJobA";
constexpr char kPrintCoverPage[] = "FaxPrintCoverPageA";

}  // namespace winfax

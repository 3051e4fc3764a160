// WINFAX.DLL double: takes the print job and cover page records, keeps a text of what it was given
// (members by name, one a line, line ends in texts written \\n; "<null>" for a null text) and hands out a memory DC as the printer DC.
// FakeWinFaxRecord() returns that text; FakeWinFaxFail(1) makes the next start fail, (2) the next
// cover page print.
#include <windows.h>

#include <string>

#include "KVClient/cover/WinFaxRecords.h"

namespace {

// Grows over all calls and is not cleared, so several jobs in one process follow each other in it.
std::string g_record;
int g_fail = 0;

// Escaping the line ends keeps every member on exactly one line: a note of "a", CR LF, "b" is
// written as a\r\nb in plain characters.
void Add(const char* name, const char* text) {
    g_record += name;
    g_record += '=';
    for (const char* c = text ? text : "<null>"; *c; ++c) {
        if (*c == '\n')
            g_record += "\\n";
        else if (*c == '\r')
            g_record += "\\r";
        else
            g_record += *c;
    }
    g_record += '\n';
}

// Numbers take the same path as texts, in decimal.
void Add(const char* name, unsigned long value) { Add(name, std::to_string(value).c_str()); }

}  // namespace

extern "C" {

// Writes the whole record before looking at g_fail, so a test can check what was passed even for a
// start that fails. The job id, DC and server name are set only on success.
__declspec(dllexport) BOOL WINAPI FaxStartPrintJobA(LPCSTR printerName, const winfax::FaxPrintInfo* info,
                                                     LPDWORD jobId, winfax::FaxContextInfo* context) {
    Add("PrinterName", printerName);
    Add("PrintInfo.SizeOfStruct", info->SizeOfStruct);
    Add("DocName", info->DocName);
    Add("RecipientName", info->RecipientName);
    Add("RecipientNumber", info->RecipientNumber);
    Add("SenderName", info->SenderName);
    Add("SenderCompany", info->SenderCompany);
    Add("SenderDept", info->SenderDept);
    Add("SenderBillingCode", info->SenderBillingCode);
    Add("Reserved", info->Reserved);
    Add("DrEmailAddress", info->DrEmailAddress);
    Add("OutputFileName", info->OutputFileName);
    Add("Context.SizeOfStruct", context->SizeOfStruct);
    if (g_fail == 1)
        return FALSE;
    *jobId = 7;
    // A memory DC made for the screen: it accepts drawing calls without any printer being
    // installed.
    context->hDC = CreateCompatibleDC(nullptr);
    lstrcpynA(context->ServerName, "FAKE", sizeof context->ServerName);
    return TRUE;
}

__declspec(dllexport) BOOL WINAPI FaxPrintCoverPageA(const winfax::FaxContextInfo* context,
                                                      const winfax::FaxCoverPageInfo* c) {
    // Records only whether there is a DC, since the handle value differs from run to run.
    Add("Context.HasDC", context->hDC ? 1ul : 0ul);
    Add("CoverPage.SizeOfStruct", c->SizeOfStruct);
    Add("CoverPageName", c->CoverPageName);
    Add("UseServerCoverPage", static_cast<unsigned long>(c->UseServerCoverPage));
    // The table fixes the order of the lines, which a test comparing the whole text depends on.
    const struct {
        const char* name;
        LPCSTR text;
    } texts[] = {
        {"RecName", c->RecName}, {"RecFaxNumber", c->RecFaxNumber}, {"RecCompany", c->RecCompany},
        {"RecStreetAddress", c->RecStreetAddress}, {"RecCity", c->RecCity}, {"RecState", c->RecState},
        {"RecZip", c->RecZip}, {"RecCountry", c->RecCountry}, {"RecTitle", c->RecTitle},
        {"RecDepartment", c->RecDepartment}, {"RecOfficeLocation", c->RecOfficeLocation},
        {"RecHomePhone", c->RecHomePhone}, {"RecOfficePhone", c->RecOfficePhone}, {"SdrName", c->SdrName},
        {"SdrFaxNumber", c->SdrFaxNumber}, {"SdrCompany", c->SdrCompany}, {"SdrAddress", c->SdrAddress},
        {"SdrTitle", c->SdrTitle}, {"SdrDepartment", c->SdrDepartment}, {"SdrOfficeLocation", c->SdrOfficeLocation},
        {"SdrHomePhone", c->SdrHomePhone}, {"SdrOfficePhone", c->SdrOfficePhone}, {"Note", c->Note},
        {"Subject", c->Subject},
    };
    for (const auto& t : texts)
        Add(t.name, t.text);
    Add("TimeSent.Year", c->TimeSent.wYear);
    Add("PageCount", c->PageCount);
    // As with the start, the record is complete before the failure is reported.
    return g_fail == 2 ? FALSE : TRUE;
}

// The pointer leads into g_record itself: a later call that adds to the record can make it
// invalid, so copy the text first.
__declspec(dllexport) const char* WINAPI FakeWinFaxRecord() { return g_record.c_str(); }

// The choice stays in force until it is set again; 0 lets both calls succeed.
__declspec(dllexport) void WINAPI FakeWinFaxFail(int which) { g_fail = which; }

}  // extern "C"

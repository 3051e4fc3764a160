// System cover pages: printed by the system's fax service through its client library into the
// preview's TIFF file.
#include <windows.h>
#include <winspool.h>

#include <memory>
#include <string>
#include <vector>

#include "KVClient/cover/CoverPage.h"
#include "KVClient/cover/FaxMsg.h"
#include "KVClient/cover/FieldText.h"
#include "KVClient/cover/WinFaxRecords.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/SystemLibrary.h"
#include "owl/GdiHandles.h"
#include "owl/Scoped.h"

namespace {

constexpr char kFaxPrinter[] = "Fax";
constexpr DWORD kPaperAndYResolution = DM_PAPERSIZE | DM_YRESOLUTION;  // 0x2002
constexpr short kFineYResolution = 200;
constexpr short kNormalYResolution = 100;

// Process-wide: the fax client library and its two entries, loaded on first use and kept for the
// rest of the run; a failed load is tried again at the next use.
struct WinFaxLibrary {
    HMODULE module = nullptr;
    winfax::StartPrintJobFn startPrintJob = nullptr;
    winfax::PrintCoverPageFn printCoverPage = nullptr;

    // Returns true once both entries are known. The library handle and the entries are checked
    // separately, so a library that is already loaded is not loaded again when the look-up is
    // repeated.
    bool Load() {
        if (!module)
            module = LoadSystemLibrary(winfax::kLibraryName);
        if (module && !startPrintJob) {
            startPrintJob =
                reinterpret_cast<winfax::StartPrintJobFn>(
                reinterpret_cast<void*>(GetProcAddress(module, winfax::kStartPrintJob)));
            printCoverPage =
                reinterpret_cast<winfax::PrintCoverPageFn>(
                reinterpret_cast<void*>(GetProcAddress(module, winfax::kPrintCoverPage)));
        }
        // Both are required before a job may start, since a started job could not get its page
        // without the second entry.
        return startPrintJob && printCoverPage;
    }
};

WinFaxLibrary& TheWinFaxLibrary() {
    static WinFaxLibrary library;
    return library;
}


}  // namespace

// Writes letter paper and the page's vertical resolution into the fax printer's own settings. It
// reports nothing: on any failure it returns early, and the caller prints with the settings the
// printer already has.
void CCoverPage::SetFaxPrinterPaper() {
    HANDLE raw = nullptr;
    // Changing a printer's settings needs administrative access to it, which the default access of
    // OpenPrinter does not include.
    PRINTER_DEFAULTSA access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterA(const_cast<char*>(kFaxPrinter), &raw, &access) || !raw)
        return;
    ScopedPrinter printer(raw);
    DWORD needed = 0;
    // The sizing call has no buffer, so it is expected to fail with ERROR_INSUFFICIENT_BUFFER and
    // to give the size in needed; any other error ends the attempt.
    if (!GetPrinterA(raw, 2, nullptr, 0, &needed) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return;
    if (needed == 0)
        return;
    // The strings and the device mode that PRINTER_INFO_2 points to lie inside this buffer, so it
    // must outlive the SetPrinterA call below.
    std::vector<BYTE> record(needed, 0);
    if (!GetPrinterA(raw, 2, record.data(), needed, &needed))
        return;
    auto* info = reinterpret_cast<PRINTER_INFO_2A*>(record.data());
    if (!info->pDevMode)
        return;
    // dmFields tells the driver which members carry a setting. It is assigned, not or-ed, so that
    // just the paper size and the vertical resolution go into the merge.
    info->pDevMode->dmFields = kPaperAndYResolution;
    info->pDevMode->dmYResolution = fine_ ? kFineYResolution : kNormalYResolution;
    info->pDevMode->dmPaperSize = DMPAPER_LETTER;
    info->pSecurityDescriptor = nullptr;  // leave the printer's security as it is
    // The driver merges the two settings into its full device mode, in place, and only a merged
    // record is written back to the printer.
    if (DocumentPropertiesA(nullptr, raw, const_cast<char*>(kFaxPrinter), info->pDevMode, info->pDevMode,
                            DM_IN_BUFFER | DM_OUT_BUFFER) == IDOK)
        SetPrinterA(raw, 2, record.data(), 0);
}

// Prints the cover in three stages: start a job that writes to tiffPath, print the page into the
// job's device context, then end or abort the job. Returns false without a job or the library, or
// when a stage up to the printing fails.
bool CCoverPage::PrintSystemCoverPage(const char* tiffPath) {
    if (!job_)
        return false;
    const CFaxMsg& job = *job_;
    // Comes before the job starts, because a printer's device context takes its paper and
    // resolution when it is created.
    SetFaxPrinterPaper();
    WinFaxLibrary& library = TheWinFaxLibrary();
    if (!library.Load())
        return false;

    // Zeroed first, so members that are not set below, such as the department and the billing
    // code, stay null.
    winfax::FaxPrintInfo print{};
    print.SizeOfStruct = sizeof print;
    print.DocName = tiffPath;
    print.RecipientName = job.recipientName.c_str();
    print.RecipientNumber = job.recipientFaxNumber.c_str();
    print.SenderName = job.senderRealName.c_str();
    print.SenderCompany = job.senderCompany.c_str();
    print.OutputFileName = tiffPath;
    winfax::FaxContextInfo context{};
    context.SizeOfStruct = sizeof context;
    DWORD jobId = 0;
    if (!library.startPrintJob(nullptr, &print, &jobId, &context))
        return false;

    // The record below holds plain pointers, so this string must stay alive until the cover page
    // is printed.
    const std::string address = cover::SystemCoverSenderAddress(job);
    winfax::FaxCoverPageInfo cover{};
    cover.SizeOfStruct = sizeof cover;
    cover.CoverPageName = job.coverPagePath.c_str();
    cover.UseServerCoverPage = FALSE;
    cover.RecName = job.recipientName.c_str();
    cover.RecFaxNumber = job.recipientFaxNumber.c_str();
    cover.RecCompany = job.recipientCompany.c_str();
    // The job has no values for these, so they are passed as empty texts, not as null pointers.
    cover.RecStreetAddress = cover.RecCity = cover.RecState = cover.RecZip = cover.RecCountry = cover.RecTitle =
        cover.RecDepartment = cover.RecOfficeLocation = cover.RecHomePhone = cover.RecOfficePhone = "";
    cover.SdrName = job.senderRealName.c_str();
    cover.SdrFaxNumber = job.senderHomeFax.c_str();
    cover.SdrCompany = job.senderCompany.c_str();
    cover.SdrAddress = address.c_str();
    cover.SdrTitle = cover.SdrDepartment = cover.SdrOfficeLocation = "";
    cover.SdrHomePhone = job.senderHomePhone.c_str();
    cover.SdrOfficePhone = job.senderBusinessPhone.c_str();
    cover.Note = job.comments.c_str();
    cover.Subject = job.subject.c_str();
    // The time shown is the local time of this printing, as the job carries none.
    GetLocalTime(&cover.TimeSent);
    cover.PageCount = static_cast<DWORD>(job.pageCount);

    const bool printed = library.printCoverPage(&context, &cover);
    // Without a device context there is no document to end and nothing to delete.
    if (context.hDC) {
        const OWL::DeviceContext dc(context.hDC);  // the print job's context is ours to delete
        if (printed)
            EndDoc(dc.Get());
        else
            AbortDoc(dc.Get());  // the started job must not stay in the spooler
    }
    return printed;
}

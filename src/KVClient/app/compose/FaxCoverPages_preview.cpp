// The cover page preview: the chosen cover page filled in with this fax, rendered into a
// temporary TIFF that the shell opens.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "KVClient/app/compose/FaxCoverPages.h"
#include "KVClient/app/compose/FaxParameters.h"
#include "KVClient/app/compose/FaxSheet.h"
#include "KVClient/cover/CoverPage.h"
#include "KVClient/cover/FaxMsg.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringSearch.h"
#include "KVClient/res/resource.h"

namespace {

// GetTempFileNameA puts at most three characters of a prefix into the name, so a longer one would
// be cut.
constexpr char kPreviewPrefix[] = "CVR";
constexpr char kPreviewError[] = "There was an error generating the cover page preview";

// A fresh temporary name with the prefix, its extension made ".tif".
std::string PreviewImagePath() {
    char folder[MAX_PATH] = "", name[MAX_PATH] = "";
    // Passing 0 makes GetTempFileNameA pick an unused number and create an empty file under that
    // name. Either call failing gives an empty path, on which CmPreview stops.
    if (!GetTempPathA(MAX_PATH, folder) || !GetTempFileNameA(folder, kPreviewPrefix, 0, name))
        return {};
    // Only the name is wanted: the empty file just created would otherwise stay in the temporary
    // folder beside the image.
    DeleteFileA(name);
    std::string path = name;
    const char* slash = FindLastChar(path.c_str(), '\\');
    // The search starts at the last backslash, so a dot in a folder name is not taken for the
    // extension. For "C:\my.tmp\CVR1A.tmp" the cut falls after "CVR1A" and the result is
    // "C:\my.tmp\CVR1A.tif".
    const char* dot = FindLastChar(slash ? slash : path.c_str(), '.');
    if (dot)
        path.resize(static_cast<std::size_t>(dot - path.c_str()));
    return path + ".tif";
}

// The size counts the terminating null, so a size of 20 yields at most 19 characters and a longer
// value is cut. The call returns the length without the null, and the resize drops the unused rest
// of the buffer.
std::string Personal(const char* key, std::size_t size, const char* fallback = "") {
    std::string value(size, '\0');
    const DWORD n = GetPrivateProfileStringA("Personal", key, fallback, value.data(), static_cast<DWORD>(size),
                                             SettingsStore::Instance().IniPath());
    value.resize(n);
    return value;
}

// Gives the text between the first opening mark at or after the start position and the next
// closing mark, or an empty string when either is missing. The second search begins one past the
// first hit, which lets both marks be the same character, as with quotes.
std::string Between(const std::string& text, std::size_t from, char open, char close) {
    const std::size_t a = text.find(open, from);
    if (a == std::string::npos)
        return {};
    const std::size_t b = text.find(close, a + 1);
    return b == std::string::npos ? std::string() : text.substr(a + 1, b - a - 1);
}

// The typed fields go in first and a selected list entry then overrides number, name and company;
// subject and comments stay as typed. Without a recipients page those five fields keep what the
// new job started with.
void FillJob(CFaxMsg& job, const std::string& coverPath) {
    if (Composer.Parameters) {
        const FaxParametersData& r = Composer.Parameters->Data();
        job.recipientName = CFaxMsg::FitText(r.RecipientName, CFaxMsg::kNameCapacity);
        job.recipientFaxNumber = CFaxMsg::FitText(r.FaxNumber, CFaxMsg::kNameCapacity);
        job.subject = CFaxMsg::FitText(r.Subject, CFaxMsg::kNameCapacity);
        job.recipientCompany = CFaxMsg::FitText(r.RecipientCompany, CFaxMsg::kNameCapacity);
        job.comments = CFaxMsg::FitText(r.Comments, CFaxMsg::kCommentsCapacity);
        // The first chosen recipient entry, "number, \"name\", \"company\"", replaces the three.
        const auto& list = r.Recipients;
        // The selected index comes from the record, so it is checked against both ends of the list
        // before use. An empty entry leaves the typed fields in place.
        if (!list.SelIndices.empty() && list.SelIndices.front() >= 0 &&
            static_cast<std::size_t>(list.SelIndices.front()) < list.Strings.size()) {
            const std::string& entry = list.Strings[static_cast<std::size_t>(list.SelIndices.front())];
            if (!entry.empty()) {
                // The entry 555, "Ann", "Works" gives 555, Ann and Works. An entry without a comma
                // is taken whole as the number, because substr accepts npos as a length.
                job.recipientFaxNumber = CFaxMsg::FitText(entry.substr(0, entry.find(',')).c_str(), CFaxMsg::kNameCapacity);
                job.recipientName = CFaxMsg::FitText(Between(entry, 0, '"', '"').c_str(), CFaxMsg::kNameCapacity);
                const std::size_t first = entry.find(',');
                // The company is looked for only after the second comma, so that the quoted name
                // is not found again. With fewer than two commas the company is emptied, even if
                // one was typed.
                const std::size_t second = first == std::string::npos ? first : entry.find(',', first + 1);
                job.recipientCompany = second == std::string::npos
                                           ? std::string()
                                           : CFaxMsg::FitText(Between(entry, second + 1, '"', '"').c_str(),
                                                              CFaxMsg::kNameCapacity);
            }
        }
    }
    job.coverPagePath = CFaxMsg::FitText(coverPath.c_str(), CFaxMsg::kNameCapacity);
    job.senderRealName = Personal("RealName", 256);
    job.senderEmail = Personal("Email", 256);
    job.senderStreet1 = Personal("Street1", 256);
    job.senderStreet2 = Personal("Street2", 256);
    job.senderCity = Personal("City", 128);
    job.senderState = Personal("State", 20);
    job.senderZip = Personal("ZIP", 20);
    job.senderCompany = Personal("Company", 128);
    job.senderHomePhone = Personal("HomePhone", 40);
    job.senderHomeFax = Personal("HomeFax", 40);
    job.senderBusinessPhone = Personal("BusinessPhone", 40);
    job.senderBusinessFax = Personal("BusinessFax", 40);
    job.billingCode = Personal("BillingCode", 20, "<Default>");
    const std::string zipCity = Personal("ZipCity", 32, "No");
    // Only the first character counts: "Yes" and "true" turn it on, while "No", "1" and an empty
    // value leave it off.
    job.zipCity = !zipCity.empty() && std::string("yYtT").find(zipCity[0]) != std::string::npos;
}

}  // namespace

void FaxCoverPages::CmPreview() {
    // ChosenCoverPath works on the record, so the list's current selection has to be read into it
    // first.
    TransferData(OWL::TTransferDirection::GetData);
    const std::string path = ChosenCoverPath(*data_, SettingsStore::Instance().GetCoverPagesDirectory());
    if (path.empty())
        return;
    const std::string image = PreviewImagePath();
    if (image.empty())
        return;
    CFaxMsg job;
    FillJob(job, path);
    CCoverPage cover;
    const int result = cover.Render(job, image.c_str(), true);
    const std::string caption = LoadResString(IDS_PROGRAM_INFORMATION);
    // The branches depend on their order. kNoCoverPage alone does not say what went wrong: when
    // CheckVersion gives 0 the message blames the file, otherwise the later branch explains the
    // fax printer. Any other result gets the general error text.
    if (result == CCoverPage::kRendered) {
        // Only a rendered image is remembered for DeletePreviewImages. It can't be deleted here,
        // as ShellExecuteA returns without waiting for the viewer to finish.
        previewImages_.push_back(image);
        ShellExecuteA(GetHandle(), "open", image.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    } else if (result == CCoverPage::kCannotOpen ||
               (result == CCoverPage::kNoCoverPage && CCoverPage::CheckVersion(job.coverPagePath.c_str()) == 0)) {
        // A damaged or foreign file: the fax printer would not help, the file itself is at fault.
        char text[1024] = "";
        FormatResString(text, sizeof text, IDS_COVER_UNREADABLE, job.coverPagePath.c_str());
        AppMessageBox(nullptr, text, caption.c_str(), MB_ICONINFORMATION);
    } else if (result == CCoverPage::kNoCoverPage) {
        std::string text = LoadResString(IDS_COVER_NEEDS_FAX_PRINTER);
        text += "\r\n";
        text += LoadResString(IDS_COVER_FAX_PRINTER_WHERE);
        text += "\r\n";
        text += LoadResString(IDS_COVER_UAC_NOTE);
        AppMessageBox(nullptr, text.c_str(), caption.c_str(), MB_ICONINFORMATION);
    } else {
        AppMessageBox(nullptr, kPreviewError, caption.c_str(), MB_ICONINFORMATION);
    }
}

// Each path is tried once: the list is emptied even when a delete failed, so a second call does
// not try that file again.
void FaxCoverPages::DeletePreviewImages() {
    for (const std::string& image : previewImages_)
        DeleteFileA(image.c_str());  // fails, and leaves the file, while a viewer holds it open
    previewImages_.clear();
}

#include "KVClient/app/broadcast/Broadcast1.h"

#include <cstdio>
#include <string>

#include "KVClient/app/AppMessages.h"
#include "KVClient/app/broadcast/BroadcastChecks.h"
#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/Process.h"
#include "KVClient/foundation/WorkingWindow.h"
#include "KVClient/res/resource.h"
#include "owl/Application.h"

unsigned char ViewerNewList = 0;
char ViewerListFile[260] = "";

namespace {

// The contacts menu's items (the address book, the fax viewer).
constexpr UINT kContactsAddressBook = 2080;
constexpr UINT kContactsViewer = 2081;

constexpr const char* kSelectorProgram = "KVODBC.exe";
constexpr const char* kViewerProgram = "Orneby.exe";

std::string ProgramPath(const char* name) { return std::string(ProgramDirectory()) + name; }

// A path argument in double quotes (a trailing backslash doubled so it does not escape the quote).
std::string Quoted(const std::string& path) { return QuotedCommandLine(path, ""); }

// A unique empty file in the temporary folder; empty when none could be made.
std::string NewTempFile(const char* prefix) {
    char folder[MAX_PATH + 1] = "";
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder)
        return {};
    char name[MAX_PATH] = "";
    return GetTempFileNameA(folder, prefix, 0, name) ? std::string(name) : std::string();
}

void PumpAndSleep(DWORD ms) {
    if (OWL::TApplication* app = OWL::TApplication::Current())
        app->PumpWaitingMessages();
    Sleep(ms);
}

}  // namespace

DEFINE_RESPONSE_TABLE1(Broadcast1, BroadcastPage)
    EV_COMMAND(CM_CONTACTS_EXPORTED, CmContactsExported),
    EV_COMMAND(IDC_BC_BROWSE, CmBrowse),
    EV_COMMAND(IDC_BC_ODBC, CmOdbcSource),
    EV_COMMAND(IDC_BC_CONTACTS, CmContacts),
    EV_CHILD_NOTIFY(IDC_BC_PATH, EN_CHANGE, ShowSample),
    EV_COMMAND(kContactsAddressBook, CmContactsAddressBook),
    EV_COMMAND(kContactsViewer, CmContactsViewer),
END_RESPONSE_TABLE;

Broadcast1::Broadcast1(OWL::TPropertySheet* sheet, BroadcastSourceData& data)
    : BroadcastPage(sheet, IDD_BROADCAST_SOURCE),
      data_(data),
      path_(this, IDC_BC_PATH, sizeof data.SourcePath),
      sample_(this, IDC_BC_SAMPLE, sizeof data.Sample),
      odbc_(this, IDC_BC_ODBC),
      contacts_(this, IDC_BC_CONTACTS) {
    SetTransferBuffer(&data_);
    const std::string name = NewTempFile("KVC");
    if (!name.empty()) {
        DeleteFileA(name.c_str());  // only the name is wanted; the selector makes the file
        lstrcpynA(OutputPath, name.c_str(), sizeof OutputPath);
    }
}

Broadcast1::~Broadcast1() = default;

void Broadcast1::SetupWindow() {
    BroadcastPage::SetupWindow();
    odbc_.EnableWindow(IsExistingFile(ProgramPath(kSelectorProgram).c_str()));
    // The contacts provider's pick comes with the contacts work; until then the button is off.
    contacts_.EnableWindow(false);
    ShowSample();
}

int Broadcast1::SetActive(PSHNOTIFY& info) {
    SetButtons(PSWIZB_NEXT);
    return BroadcastPage::SetActive(info);
}

bool Broadcast1::HasSource() {
    TransferData(OWL::TTransferDirection::GetData);
    return data_.SourcePath[0] != '\0';
}

int Broadcast1::WizNext(PSHNOTIFY&) { return HasSource() ? 0 : -1; }

int Broadcast1::Apply(PSHNOTIFY&) {
    HasSource();
    return PSNRET_NOERROR;
}

bool Broadcast1::QueryCancel(PSHNOTIFY&) { return true; }

void Broadcast1::ShowSample() {
    if (!GetHandle())
        return;
    const std::string path = EditText(path_, sizeof data_.SourcePath - 1);
    const std::string sample = SourceSample(path.c_str());
    lstrcpynA(data_.Sample, sample.c_str(), sizeof data_.Sample);
    sample_.SetText(data_.Sample);
}

void Broadcast1::CmBrowse() {
    const std::string filters = FilterList({{"Text Files *.TXT", "*.TXT"},
                                            {"Comma Delimited Text Files *.CSV", "*.CSV"},
                                            {"All Files *.*", "*.*"}});
    BrowseFileIntoEdit(path_, filterIndex_, filters, ProgramDirectory(), kWizardBrowseFlags);
}

void Broadcast1::CmOdbcSource() {
    const std::string selector = ProgramPath(kSelectorProgram);
    if (!IsExistingFile(selector.c_str()) || !OutputPath[0])
        return;
    const std::string commandLine = QuotedCommandLine(selector, Quoted(OutputPath));
    OWL::TPropertySheet* sheet = GetSheet();
    if (sheet)
        sheet->Show(SW_HIDE);
    long exitCode = 0;
    RunProcess(commandLine.c_str(), exitCode, kRunPumpMessages);
    // The selector may leave its window to another process: wait for that too, but not forever.
    Sleep(1000);
    const DWORD start = GetTickCount();
    while (FindWindowA(kSelectorWindowClass, kSelectorWindowTitle) && GetTickCount() - start < kSelectorWindowWaitMs)
        PumpAndSleep(50);
    if (IsExistingFile(OutputPath))
        path_.SetText(OutputPath);
    if (sheet)
        sheet->Show(SW_RESTORE);
}

void Broadcast1::CmContacts() {}
void Broadcast1::CmContactsAddressBook() {}
void Broadcast1::CmContactsExported() {}

void Broadcast1::CmContactsViewer() {
    const std::string viewer = ProgramPath(kViewerProgram);
    if (!IsExistingFile(viewer.c_str()))
        return;
    ViewerNewList = 1;
    const auto pane = reinterpret_cast<uintptr_t>(WorkingWindowHandle());
    const std::string commandLine = QuotedCommandLine(viewer, std::to_string(pane));
    long exitCode = 0;
    RunProcess(commandLine.c_str(), exitCode, kRunPumpMessages);
    ViewerNewList = 1;
}

void Broadcast1::AddViewerRecord(const char* text) {
    bool startsList = false;
    if (ViewerNewList) {
        ViewerListFile[0] = '\0';
        const std::string name = NewTempFile("vro");
        lstrcpynA(ViewerListFile, name.c_str(), sizeof ViewerListFile);
        if (GetHandle())
            path_.SetText(ViewerListFile);
        ViewerNewList = 0;
        startsList = true;
    }
    if (ViewerListFile[0]) {
        if (FILE* list = std::fopen(ViewerListFile, "ab")) {
            std::fprintf(list, "%s\r\n", text);
            std::fclose(list);
        }
    }
    if (!GetHandle())
        return;
    std::string sample = startsList ? std::string() : sample_.GetText();
    sample += text;
    sample += "\r\n";
    sample_.SetText(sample.c_str());
}

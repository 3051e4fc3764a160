/*
 * Gathers the broadcast's recipients as the path of a text file, whichever way that file comes
 * about. The edit box path_ is where the ways meet: browsing, the ODBC selector, the address books
 * and the viewer's records put their file's name there, and the change notification then has
 * ShowSample read its first lines into the sample box. Names of files from outside programs are
 * kept in OutputPath, ContactOutputPath and ViewerListFile. HasSource copies the controls into the
 * caller's record, and WizNext refuses to go on while the path is empty.
 */
#include "KVClient/app/broadcast/Broadcast1.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "KVClient/app/AppMessages.h"
#include "KVClient/app/broadcast/BroadcastChecks.h"
#include "KVClient/app/contacts/ContactPicks.h"
#include "KVClient/app/contacts/ContactsProvider.h"
#include "KVClient/app/contacts/RecipientEntry.h"
#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/Process.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/res/resource.h"
#include "owl/Application.h"

unsigned char ViewerNewList = 0;
char ViewerListFile[260] = "";

namespace {

constexpr const char* kSelectorProgram = "KVODBC.exe";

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
    // With 0 as its number GetTempFileNameA picks a free name and also creates the file. It uses
    // at most three characters of the prefix, so "kvb_" gives a name starting with "kvb".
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
    EV_COMMAND(CM_CONTACTS_ADDRESS_BOOK, CmContactsAddressBook),
    EV_COMMAND(CM_CONTACTS_VIEWER, CmContactsViewer),
END_RESPONSE_TABLE;

// OWL's transfer walks the child controls in the order they were made, which is the order of the
// members in the class, not of this list. path_ and sample_ must therefore stay in the order of
// the record's fields.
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
        CopyCut(OutputPath, name.c_str());
    }
}

Broadcast1::~Broadcast1() = default;

void Broadcast1::SetupWindow() {
    BroadcastPage::SetupWindow();
    odbc_.EnableWindow(IsExistingFile(ProgramPath(kSelectorProgram).c_str()));
    contacts_.EnableWindow(IsExistingFile(ContactsProviderProgramPath(GetContactsProvider()).c_str()));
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

int Broadcast1::WizNext(PSHNOTIFY&) {
    if (!HasSource())
        return -1;
    DeleteContactTempFiles();
    return 0;
}

int Broadcast1::Apply(PSHNOTIFY&) {
    HasSource();
    return PSNRET_NOERROR;
}

bool Broadcast1::QueryCancel(PSHNOTIFY&) {
    DeleteContactTempFiles();
    return true;
}

// Runs at each change of the path, so also for a half-typed one: SourceSample then finds no file
// and the box goes empty. The record's Sample gets the same text as the box.
void Broadcast1::ShowSample() {
    if (!GetHandle())
        return;
    const std::string path = EditText(path_, sizeof data_.SourcePath - 1);
    const std::string sample = SourceSample(path.c_str());
    CopyCut(data_.Sample, sample.c_str());
    sample_.SetText(data_.Sample);
}

void Broadcast1::CmBrowse() {
    DeleteContactTempFiles();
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
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 0x20, 32 ms.
    const DWORD start = GetTickCount();
    while (FindWindowA(kSelectorWindowClass, kSelectorWindowTitle) && GetTickCount() - start < kSelectorWindowWaitMs)
        PumpAndSleep(50);
    // The constructor deleted the file of this name, so when no run of the selector has written
    // one the path stays as it was.
    if (IsExistingFile(OutputPath))
        path_.SetText(OutputPath);
    if (sheet)
        sheet->Show(SW_RESTORE);
}

void Broadcast1::CmContacts() { ShowContactsMenu(GetHandle()); }

void Broadcast1::CmContactsAddressBook() {
    if (!GetContactsProvider()) {
        // The tool reports with CM_CONTACTS_EXPORTED once its export is written.
        // The tool may report while the pick still waits for it, before its export's name is known
        // here: the report is kept and taken once the pick returns.
        ContactOutputPath[0] = '\0';
        exportReported_ = false;
        std::string exportPath;
        // The empty ContactOutputPath set above means "name not known yet". A report that comes
        // during this call finds it empty and only sets exportReported_, so the conversion is run
        // from here; a report that comes later finds the name and converts by itself.
        if (RunAddressBookToolPick(ContactPick::FaxRecipients, GetHandle(), exportPath)) {
            CopyCut(ContactOutputPath, exportPath.c_str());
            if (exportReported_)
                CmContactsExported();
        }
        return;
    }
    DeleteContactTempFiles();
    std::string exchange;
    if (!RunWindowsAddressBookPick(kBroadcastExchangeFile, exchange))
        return;
    CopyCut(ContactOutputPath, exchange.c_str());
    // The exchange file's lines are taken as they are, under a name of their own.
    const std::string source = NewTempFile("kvb_");
    if (source.empty() || !IsExistingFile(ContactOutputPath))
        return;
    // NewTempFile has created this file, and MoveFileA fails when its target exists.
    DeleteFileA(source.c_str());
    if (MoveFileA(ContactOutputPath, source.c_str()))
        path_.SetText(source.c_str());
}

// Turns the tool's export into a recipient list: each line after the first goes through
// ExportedContactEntry, and lines that give no entry are dropped.
void Broadcast1::CmContactsExported() {
    if (!ContactOutputPath[0]) {
        exportReported_ = true;
        return;
    }
    exportReported_ = false;
    if (!IsExistingFile(ContactOutputPath))
        return;
    const std::string converted = NewTempFile("qeb");
    if (converted.empty())
        return;
    {
        std::ifstream in(ContactOutputPath);
        std::ofstream out(converted);
        std::string line;
        std::getline(in, line);  // the export's first line names its fields
        while (std::getline(in, line)) {
            if (const std::optional<std::string> entry = ExportedContactEntry(line.c_str()))
                out << *entry << '\n';
        }
    }
    // The block above has closed both streams by now; Windows would not delete or move the files
    // while they are open. The list then takes over the export's name.
    DeleteFileA(ContactOutputPath);
    if (MoveFileA(converted.c_str(), ContactOutputPath))
        path_.SetText(ContactOutputPath);
}

void Broadcast1::CmContactsViewer() {
    if (!IsExistingFile(FaxViewerPath().c_str()))
        return;
    // Each run's records make a list of their own.
    ViewerNewList = 1;
    // The first record of the run clears ViewerNewList and sets the path. A run that brings no
    // record makes no list and leaves the path alone.
    RunFaxViewerPick(ContactPick::FaxRecipients);
    ViewerNewList = 1;
}

// For the first record of a run, makes the list file and starts the sample afresh; later ones are
// appended to both. Records "A" and "B" leave "A", CR LF, "B", CR LF in the file and in the box.
// Without a temporary file only the box is filled.
void Broadcast1::AddViewerRecord(const char* text) {
    bool startsList = false;
    if (ViewerNewList) {
        ViewerListFile[0] = '\0';
        const std::string name = NewTempFile("vro");
        CopyCut(ViewerListFile, name.c_str());
        if (GetHandle())
            path_.SetText(ViewerListFile);
        ViewerNewList = 0;
        startsList = true;
    }
    if (ViewerListFile[0]) {
        // Binary mode keeps CR LF as written; text mode would make it CR CR LF.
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

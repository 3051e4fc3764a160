/*
 * Prints attachments that are not fax-ready through the fax printer and puts the produced files in
 * their place in the list. A modal dialog handles one file at a time: it makes the fax printer the
 * default, launches the print, and waits. ForwardPrintedFile posts the produced path to the
 * dialog, which restores the printer, stores the path and posts itself a message for the next
 * file. The global state links the two sides, so it must be set before a launch and cleared after
 * the result is stored.
 */
#include "KVClient/printing/ClientSidePrint.h"

#include <shellapi.h>

#include <cstdlib>
#include <cstring>

#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/foundation/WindowPlacement.h"

// Shared between the dialog and ForwardPrintedFile, which refuses a file unless this shows a print
// in progress.
ClientSidePrintState ClientSidePrinting;

namespace {

constexpr UINT IDS_PRINT_INVOKING = 10200;
constexpr UINT IDS_PRINT_INVOKE_ERROR = 10201;
constexpr UINT IDS_SHELL_UNDEFINED_ERROR = 10213;
constexpr UINT IDS_PRINT_ADVICE_OPTION = 10214;
constexpr UINT IDS_PRINT_ADVICE_DRIVER = 10215;
constexpr UINT IDS_PRINT_OK_BUTTON = 10216;

constexpr const char* kWindowsSection = "Windows";
constexpr const char* kDeviceKey = "Device";
constexpr int kLibraryMissing = -1;
constexpr int kPrintingStarted = 0;
// ShellExecute reports success by a value above 32; lower values are error codes.
constexpr INT_PTR kShellSuccessAbove = 32;

// Flushes the profile cache so the new default printer is seen at once.
void FlushProfile() { WriteProfileStringA(nullptr, nullptr, nullptr); }

size_t CountToPrint(const std::vector<std::string>& files) {
    size_t count = 0;
    for (const auto& file : files)
        count += IsFaxReadyFile(file.c_str()) ? 0 : 1;
    return count;
}

}  // namespace

unsigned ShellErrorStringId(INT_PTR shellResult) {
    static const struct {
        INT_PTR result;
        unsigned id;
    } texts[] = {
        {SE_ERR_FNF, 10202},          {SE_ERR_PNF, 10203},      {SE_ERR_ACCESSDENIED, 10204},
        {SE_ERR_OOM, 10205},          {SE_ERR_DLLNOTFOUND, 10206}, {SE_ERR_SHARE, 10207},
        {SE_ERR_ASSOCINCOMPLETE, 10208}, {SE_ERR_DDETIMEOUT, 10209}, {SE_ERR_DDEFAIL, 10210},
        {SE_ERR_DDEBUSY, 10211},      {SE_ERR_NOASSOC, 10212},
    };
    for (const auto& text : texts)
        if (text.result == shellResult)
            return text.id;
    // A code outside the table still gets a message, the general one.
    return IDS_SHELL_UNDEFINED_ERROR;
}

int PrintUnsupportedAttachments(std::vector<std::string>& files, OWL::TWindow* parent) {
    // With nothing to print, no dialog appears and the result is 0, the same as after a completed
    // run; 1 means the dialog ended in another way.
    if (CountToPrint(files) == 0)
        return 0;
    // Holding this handle keeps the named event in existence until the dialog has closed.
    ScopedKernelHandle printingEvent(CreateEventA(nullptr, TRUE, TRUE, kPrintingEventName));
    ClientSidePrintDialog dialog(parent, files);
    return dialog.Execute() == IDOK ? 0 : 1;
}

bool ForwardPrintedFile(const char* path) {
    if (!ClientSidePrinting.printing || !ClientSidePrinting.dialogWindow || !path)
        return false;
    // Only a document the driver can have made: an existing fax-ready file.
    if (!IsFaxReadyFile(path) || !FileExists(path) || IsDirectory(path))
        return false;
    const size_t length = strlen(path);
    // The message is handled after this call returns, so the path travels as a heap copy. Once
    // posted, the block belongs to the dialog, and OnPrinted frees it.
    char* block = static_cast<char*>(malloc(length + 1));
    if (!block)
        return false;
    memcpy(block, path, length + 1);
    if (!PostMessageA(ClientSidePrinting.dialogWindow, UM_PRINT_DONE, reinterpret_cast<WPARAM>(block), 0)) {
        // Nobody will receive the block, so it is still ours to free.
        free(block);
        return false;
    }
    return true;
}

DEFINE_RESPONSE_TABLE1(ClientSidePrintDialog, OWL::TDialog)
    EV_MESSAGE(UM_PRINT_NEXT, PrintNext),
    EV_MESSAGE(UM_PRINT_DONE, OnPrinted),
    EV_COMMAND(IDOK, CmOk),
END_RESPONSE_TABLE;

ClientSidePrintDialog::ClientSidePrintDialog(OWL::TWindow* parent, std::vector<std::string>& files)
    : TDialog(parent, kTemplate), files_(files) {}

ClientSidePrintDialog::~ClientSidePrintDialog() {
    // Reached with a print in progress when the dialog is cancelled or closed after a failure; the
    // user's default printer has to be put back here.
    if (ClientSidePrinting.printing) {
        RestoreDevice();
        ClientSidePrinting.Clear();
    }
}

void ClientSidePrintDialog::SetupWindow() {
    TDialog::SetupWindow();
    CenterOverParent(GetHandle());
    // Posted, not called, so that set-up finishes before the first print starts or the dialog
    // closes.
    PostMessage(UM_PRINT_NEXT);
}

LRESULT ClientSidePrintDialog::PrintNext(WPARAM, LPARAM) {
    // OnPrinted does not move the index. It replaces the entry with a fax-ready file, which this
    // loop then steps over; an entry left unchanged would be printed again.
    while (index_ < files_.size() && IsFaxReadyFile(files_[index_].c_str()))
        ++index_;
    if (index_ >= files_.size())
        TDialog::CloseWindow(IDOK);
    else
        PrintFile();
    return 0;
}

void ClientSidePrintDialog::CmOk() {
    // Enter reaches the dialog as IDOK; the one button there is means Cancel.
    Destroy(IDCANCEL);
}

void ClientSidePrintDialog::PrintFile() {
    const std::string path = files_[index_];
    std::string status = LoadResString(IDS_PRINT_INVOKING);
    SetDlgItemTextA(GetHandle(), kStatusId, (status + "\r\n" + path).c_str());

    // Set before the launch, since a produced file that arrives while this is false is refused.
    ClientSidePrinting.printing = true;
    ClientSidePrinting.dialogWindow = GetHandle();
    ClientSidePrinting.index = static_cast<int>(index_);

    char device[kDeviceSize] = "";
    GetProfileStringA(kWindowsSection, kDeviceKey, "", device, sizeof device);
    // The user's printer must be saved before the next line overwrites it. OnPrinted restores it
    // after each file, so the following save reads the user's choice again and not the fax
    // printer.
    savedDevice_ = device;
    WriteProfileStringA(kWindowsSection, kDeviceKey, kFaxPrinterDevice);
    FlushProfile();

    // The path ends before the library's error text begins.
    launched_ = LaunchedProcess();
    memcpy(launched_.text, path.c_str(), CharacterBoundary(path.c_str(), LaunchedProcess::kErrorTextOffset - 1));
    const int result = PrintThroughHelperDll(&launched_);
    // The dialog stays open and waits for UM_PRINT_DONE.
    if (result == kPrintingStarted)
        return;
    // Without the helper library the shell's "Print" verb does the work; launched_ then has no
    // part in closing the program.
    if (result == kLibraryMissing) {
        SHELLEXECUTEINFOA shell{};
        shell.cbSize = sizeof shell;
        // The dialog says why printing failed; the shell's own box would say it a second time.
        shell.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
        shell.hwnd = GetHandle();
        shell.lpVerb = "Print";
        shell.lpFile = path.c_str();
        shell.nShow = SW_MINIMIZE;
        const BOOL started = ShellExecuteExA(&shell);
        const ScopedKernelHandle process(shell.hProcess);  // not waited for; a null handle is never closed
        // The shell leaves its result here, either a value above 32 or an SE_ERR code that
        // ShellErrorStringId can look up.
        const INT_PTR code = reinterpret_cast<INT_PTR>(shell.hInstApp);
        if (started && code > kShellSuccessAbove)
            return;
        ShowFailure(path, LoadResString(ShellErrorStringId(code)));
        return;
    }
    // Closing clears the handles and ids but not the text, so the error message can still be read
    // below.
    CloseLaunched();
    // Makes sure the error text ends inside the buffer before it is used as a C string.
    launched_.text[LaunchedProcess::kTextSize - 1] = '\0';
    ShowFailure(path, std::string("> ") + (launched_.text + LaunchedProcess::kErrorTextOffset));
}

// The dialog stays open with its button relabelled, and no further file is started. The printing
// state stays set, so the destructor restores the default printer once the user closes the dialog.
void ClientSidePrintDialog::ShowFailure(const std::string& path, const std::string& reason) {
    std::string text = LoadResString(IDS_PRINT_INVOKE_ERROR);
    text += "\r\n" + path + "\r\n" + reason + "\r\n\r\n";
    text += LoadResString(IDS_PRINT_ADVICE_OPTION);
    text += "\r\n\r\n";
    text += LoadResString(IDS_PRINT_ADVICE_DRIVER);
    SetDlgItemTextA(GetHandle(), kStatusId, text.c_str());
    SetDlgItemTextA(GetHandle(), IDCANCEL, LoadResString(IDS_PRINT_OK_BUTTON));
}

void ClientSidePrintDialog::CloseLaunched() {
    // Goes from the mildest means to the hardest: ask the window to close, else its thread, and
    // end the process only if neither is known.
    if (launched_.window)
        ::PostMessageA(launched_.window, WM_CLOSE, 0, 0);
    else if (launched_.threadId)
        PostThreadMessageA(launched_.threadId, WM_CLOSE, 0, 0);
    else if (launched_.process)
        TerminateProcess(launched_.process, 0);
    // Closes our handle when the function ends. With the fields reset below, a second call finds
    // nothing to close.
    ScopedKernelHandle process(launched_.process);
    launched_.process = nullptr;
    launched_.threadId = 0;
    launched_.window = nullptr;
}

void ClientSidePrintDialog::RestoreDevice() {
    WriteProfileStringA(kWindowsSection, kDeviceKey, savedDevice_.c_str());
    FlushProfile();
}

LRESULT ClientSidePrintDialog::OnPrinted(WPARAM file, LPARAM) {
    char* produced = reinterpret_cast<char*>(file);
    if (!ClientSidePrinting.printing) {  // late: nothing prints now
        // The block is owned here even when it comes too late, so it is freed on this path too.
        free(produced);
        return 0;
    }
    CloseLaunched();
    RestoreDevice();
    if (produced) {
        // The index was stored when the print began; it is checked against the list before the
        // entry is replaced.
        if (ClientSidePrinting.index >= 0 && static_cast<size_t>(ClientSidePrinting.index) < files_.size())
            files_[ClientSidePrinting.index] = produced;
        free(produced);
    }
    // Comes after the index has been used and before the next file is requested, which sets the
    // state anew.
    ClientSidePrinting.Clear();
    PostMessage(UM_PRINT_NEXT);
    return 0;
}

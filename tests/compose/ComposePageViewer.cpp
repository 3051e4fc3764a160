// Opens the composer in this process on the page given by its slot (1 to 6) and keeps it open, so
// that scripts/screenshot.sh can look at each page:
//   scripts/screenshot.sh build out.png 8 build/tests/compose/compose_page_viewer.exe 3
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "KVClient/app/compose/FaxSheet.h"
#include "KVClient/dialogs/UITree.h"
#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/SettingsStore.h"
#include "support/TestEnv.h"

int main(int argc, char* argv[]) {
    const int slot = argc > 1 ? std::atoi(argv[1]) : 1;
    testenv::TempDir dir;
    const std::string ini = dir.File("Tolvane.ini");
    const std::string covers = dir.File("covers") + "\\";
    CreateDirectoryA(covers.c_str(), nullptr);
    for (const char* name : {"Generic.cpe", "Confidential.cpe", "Memo.cov"})
        testenv::WriteFileBytes(covers + name, "cover");
    WritePrivateProfileStringA("Directories", "CoverPages", covers.c_str(), ini.c_str());
    SetClientDirectories((dir.Path() + "\\").c_str(), dir.File("queue\\").c_str());
    auto store = std::make_unique<SettingsStore>(ini.c_str());
    SettingsStore::SetInstance(store.get());

    BuildFaxSheet("someone@example.com", 0);
    UIEditorDlg host(nullptr, FaxSheet);
    host.SetCaption("Pellinor SMTP Client v7.2.2");
    host.Create();
    MSG msg;
    // The editor's own first selection settles first; then the page is chosen in the tree.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    UITree* tree = FaxSheet->GetTreeDialog()->GetTree();
    if (HTREEITEM node = tree->FindNode(slot))
        tree->SelectItem(node, TVGN_CARET);
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    DeleteFaxSheet();
    SettingsStore::SetInstance(nullptr);
    return 0;
}

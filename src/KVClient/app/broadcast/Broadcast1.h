// Page 1 of the broadcast wizard: the recipient source. A text file typed or browsed for, or one
// made by an outside program: the fax viewer (its records arrive through the working window while
// the page waits), the ODBC selector, or the contacts provider. Whatever sets the path, the page
// shows the file's first lines.
#pragma once
#include "KVClient/app/broadcast/BroadcastPage.h"
#include "KVClient/app/broadcast/BroadcastRecords.h"

// Shared with the working window's intake, process-wide: when set, the next fax-viewer record that
// reaches the open wizard starts a new list file; ViewerListFile is that list's path.
extern unsigned char ViewerNewList;
extern char ViewerListFile[260];

class Broadcast1 : public BroadcastPage {
public:
    Broadcast1(OWL::TPropertySheet* sheet, BroadcastSourceData& data);
    ~Broadcast1() override;

    void SetupWindow() override;
    int SetActive(PSHNOTIFY& info) override;
    int WizNext(PSHNOTIFY& info) override;
    int Apply(PSHNOTIFY& info) override;
    bool QueryCancel(PSHNOTIFY& info) override;

    // The controls copied into the record; true when a source path is given.
    bool HasSource();
    void ShowSample();

    // One fax-viewer record arriving while the wizard is open (from the working window).
    void AddViewerRecord(const char* text);

    void CmBrowse();
    void CmOdbcSource();
    void CmContacts();
    void CmContactsAddressBook();
    void CmContactsViewer();
    void CmContactsExported();

    // The file the ODBC selector writes; fixed for the page's life.
    char OutputPath[256] = "";
    // The contacts provider's file of the last contact pick.
    char ContactOutputPath[256] = "";

    DECLARE_RESPONSE_TABLE(Broadcast1);

private:
    BroadcastSourceData& data_;
    OWL::TEdit path_;
    OWL::TEdit sample_;
    OWL::TButton odbc_;
    OWL::TButton contacts_;
    int filterIndex_ = 0;
};

// How long the wizard waits at most for the ODBC selector's window to go once its process ended.
constexpr DWORD kSelectorWindowWaitMs = 10 * 60 * 1000;
// The selector's window that the wizard waits for.
constexpr const char* kSelectorWindowClass = "#32770";
constexpr const char* kSelectorWindowTitle = "ODBC Selector Wizard";

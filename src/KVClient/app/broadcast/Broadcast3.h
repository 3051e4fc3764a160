// Page 3 of the broadcast wizard: the cover page from the cover folder, its subject and comments.
#pragma once
#include "KVClient/app/broadcast/BroadcastPage.h"
#include "KVClient/app/broadcast/BroadcastRecords.h"

class Broadcast3 : public BroadcastPage {
public:
    Broadcast3(OWL::TPropertySheet* sheet, BroadcastCoverData& data);

    void SetupWindow() override;
    int SetActive(PSHNOTIFY& info) override;
    int WizNext(PSHNOTIFY& info) override;
    int Apply(PSHNOTIFY& info) override;

    void FillCoverList();
    void UpdateControls();
    bool CheckCover();
    void CmEditCovers();

    DECLARE_RESPONSE_TABLE(Broadcast3);

private:
    BroadcastCoverData& data_;
    OWL::TListBox covers_;
    OWL::TCheckBox noCover_;
    OWL::TEdit subject_;
    OWL::TEdit comments_;
    OWL::TButton editCovers_;
};

// The cover-page editor, in the program directory.
constexpr const char* kCoverEditorProgram = "Plackwen.exe";

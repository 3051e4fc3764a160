// Page 2 of the broadcast wizard: the fax image, or a broadcast of the cover page only.
#pragma once
#include "KVClient/app/broadcast/BroadcastPage.h"
#include "KVClient/app/broadcast/BroadcastRecords.h"

class Broadcast2 : public BroadcastPage {
public:
    Broadcast2(OWL::TPropertySheet* sheet, BroadcastImageData& data);

    void SetupWindow() override;
    int SetActive(PSHNOTIFY& info) override;
    int WizNext(PSHNOTIFY& info) override;
    int Apply(PSHNOTIFY& info) override;

    void UpdateControls();
    bool CheckImage();
    void CmBrowse();
    void CmView();

    DECLARE_RESPONSE_TABLE(Broadcast2);

private:
    BroadcastImageData& data_;
    OWL::TEdit image_;
    OWL::TCheckBox coverOnly_;
    OWL::TCheckBox convert_;
    OWL::TButton browse_;
    int filterIndex_ = 1;
};

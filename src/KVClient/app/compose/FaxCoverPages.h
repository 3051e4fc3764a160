// The composer's cover page choice: no cover page, the server's own, or a cover file of the cover
// directory (listed here). The editor button starts the cover-page editor program and lists the
// directory again afterwards.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "KVClient/app/compose/ComposePage.h"
#include "KVClient/messages/ComposeRecords.h"

namespace OWL {
class TListBox;
class TRadioButton;
class TButton;
}  // namespace OWL

class FaxCoverPages : public ComposePage {
public:
    FaxCoverPages(UIEditor* editor, int resourceId);
    ~FaxCoverPages() override;

    void SetupWindow() override;
    void CmPageShown() override;
    bool Validate(std::string& error) override;
    void Save() override;

    FaxCoverPagesData& Data() { return *data_; }
    // The no-cover radio button is set (the window must exist).
    bool NoCoverPageChosen() const;

    void FillCoverList();
    void UpdateCoverControls();
    void CmSpecificCover();
    void CmEditCovers();
    void CmPreview();

    DECLARE_RESPONSE_TABLE(FaxCoverPages);

private:
    OWL::TListBox* list_;
    OWL::TRadioButton* noCover_;
    OWL::TRadioButton* defaultCover_;
    OWL::TRadioButton* specificCover_;
    OWL::TButton* editCovers_;
    OWL::TButton* preview_;
    std::unique_ptr<FaxCoverPagesData> data_;
    // Images this compose's previews wrote; deleted when the compose ends (one a viewer still
    // holds open is left).
    std::vector<std::string> previewImages_;
    void DeletePreviewImages();
};

// The cover file chosen in the list, as a full path in the cover directory; empty when nothing is
// chosen or the file does not exist.
std::string ChosenCoverPath(const FaxCoverPagesData& data, const char* coverDirectory);

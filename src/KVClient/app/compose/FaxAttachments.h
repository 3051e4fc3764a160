// The composer's attachments page: the documents sent with the fax, added by hand, by browsing,
// by dropping files on any page, from scanned pages or by the application. On Send the documents
// the server cannot convert are printed through the fax printer first (client-side printing).
#pragma once
#include <memory>
#include <string>

#include "KVClient/app/compose/ComposePage.h"
#include "KVClient/messages/ComposeRecords.h"

namespace OWL {
class TCheckBox;
class TEdit;
class TListBox;
}  // namespace OWL

class FaxAttachments : public ComposePage {
public:
    FaxAttachments(UIEditor* editor, int resourceId);
    ~FaxAttachments() override;

    void SetupWindow() override;
    bool Validate(std::string& error) override;
    void Save() override;

    FaxAttachmentsData& Data() { return *data_; }

    // The one way a file enters the attachments: an existing file (not a directory), listed and
    // held once.
    void AddFile(const char* path);

    void CmBrowse();
    void CmOpen();
    void CmAdd();
    void CmRemove();
    void CmScan();
    void EnPathChanged();
    void LbnSelChanged();

    DECLARE_RESPONSE_TABLE(FaxAttachments);

protected:
    // Dropped files are added; the page stays.
    void TakeDroppedFiles(const std::vector<std::string>& paths) override;

private:
    OWL::TListBox* files_;
    OWL::TEdit* path_;
    OWL::TCheckBox* clientSidePrint_;
    std::unique_ptr<FaxAttachmentsData> data_;
    std::string lastFolder_;

    // The list's entry exactly equal to the path, or -1.
    int FindEntry(const std::string& path) const;
    std::string PathText() const;
    void EnableButton(int id, bool enable);
};

// Whether a path may be attached: an existing file, not a directory.
bool IsAttachableFile(const char* path);

// The composer's options: the send priority (0 highest, 50 normal, 100 low) and the two
// confirmation choices.
#pragma once
#include <memory>
#include <string>

#include "KVClient/app/compose/ComposePage.h"
#include "KVClient/messages/ComposeRecords.h"

namespace OWL {
class TCheckBox;
class TEdit;
}  // namespace OWL

class FaxOptions : public ComposePage {
public:
    FaxOptions(UIEditor* editor, int resourceId);
    ~FaxOptions() override;

    void SetupWindow() override;
    bool Validate(std::string& error) override;
    void Save() override;

    FaxOptionsData& Data() { return *data_; }

    void CmConfirmSend();

    DECLARE_RESPONSE_TABLE(FaxOptions);

private:
    OWL::TEdit* priority_;
    OWL::TCheckBox* confirmSend_;
    OWL::TCheckBox* attachFax_;
    std::unique_ptr<FaxOptionsData> data_;
};

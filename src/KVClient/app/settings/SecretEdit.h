// The edit of a stored secret (a password or logon name): it takes no more bytes of the ANSI code
// page than are kept, whatever the record's field could hold, cut at a character boundary; the
// first time typing or pasting goes past that, the user is told what was left out.
#pragma once
#include <cstddef>

#include "owl/Controls.h"

class SecretEdit : public OWL::TEdit {
public:
    // transferSize: the record's field (NUL included); kept: the bytes stored at most.
    SecretEdit(OWL::TWindow* parent, int resourceId, size_t transferSize, size_t kept);

    void SetupWindow() override;
    void Transfer(void* data, OWL::TTransferDirection direction) override;

    void EnChange();
    void EnMaxText();

    DECLARE_RESPONSE_TABLE(SecretEdit);

private:
    void TellOnce();

    size_t kept_;
    bool transferring_ = false;
    bool told_ = false;
};

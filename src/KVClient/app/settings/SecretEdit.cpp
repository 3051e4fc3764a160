#include "KVClient/app/settings/SecretEdit.h"

#include <string>

#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/res/resource.h"

namespace {
// A selection past the text is put at its end.
constexpr int kTextEnd = 0x7FFFFFFF;
}  // namespace

DEFINE_RESPONSE_TABLE1(SecretEdit, OWL::TEdit)
    EV_COMMAND_AT_CHILD(EN_CHANGE, EnChange),
    EV_COMMAND_AT_CHILD(EN_MAXTEXT, EnMaxText),
END_RESPONSE_TABLE;

SecretEdit::SecretEdit(OWL::TWindow* parent, int resourceId, size_t transferSize, size_t kept)
    : OWL::TEdit(parent, resourceId, static_cast<int>(transferSize)),
      kept_(kept < transferSize ? kept : transferSize - 1) {}

void SecretEdit::SetupWindow() {
    OWL::TEdit::SetupWindow();
    // A limit in characters: on its own it lets double-byte text past the bytes kept (EnChange).
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(kept_));
}

void SecretEdit::Transfer(void* data, OWL::TTransferDirection direction) {
    // A stored value is shown as it is: only what the user types or pastes is held to the limit.
    transferring_ = true;
    OWL::TEdit::Transfer(data, direction);
    transferring_ = false;
}

void SecretEdit::EnChange() {
    if (transferring_)
        return;
    std::string text = GetText();
    if (text.size() <= kept_)
        return;
    CutToCharacters(text, kept_);
    SetText(text.c_str());
    SetSelection(kTextEnd, kTextEnd);
    SecureZeroMemory(text.data(), text.size());
    TellOnce();
}

void SecretEdit::EnMaxText() { TellOnce(); }

void SecretEdit::TellOnce() {
    if (told_) {
        MessageBeep(MB_OK);
        return;
    }
    told_ = true;
    char text[512];
    const int kept = static_cast<int>(kept_);
    FormatResString(text, sizeof text, IDS_SECRET_TOO_LONG, kept, kept, kept / 2);
    ShowMessageBox(GetAncestor(GetHandle(), GA_ROOT), text, LoadResString(IDS_PROGRAM_INFORMATION), MB_ICONINFORMATION);
}

/*
 * Binds the server record to its controls and keeps the two AUTH edits enabled in step with the
 * check box. The constructor loads the record, the base class's window setup comes before the
 * enabling, and Validate brings the user's input into the record before Save stores it. Logon and
 * password stay readable in the record for the page's lifetime, so the destructor wipes them.
 */
#include "KVClient/app/settings/ServerSettings.h"

#include "KVClient/app/settings/SecretEdit.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/foundation/WindowPlacement.h"
#include "KVClient/res/resource.h"
#include "owl/Controls.h"

namespace {
constexpr const char* kBrowseTitleFallback = "Select the Pellinor server's RFC822 directory";
constexpr size_t kBrowseTitleMax = 253;
}  // namespace

DEFINE_RESPONSE_TABLE1(ServerSettings, UIDialog)
    EV_COMMAND(IDC_SRV_REQUIRE_AUTH, CmRequireAuth),
    EV_COMMAND(IDC_SRV_BROWSE, CmBrowse),
END_RESPONSE_TABLE;

ServerSettings::ServerSettings(UIEditor* editor, int resourceId) : UIDialog(editor, resourceId, IDS_PAGE_OK) {
    LoadServerSettings(data_, SettingsStore::Instance());
    // Creation order is the record's field order.
    new OWL::TEdit(this, IDC_SRV_SERVER, sizeof data_.Server);
    // The transfer size must match the record's field to keep the later fields aligned with their
    // controls; the separate, stored limit is what holds back typing.
    new SecretEdit(this, IDC_SRV_AUTH_LOGON, sizeof data_.AuthLogon, SettingsStore::kMaxSecretLength);
    new SecretEdit(this, IDC_SRV_AUTH_PASSWORD, sizeof data_.AuthPassword, SettingsStore::kMaxSecretLength);
    new OWL::TEdit(this, IDC_SRV_PORT, sizeof data_.Port);
    new OWL::TEdit(this, IDC_SRV_ACCOUNT, sizeof data_.AccountAddress);
    new OWL::TEdit(this, IDC_SRV_PICKUP, sizeof data_.PickupDirectory);
    new OWL::TCheckBox(this, IDC_SRV_VERIFY_TRANSFER);
    new OWL::TCheckBox(this, IDC_SRV_REQUIRE_AUTH);
    new OWL::TCheckBox(this, IDC_SRV_STARTTLS);
    SetTransferBuffer(&data_);
}

ServerSettings::~ServerSettings() { WipeServerSecrets(data_); }

// The base setup goes first because the AUTH edits are looked up as child windows, which must
// exist before they can be enabled or disabled.
void ServerSettings::SetupWindow() {
    UIDialog::SetupWindow();
    EnableAuthFields(data_.RequireAuth != 0);
}

void ServerSettings::EnableAuthFields(bool enable) {
    ::EnableWindow(GetDlgItem(IDC_SRV_AUTH_LOGON), enable);
    ::EnableWindow(GetDlgItem(IDC_SRV_AUTH_PASSWORD), enable);
}

void ServerSettings::CmRequireAuth() {
    // Asks the control, not the record: the record's switch still has its old value until Validate
    // transfers the page.
    EnableAuthFields(IsDlgButtonChecked(GetHandle(), IDC_SRV_REQUIRE_AUTH) == BST_CHECKED);
}

void ServerSettings::CmBrowse() {
    std::string title = LoadResString(IDS_PICKUP_BROWSE_TITLE);
    if (title.empty())
        title = kBrowseTitleFallback;
    // The cut falls on a character boundary, so a double-byte character across byte 253 is dropped
    // whole instead of leaving half of it in the title.
    if (title.size() > kBrowseTitleMax)
        title.resize(CharacterBoundary(title.c_str(), kBrowseTitleMax));
    BrowseForFolderInto(false, GetDlgItem(IDC_SRV_PICKUP), title.c_str());
}

bool ServerSettings::Validate(std::string& error) {
    TransferData(OWL::TTransferDirection::GetData);
    if (!ValidateServerSettings(data_, error)) {
        NameRefusedField(IDC_SRV_SERVER);
        return false;
    }
    // Shows the corrected values, such as port "25" in place of "0". A refused page returns
    // earlier and keeps the user's text on screen.
    TransferData(OWL::TTransferDirection::SetData);
    return true;
}

void ServerSettings::Save() { SaveServerSettings(data_, SettingsStore::Instance()); }

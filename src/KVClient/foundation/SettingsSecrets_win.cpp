// The five stored secrets. They are kept with the platform's data protection for this machine (an
// INI file may be shared by every user of the machine, while a copy taken elsewhere reveals
// nothing), as a marker and the base64 of the protected blob. Values protected for one user only,
// the scrambled form and the legacy plain value (with its "Encrypt..." flag) of earlier versions are
// read and rewritten in the machine's form.
#include <windows.h>
#include <wincrypt.h>

#include <cstring>
#include <string>
#include <vector>

#include "KVClient/foundation/Base64.h"
#include "KVClient/foundation/PasswordScrambler.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"

struct SettingsStore::SecretKey {
    const char* section;
    const char* key;
    const char* legacyFlag;
};

namespace {

const SettingsStore::SecretKey kFaxPassword{"Security", "FaxPassword", "EncryptPassword"};
const SettingsStore::SecretKey kAuthLogon{"FaxParms", "AUTHLogon", "EncryptAUTHLogon"};
const SettingsStore::SecretKey kAuthPassword{"FaxParms", "AUTHPassword", "EncryptAUTHPassword"};
const SettingsStore::SecretKey kRasLogonName{"RAS", "LogonName", "EncryptName"};
const SettingsStore::SecretKey kRasLogonPassword{"RAS", "LogonPassword", "EncryptPassword"};

// Never part of the base64 alphabet, so a scrambled value can never begin with them. Both markers
// have the same length.
const char kMachineMarker[] = "*P2*";
const char kUserMarker[] = "*P1*";  // written by earlier versions: protected for one user
constexpr size_t kMarkerLength = sizeof kMachineMarker - 1;
const char kEntropy[] = "Tolvane client stored secret";

bool EqualsYesIgnoringCase(const char* text) {
    return (text[0] | 0x20) == 'y' && (text[1] | 0x20) == 'e' && (text[2] | 0x20) == 's' && text[3] == '\0';
}

DATA_BLOB Blob(const void* data, size_t size) {
    DATA_BLOB blob;
    blob.cbData = static_cast<DWORD>(size);
    blob.pbData = static_cast<BYTE*>(const_cast<void*>(data));
    return blob;
}

// The protected form of a non-empty value; empty when the platform refuses.
std::string Protect(const std::string& plain) {
    DATA_BLOB in = Blob(plain.data(), plain.size());
    DATA_BLOB entropy = Blob(kEntropy, sizeof kEntropy - 1);
    DATA_BLOB out{};
    if (!CryptProtectData(&in, nullptr, &entropy, nullptr, nullptr,
                          CRYPTPROTECT_UI_FORBIDDEN | CRYPTPROTECT_LOCAL_MACHINE, &out))
        return {};
    const ScopedLocalMemory owned(out.pbData);
    std::string text(Base64EncodedLength(out.cbData) + 1, '\0');
    text.resize(Base64Encode(text.data(), out.pbData, out.cbData, 0));
    SecureZeroMemory(out.pbData, out.cbData);
    return kMachineMarker + text;
}

// The plain value of a protected form; false when it cannot be unprotected here.
bool Unprotect(const char* stored, std::string* plain) {
    const char* body = stored + kMarkerLength;
    std::vector<char> bytes(strlen(body) + 1);
    const size_t n = Base64Decoder().Decode(bytes.data(), body, strlen(body));
    DATA_BLOB in = Blob(bytes.data(), n);
    DATA_BLOB entropy = Blob(kEntropy, sizeof kEntropy - 1);
    DATA_BLOB out{};
    if (n == 0 || !CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;
    const ScopedLocalMemory owned(out.pbData);
    plain->assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
    SecureZeroMemory(out.pbData, out.cbData);
    // A value is a text: it ends at its first NUL.
    plain->resize(strlen(plain->c_str()));
    return true;
}

// The longest value kept: its protected form always fits the read, its scrambled form the former
// 255-byte reads. Longer values are cut at a character boundary.
constexpr size_t kMaxSecretLength = 189;

std::string CutToLimit(const std::string& plain) {
    return plain.substr(0, CharacterBoundary(plain.c_str(), kMaxSecretLength));
}

// The stored form of a plain value: protected, or scrambled where protection is not available.
std::string StoredForm(const std::string& plain) {
    if (plain.empty())
        return {};
    std::string stored = Protect(plain);
    if (stored.empty()) {
        stored.assign(Base64EncodedLength(plain.size()) + 1, '\0');
        memcpy(stored.data(), plain.c_str(), plain.size() + 1);
        ScrambleString(stored.data());
        stored.resize(strlen(stored.c_str()));
    }
    return stored;
}

}  // namespace

const char* SettingsStore::GetSecret(const SecretKey& secret) {
    std::string plain;
    if (EqualsYesIgnoringCase(ReadText(secret.section, secret.legacyFlag, "", 10))) {
        plain = ReadText(secret.section, secret.key, "", 255);
        WriteText(secret.section, secret.key, StoredForm(plain).c_str());
        DeleteKey(secret.section, secret.legacyFlag);
    } else {
        std::string stored = ReadText(secret.section, secret.key, "", kSecretReadSize);
        const bool machine = stored.compare(0, kMarkerLength, kMachineMarker) == 0;
        const bool user = stored.compare(0, kMarkerLength, kUserMarker) == 0;
        if (machine || user) {
            if (!Unprotect(stored.c_str(), &plain)) {
                plain.clear();  // another user's or machine's value: empty until a new one is set
            } else if (user) {
                const std::string converted = Protect(plain);
                if (!converted.empty())
                    WriteText(secret.section, secret.key, converted.c_str());
            }
        } else if (!stored.empty()) {
            UnscrambleString(stored.data());
            plain = stored.c_str();
            const std::string converted = Protect(plain);
            if (!converted.empty())
                WriteText(secret.section, secret.key, converted.c_str());
        }
    }
    CopyCut(result_.data(), result_.size(), plain.c_str());
    SecureZeroMemory(plain.data(), plain.size());
    return result_.data();
}

void SettingsStore::SetSecret(const SecretKey& secret, const char* value) {
    // The value may be this store's shared buffer, which the getter below overwrites.
    std::string plain = CutToLimit(value ? value : "");
    GetSecret(secret);
    WriteText(secret.section, secret.key, StoredForm(plain).c_str());
    SecureZeroMemory(plain.data(), plain.size());
}

void SettingsStore::WipeSharedResult() { SecureZeroMemory(result_.data(), result_.size()); }

const char* SettingsStore::GetFaxPassword() { return GetSecret(kFaxPassword); }
void SettingsStore::SetFaxPassword(const char* value) { SetSecret(kFaxPassword, value); }
const char* SettingsStore::GetAuthLogon() { return GetSecret(kAuthLogon); }
void SettingsStore::SetAuthLogon(const char* value) { SetSecret(kAuthLogon, value); }
const char* SettingsStore::GetAuthPassword() { return GetSecret(kAuthPassword); }
void SettingsStore::SetAuthPassword(const char* value) { SetSecret(kAuthPassword, value); }
const char* SettingsStore::GetRasLogonName() { return GetSecret(kRasLogonName); }
void SettingsStore::SetRasLogonName(const char* value) { SetSecret(kRasLogonName, value); }
const char* SettingsStore::GetRasLogonPassword() { return GetSecret(kRasLogonPassword); }
void SettingsStore::SetRasLogonPassword(const char* value) { SetSecret(kRasLogonPassword, value); }

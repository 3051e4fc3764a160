// The five stored secrets, kept with the platform's data protection as a marker and the base64 of
// the protected blob. The INI file decides the scope: the user's own file (under the user's profile,
// or under the user's roaming application data, where the default file lives, also when that folder
// is redirected outside the profile) keeps them protected for the user, so they roam with the file
// to the user's other workstations; a shared file (a UserIniPath elsewhere, or the program folder's
// file) keeps them protected for the machine, so every user of it reads them.
// Both protected forms are read and rewritten in the file's form; so are the scrambled form and the
// legacy plain value (with its "Encrypt..." flag) of earlier versions. A value that is in no
// recognised form is never rewritten.
#include <windows.h>
#include <shlobj.h>
#include <wincrypt.h>

#include <cstring>
#include <string>
#include <vector>

#include "KVClient/foundation/Base64.h"
#include "KVClient/foundation/PasswordScrambler.h"
#include "KVClient/foundation/PathText.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/foundation/WorkingWindow.h"

struct SettingsStore::SecretKey {
    SecretId id;
    const char* section;
    const char* key;
    const char* legacyFlag;
};

namespace {

const SettingsStore::SecretKey kFaxPassword{SecretId::FaxPassword, "Security", "FaxPassword", "EncryptPassword"};
const SettingsStore::SecretKey kAuthLogon{SecretId::AuthLogon, "FaxParms", "AUTHLogon", "EncryptAUTHLogon"};
const SettingsStore::SecretKey kAuthPassword{SecretId::AuthPassword, "FaxParms", "AUTHPassword",
                                             "EncryptAUTHPassword"};
const SettingsStore::SecretKey kRasLogonName{SecretId::RasLogonName, "RAS", "LogonName", "EncryptName"};
const SettingsStore::SecretKey kRasLogonPassword{SecretId::RasLogonPassword, "RAS", "LogonPassword",
                                                 "EncryptPassword"};

const SettingsStore::SecretKey& KeyOf(SecretId id) {
    switch (id) {
    case SecretId::FaxPassword: return kFaxPassword;
    case SecretId::AuthLogon: return kAuthLogon;
    case SecretId::AuthPassword: return kAuthPassword;
    case SecretId::RasLogonName: return kRasLogonName;
    case SecretId::RasLogonPassword: return kRasLogonPassword;
    }
    return kFaxPassword;
}

// Never part of the base64 alphabet, so a scrambled value can never begin with them. Both markers
// have the same length.
const char kMachineMarker[] = "*P2*";
const char kUserMarker[] = "*P1*";
constexpr size_t kMarkerLength = sizeof kMachineMarker - 1;

enum class Scope { User, Machine };

// Whether the full path lies inside the shell folder.
bool IsInShellFolder(const std::string& path, int csidl) {
    char folder[MAX_PATH] = "";
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder)) || !folder[0])
        return false;
    std::string prefix = folder;
    AppendBackslash(prefix);
    if (path.size() <= prefix.size() || CharacterBoundary(path.c_str(), prefix.size()) != prefix.size())
        return false;
    return lstrcmpiA(path.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0;
}

// The user's own file lies under the user's profile folder or under the user's roaming
// application data, which a company may redirect outside the profile (to a share); any other is
// shared.
Scope ScopeOf(const std::string& iniPath) {
    char full[MAX_PATH] = "";
    const DWORD n = GetFullPathNameA(iniPath.c_str(), sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full)
        return Scope::Machine;
    for (int folder : {CSIDL_PROFILE, CSIDL_APPDATA})
        if (IsInShellFolder(full, folder))
            return Scope::User;
    return Scope::Machine;
}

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
std::string Protect(const std::string& plain, Scope scope) {
    DATA_BLOB in = Blob(plain.data(), plain.size());
    DATA_BLOB entropy = Blob(kEntropy, sizeof kEntropy - 1);
    DATA_BLOB out{};
    const DWORD flags = CRYPTPROTECT_UI_FORBIDDEN | (scope == Scope::Machine ? CRYPTPROTECT_LOCAL_MACHINE : 0);
    if (!CryptProtectData(&in, nullptr, &entropy, nullptr, nullptr, flags, &out))
        return {};
    const ScopedLocalMemory owned(out.pbData);
    std::string text(Base64EncodedLength(out.cbData) + 1, '\0');
    text.resize(Base64Encode(text.data(), out.pbData, out.cbData, 0));
    SecureZeroMemory(out.pbData, out.cbData);
    return (scope == Scope::Machine ? kMachineMarker : kUserMarker) + text;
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

std::string CutToLimit(const std::string& plain) {
    return plain.substr(0, CharacterBoundary(plain.c_str(), SettingsStore::kMaxSecretLength));
}

// The marker a stored value begins with, or null.
const char* MarkerOf(const std::string& stored) {
    for (const char* marker : {kMachineMarker, kUserMarker})
        if (stored.compare(0, kMarkerLength, marker) == 0)
            return marker;
    return nullptr;
}

// Text as a settings page gives it: no control byte, and every double-byte character whole.
bool IsPlainText(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (IsDBCSLeadByte(c)) {
            const auto trail = ++i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
            if (trail < 0x40 || trail == 0x7F || trail > 0xFC)
                return false;
        }
    }
    return true;
}

// A value in the scrambled form: base64 (blanks inserted by hand are skipped) whose bytes, once
// unscrambled, are such a text. A plain value stored without its flag seldom is; when it is not,
// it is left as it is.
bool IsScrambledForm(const std::string& stored, const std::string& plain) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (char c : stored)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            text += c;
    if (text.empty() || text.size() % 4 != 0)
        return false;
    const size_t fill = text.size() - 1 - text.find_last_not_of('=');
    if (fill > 2 || text.find_first_not_of(kAlphabet) < text.size() - fill)
        return false;
    const size_t bytes = text.size() / 4 * 3 - fill;
    return plain.size() == bytes && IsPlainText(plain);  // a shorter one held a NUL
}

// The stored form of a plain value: protected, or scrambled where protection is not available.
std::string StoredForm(const std::string& plain, Scope scope) {
    if (plain.empty())
        return {};
    std::string stored = Protect(plain, scope);
    if (stored.empty()) {
        stored.assign(Base64EncodedLength(plain.size()) + 1, '\0');
        memcpy(stored.data(), plain.c_str(), plain.size() + 1);
        ScrambleString(stored.data());
        stored.resize(strlen(stored.c_str()));
    }
    return stored;
}

}  // namespace

bool SettingsStore::ReadSecret(const SecretKey& secret, std::string* plain) {
    plain->clear();
    const Scope scope = ScopeOf(iniPath_);
    const char* const wanted = scope == Scope::Machine ? kMachineMarker : kUserMarker;
    const bool flagged = EqualsYesIgnoringCase(ReadText(secret.section, secret.legacyFlag, "", 10));
    std::string stored = ReadText(secret.section, secret.key, "", kSecretReadSize);
    // A protected form is known by its marker, whatever the flag says.
    if (const char* marker = MarkerOf(stored)) {
        if (flagged)
            DeleteKey(secret.section, secret.legacyFlag);
        if (!Unprotect(stored.c_str(), plain)) {
            plain->clear();
            NoteUnreadable(secret);
            return false;
        }
        if (marker != wanted && !plain->empty()) {
            const std::string converted = Protect(*plain, scope);
            if (!converted.empty())
                WriteText(secret.section, secret.key, converted.c_str());
        }
    } else if (flagged) {
        *plain = ReadText(secret.section, secret.key, "", 255);
        WriteText(secret.section, secret.key, StoredForm(*plain, scope).c_str());
        DeleteKey(secret.section, secret.legacyFlag);
    } else if (!stored.empty()) {
        std::string decoded = stored;
        UnscrambleString(decoded.data());
        plain->assign(decoded.c_str());
        SecureZeroMemory(decoded.data(), decoded.size());
        if (IsScrambledForm(stored, *plain)) {
            const std::string converted = Protect(*plain, scope);
            if (!converted.empty())
                WriteText(secret.section, secret.key, converted.c_str());
        }
    }
    return true;
}

void SettingsStore::NoteUnreadable(const SecretKey& secret) {
    const unsigned bit = 1u << static_cast<unsigned>(secret.id);
    if (unreadableTold_ & bit)
        return;
    HWND window = WorkingWindowHandle();
    if (window && PostMessageA(window, UM_SECRET_UNREADABLE, static_cast<WPARAM>(secret.id), 0))
        unreadableTold_ |= bit;
}

const char* SettingsStore::GetSecret(const SecretKey& secret) {
    std::string plain;
    ReadSecret(secret, &plain);
    CopyCut(result_.data(), result_.size(), plain.c_str());
    SecureZeroMemory(plain.data(), plain.size());
    return result_.data();
}

void SettingsStore::SetSecret(const SecretKey& secret, const char* value) {
    // The value may be this store's shared buffer, which the read below overwrites.
    std::string plain = CutToLimit(value ? value : "");
    std::string current;
    const bool readable = ReadSecret(secret, &current);
    SecureZeroMemory(current.data(), current.size());
    // A value that cannot be unprotected here reads as empty: an empty value given back (a page the
    // user did not change) leaves it for the computer that can read it.
    if (readable || !plain.empty())
        WriteText(secret.section, secret.key, StoredForm(plain, ScopeOf(iniPath_)).c_str());
    SecureZeroMemory(plain.data(), plain.size());
}

void SettingsStore::WipeSharedResult() { SecureZeroMemory(result_.data(), result_.size()); }

bool SettingsStore::IsSecretReadable(SecretId id) {
    std::string plain;
    const bool readable = ReadSecret(KeyOf(id), &plain);
    SecureZeroMemory(plain.data(), plain.size());
    return readable;
}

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

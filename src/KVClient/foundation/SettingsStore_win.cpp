/*
 * Moves settings between the INI file and the callers through two functions: ReadText fills the
 * shared buffer, and WriteText stores a copy of its argument. That copy lets a getter's result go
 * straight into a setter, which the constructor relies on to put missing defaults into the file.
 * Macros generate the plain text and numeric accessors. The directory accessors are written out
 * because they also add backslashes, carry a former key over or create folders. The Still Image
 * functions stand apart: they work on the registry and leave the shared buffer alone.
 */
#include <windows.h>

#include <cctype>
#include <climits>
#include <cstring>

#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/PathText.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"

namespace {

const char kStillImageKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\StillImage\\Registered Applications\\";
const char kStillImageValue[] = "Pellinor";

}  // namespace

// Tabs are skipped like spaces, but nothing may stand between sign and digits: " -12ab" gives -12,
// while "- 5" gives 0.
int SettingsTextToInt(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    // Digits stop being added once the value has passed INT_MAX, and long long has room for that
    // last step, so a long run of digits cannot overflow. "3000000000" is clamped to 2147483647,
    // and "-3000000000" becomes -2147483647, not INT_MIN.
    for (; isdigit(static_cast<unsigned char>(*p)); ++p)
        if (value <= INT_MAX)
            value = value * 10 + (*p - '0');
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(negative ? -value : value);
}

SettingsStore::SettingsStore(const char* iniPath) : iniPath_(iniPath ? iniPath : "") {
    MigrateOldKeys();
    WriteVersion();
    SetRfc822Directory(GetQueueDirectory());
    // From here on each setter is fed from its own getter: a present value is written back and a
    // missing one becomes its default, so a file without SmtpOut gains SmtpOut=25. The argument
    // points into the shared buffer, so a setter must copy it before it reads another setting.
    SetSmtpPort(GetSmtpPortText());
    SetMailServer(GetMailServer());
    SetTcpTimeout(GetTcpTimeoutText());
    SetConnectTimeout(GetConnectTimeoutText());
    SetProtocolTimeout(GetProtocolTimeoutText());
    SetCoverPagesDirectory(GetCoverPagesDirectory());
    SetMaxRcptsPerMessage(GetMaxRcptsPerMessageText());
}

// The size handed to the platform counts the closing NUL, so a read size of 5 returns at most 4
// characters. It is held to the buffer's size, which keeps a larger request from writing past the
// array.
const char* SettingsStore::ReadText(const char* section, const char* key, const char* defaultText, int readSize) {
    if (readSize > static_cast<int>(kResultSize))
        readSize = static_cast<int>(kResultSize);
    GetPrivateProfileStringA(section, key, defaultText, result_.data(), static_cast<DWORD>(readSize),
                             iniPath_.c_str());
    return result_.data();
}

int SettingsStore::ReadInt(const char* section, const char* key, const char* defaultText, int readSize) {
    return SettingsTextToInt(ReadText(section, key, defaultText, readSize));
}

// A null value is stored as an empty one: the key stays in the file, unlike after DeleteKey.
void SettingsStore::WriteText(const char* section, const char* key, const char* value) {
    std::string line = value ? value : "";
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    WritePrivateProfileStringA(section, key, line.c_str(), iniPath_.c_str());
}

// A null value tells the platform to remove the key itself. This goes past WriteText, which would
// turn the null into an empty text.
void SettingsStore::DeleteKey(const char* section, const char* key) {
    WritePrivateProfileStringA(section, key, nullptr, iniPath_.c_str());
}

// The first character alone decides: "Yes" and "y" are true, while "No", "1" and an empty value
// are false.
bool SettingsStore::GetBool(const char* section, const char* key, const char* defaultText) {
    const char* value = ReadText(section, key, defaultText, 1000);
    return value[0] == 'Y' || value[0] == 'y';
}

void SettingsStore::SetBool(const char* section, const char* key, bool value) {
    WriteText(section, key, value ? "Yes" : "No");
}

// Text keys: a getter with the key's default and read size, and a setter.
#define SETTINGS_TEXT_GETTER(Name, section, key, def, size) \
    const char* SettingsStore::Get##Name() { return ReadText(section, key, def, size); }
#define SETTINGS_TEXT_KEY(Name, section, key, def, size)   \
    SETTINGS_TEXT_GETTER(Name, section, key, def, size)    \
    void SettingsStore::Set##Name(const char* value) { WriteText(section, key, value); }
// Numeric keys: the same, and an integer getter.
#define SETTINGS_INT_KEY(Name, section, key, def, size)                                            \
    const char* SettingsStore::Get##Name##Text() { return ReadText(section, key, def, size); }     \
    void SettingsStore::Set##Name(const char* value) { WriteText(section, key, value); }

// The columns are accessor name, section, key, default and read size. A setter does not apply the
// read size, so a longer value is stored whole and shortened when read back: AutoExtractKey
// returns at most 31 characters.
SETTINGS_TEXT_KEY(AutoExtractKey, "FaxParms", "AutoExtractKey", "FAXTO:", 32)
SETTINGS_TEXT_KEY(AutoExtractEmail, "FaxParms", "AutoExtractEmail", "EMAILTO:", 32)
SETTINGS_TEXT_KEY(AutoExtractName, "FaxParms", "AutoExtractName", "NAME:", 32)
SETTINGS_TEXT_KEY(AutoExtractCompany, "FaxParms", "AutoExtractCompany", "COMPANY:", 32)
SETTINGS_TEXT_KEY(AutoExtractSubject, "FaxParms", "AutoExtractSubject", "SUBJECT:", 32)
SETTINGS_TEXT_KEY(AutoExtractFile, "FaxParms", "AutoExtractFile", "BODY:", 32)
SETTINGS_TEXT_KEY(LastFaxNumber, "FaxParms", "LastFaxNumber", "", 255)
SETTINGS_TEXT_KEY(LastRecipientName, "FaxParms", "LastRecipientName", "", 255)
SETTINGS_TEXT_KEY(LastRecipientCompany, "FaxParms", "LastRecipientCompany", "", 255)
SETTINGS_TEXT_KEY(LastFaxSubject, "FaxParms", "LastFaxSubject", "", 255)
SETTINGS_TEXT_KEY(LastComments, "FaxParms", "LastComments", "", 1000)
SETTINGS_TEXT_KEY(LastPriority, "FaxParms", "LastPriority", "50", 5)
SETTINGS_TEXT_KEY(LastCoverPage, "FaxParms", "LastCoverPage", "Generic", 255)
SETTINGS_TEXT_KEY(LastSchedule, "FaxParms", "LastSchedule", "", 30)
SETTINGS_TEXT_KEY(LastFaxToEmail, "FaxParms", "LastFaxToEmail", "", 255)
SETTINGS_TEXT_KEY(ServerAddress, "Domain", "PellinorAddress", "Pellinor", 255)
SETTINGS_TEXT_GETTER(HeloDomainName, "Domain", "HeloDomainName", "Pellinor", 255)
SETTINGS_TEXT_KEY(MailServer, "MailServer", "Server", "localhost", 255)
SETTINGS_TEXT_GETTER(CharSet, "MailServer", "CharSet", "us-ascii", 255)
SETTINGS_TEXT_KEY(HostProfile, "RAS", "HostProfile", "", 255)

SETTINGS_INT_KEY(TcpTimeout, "Timeouts", "Tcp", "10", 260)
SETTINGS_INT_KEY(ConnectTimeout, "Timeouts", "Connect", "30", 260)
SETTINGS_INT_KEY(ProtocolTimeout, "Timeouts", "Protocol", "30", 260)
SETTINGS_INT_KEY(SmtpPort, "Ports", "SmtpOut", "25", 260)
SETTINGS_INT_KEY(MaxRcptsPerMessage, "Limits", "MaxRcptsPerMessage", "10", 5)
SETTINGS_INT_KEY(RedialAttempts, "RAS", "RedialAttempts", "1", 3)
SETTINGS_INT_KEY(WaitForConnect, "RAS", "WaitForConnect", "60", 5)
SETTINGS_INT_KEY(MinutesActive, "RAS", "MinutesActive", "0", 3)

#undef SETTINGS_TEXT_GETTER
#undef SETTINGS_TEXT_KEY
#undef SETTINGS_INT_KEY

int SettingsStore::GetTcpTimeout() { return SettingsTextToInt(GetTcpTimeoutText()); }
// The integer getters go through the text getters, so both forms share one default and read size.
// They too overwrite the shared buffer, which ends the validity of a text fetched earlier.
int SettingsStore::GetConnectTimeout() { return SettingsTextToInt(GetConnectTimeoutText()); }
int SettingsStore::GetProtocolTimeout() { return SettingsTextToInt(GetProtocolTimeoutText()); }
int SettingsStore::GetSmtpPort() { return SettingsTextToInt(GetSmtpPortText()); }
int SettingsStore::GetMaxRcptsPerMessage() { return SettingsTextToInt(GetMaxRcptsPerMessageText()); }
int SettingsStore::GetWaitForConnect() { return SettingsTextToInt(GetWaitForConnectText()); }
int SettingsStore::GetMinutesActive() { return SettingsTextToInt(GetMinutesActiveText()); }

// A value of 0, a negative one or a text without digits counts as one attempt.
int SettingsStore::GetRedialAttempts() {
    const int attempts = SettingsTextToInt(GetRedialAttemptsText());
    return attempts < 1 ? 1 : attempts;
}

// An empty value stays empty, so callers can still tell that no pickup directory is set. The
// backslash is added in the buffer only; the file keeps the text as it was entered.
const char* SettingsStore::GetServerRfc822Path() {
    char* value = const_cast<char*>(ReadText("Domain", "PellinorPath", "", 255));
    // The read leaves at most 254 characters, so the backslash always fits the buffer.
    if (*value && !EndsWithBackslash(value))
        strcat(value, "\\");
    return value;
}

void SettingsStore::SetServerRfc822Path(const char* value) { WriteText("Domain", "PellinorPath", value); }

void SettingsStore::MigrateOldKeys() {
    DeleteKey("Version", "ServicePack");
    DeleteKey("Files", "Phonebook");
    static const struct {
        const char* from;
        const char* to;
    } moves[] = {{"RealName", "RealName"}, {"EmailAddress", "Email"}};
    // A non-empty former value replaces what [Personal] holds under the new name; an empty or
    // missing one leaves it alone. The new key is written before the old one is deleted, so a stop
    // in between leaves the value in the file. A later run finds no former key and moves nothing.
    for (const auto& move : moves) {
        const char* value = ReadText("Domain", move.from, "", 255);
        if (*value)
            WriteText("Personal", move.to, value);
        DeleteKey("Domain", move.from);
    }
}

void SettingsStore::WriteVersion() { WriteText("Version", "Version", "7.2.2"); }

const char* SettingsStore::GetCoverPagesDirectory() {
    // A current CoverPages value wins: the former key is deleted here, so the read below finds
    // nothing to move and cannot overwrite it.
    if (*ReadText("Directories", "CoverPages", "", 255))
        DeleteKey("Directories", "RootCoverPageDirectory");
    // Reached with a value only when CoverPages is empty or missing. A root of "c:\data" is stored
    // as "C:\DATA\Covers"; the folder name is added after the upper-casing and so keeps its own
    // case. The final read then returns it with the closing backslash.
    std::string root = ReadText("Directories", "RootCoverPageDirectory", "", 255);
    if (!root.empty()) {
        DeleteKey("Directories", "RootCoverPageDirectory");
        AppendBackslash(root);
        UpperCaseInPlace(root.data());
        WriteText("Directories", "CoverPages", (root + "Covers").c_str());
    }
    char* value = const_cast<char*>(ReadText("Directories", "CoverPages", "C:\\Pellinor\\Covers\\", 1000));
    // At most 999 characters come back, so the backslash fits the 1001-byte buffer.
    if (!EndsWithBackslash(value))
        strcat(value, "\\");
    return value;
}

void SettingsStore::SetCoverPagesDirectory(const char* directory) {
    // The backslash goes onto a copy, so the argument may be a constant or the shared buffer
    // itself, as it is in the constructor.
    std::string path = directory ? directory : "";
    AppendBackslash(path);
    WriteText("Directories", "CoverPages", path.c_str());
    if (!IsDirectory(path.c_str()))
        CreateDirectoryTree(path.data());
}

void SettingsStore::SetRfc822Directory(const char* directory) {
    const std::string path = directory ? directory : "";
    WriteText("Directories", "Rfc822", path.c_str());
    // The argument must be written before this call, because GetQueueDirectory refills the shared
    // buffer that the argument may point into. The folder created is the one GetQueueDirectory
    // names, which does not depend on the key just written; in the constructor the two are the
    // same.
    std::string queue = GetQueueDirectory();
    if (!queue.empty() && !IsDirectory(queue.c_str()))
        CreateDirectoryTree(queue.data());
}

const char* SettingsStore::GetQueueDirectory() {
    // The queue directory is the INI file's directory unless the start-up named it.
    std::string queue = QueueDirectory();
    if (queue.empty()) {
        queue = FolderPart(iniPath_);
    }
    // The local string ends with this function, so the result is copied into the shared buffer,
    // cut at a character boundary to at most 1000 bytes.
    CopyCut(result_.data(), result_.size(), queue.c_str());
    return result_.data();
}

bool SettingsStore::QueueDirectoryExists() { return IsDirectory(GetQueueDirectory()); }

long SettingsStore::RegisterStillImage(bool on) {
    HKEY raw = nullptr;
    if (on) {
        LONG rc = RegCreateKeyExA(HKEY_LOCAL_MACHINE, kStillImageKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw,
                                  nullptr);
        if (rc != ERROR_SUCCESS)
            return rc;
        const ScopedRegistryKey key(raw);
        // The quotes keep a program path with spaces together as one argument. The markers %1 and
        // %2 are stored as they stand.
        const std::string command =
            std::string("\"") + ProgramDirectory() + "Tolvane.exe\" /StiDevice:%1 /StiEvent:%2";
        // The size of a REG_SZ value includes its NUL, hence the added 1.
        rc = RegSetValueExA(key.Get(), kStillImageValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                            static_cast<DWORD>(command.size() + 1));
        return rc == ERROR_SUCCESS ? 0 : rc;
    }
    // Switching off opens the key without creating it, so a missing key is reported as that call's
    // error code.
    LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kStillImageKey, 0, KEY_ALL_ACCESS, &raw);
    if (rc != ERROR_SUCCESS)
        return rc;
    const ScopedRegistryKey key(raw);
    // The result of the deletion is not passed on: once the key is open, a value that was already
    // absent also counts as switched off.
    RegDeleteValueA(key.Get(), kStillImageValue);
    return 0;
}

// Asks for query access only, so no right to change the machine's registry is needed. A missing
// key and a missing value both give false.
bool SettingsStore::IsStillImageRegistered() {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kStillImageKey, 0, KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS)
        return false;
    const ScopedRegistryKey key(raw);
    char value[255];
    DWORD size = sizeof value;
    return RegQueryValueExA(key.Get(), kStillImageValue, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
           ERROR_SUCCESS;
}

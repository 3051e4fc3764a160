// The client INI file, read and written through the platform's profile functions on every call
// (nothing is cached). String getters return the store's one shared result buffer, valid until the
// next call of any store operation: callers copy what they keep. Integer getters convert the text
// (leading spaces and a sign allowed, stopping at the first non-digit, 0 without digits).
#pragma once
#include <array>
#include <cstddef>
#include <string>

// The five stored secrets.
enum class SecretId : unsigned { FaxPassword, AuthLogon, AuthPassword, RasLogonName, RasLogonPassword };
// Posted to the working window, once per run and secret, when a secret stored in the INI file
// cannot be unprotected on this computer (wParam: its SecretId): the user has to enter it again.
inline constexpr unsigned UM_SECRET_UNREADABLE = 2040;

class SettingsStore {
public:
    static constexpr size_t kResultSize = 1001;
    // Read size of the five stored secrets: room for their protected form.
    static constexpr int kSecretReadSize = 1000;
    // The longest secret kept, in bytes: its protected form fits the read above, and its scrambled
    // form (where protection is not available) the 255-byte reads of earlier clients. A setter
    // cuts a longer value at a character boundary; the pages' fields take no more.
    static constexpr size_t kMaxSecretLength = 189;

    // Builds the store and brings the file up to date: removes and moves former keys, writes the
    // version, the queue directory and every start-up default. A missing file is created.
    explicit SettingsStore(const char* iniPath);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The client's one store: registered by the start-up right after building it and cleared
    // before destroying it. Instance() may be called only while one is registered.
    static void SetInstance(SettingsStore* store);
    static SettingsStore* InstanceOrNull();
    static SettingsStore& Instance() { return *InstanceOrNull(); }

    const char* IniPath() const { return iniPath_.c_str(); }

    // True when the value (default used when the key is missing) begins with 'Y' or 'y'.
    bool GetBool(const char* section, const char* key, const char* defaultText);
    void SetBool(const char* section, const char* key, bool value);

    // [FaxParms]
    const char* GetAutoExtractKey();
    void SetAutoExtractKey(const char* value);
    const char* GetAutoExtractEmail();
    void SetAutoExtractEmail(const char* value);
    const char* GetAutoExtractName();
    void SetAutoExtractName(const char* value);
    const char* GetAutoExtractCompany();
    void SetAutoExtractCompany(const char* value);
    const char* GetAutoExtractSubject();
    void SetAutoExtractSubject(const char* value);
    const char* GetAutoExtractFile();
    void SetAutoExtractFile(const char* value);
    const char* GetLastFaxNumber();
    void SetLastFaxNumber(const char* value);
    const char* GetLastRecipientName();
    void SetLastRecipientName(const char* value);
    const char* GetLastRecipientCompany();
    void SetLastRecipientCompany(const char* value);
    const char* GetLastFaxSubject();
    void SetLastFaxSubject(const char* value);
    const char* GetLastComments();  // line breaks stored as "%e" by the callers
    void SetLastComments(const char* value);
    const char* GetLastPriority();
    void SetLastPriority(const char* value);
    const char* GetLastCoverPage();
    void SetLastCoverPage(const char* value);
    const char* GetLastSchedule();
    void SetLastSchedule(const char* value);
    const char* GetLastFaxToEmail();
    void SetLastFaxToEmail(const char* value);

    // [Domain]
    const char* GetServerRfc822Path();  // pickup directory; a non-empty value ends with '\'
    void SetServerRfc822Path(const char* value);
    const char* GetServerAddress();
    void SetServerAddress(const char* value);
    const char* GetHeloDomainName();

    // [Timeouts]
    int GetTcpTimeout();
    const char* GetTcpTimeoutText();
    void SetTcpTimeout(const char* value);
    int GetConnectTimeout();
    const char* GetConnectTimeoutText();
    void SetConnectTimeout(const char* value);
    int GetProtocolTimeout();
    const char* GetProtocolTimeoutText();
    void SetProtocolTimeout(const char* value);

    // [MailServer], [Ports], [Limits]
    const char* GetMailServer();
    void SetMailServer(const char* value);
    const char* GetCharSet();
    int GetSmtpPort();
    const char* GetSmtpPortText();
    void SetSmtpPort(const char* value);
    int GetMaxRcptsPerMessage();  // 0 = no limit
    const char* GetMaxRcptsPerMessageText();
    void SetMaxRcptsPerMessage(const char* value);

    // [RAS]
    int GetRedialAttempts();  // at least 1
    const char* GetRedialAttemptsText();
    void SetRedialAttempts(const char* value);
    int GetWaitForConnect();
    const char* GetWaitForConnectText();
    void SetWaitForConnect(const char* value);
    int GetMinutesActive();
    const char* GetMinutesActiveText();
    void SetMinutesActive(const char* value);
    const char* GetHostProfile();
    void SetHostProfile(const char* value);

    // [Directories]
    // The cover-page directory, always with a trailing backslash; moves the former
    // RootCoverPageDirectory key on the way.
    const char* GetCoverPagesDirectory();
    // Stores the directory with a trailing backslash (the caller's text is not changed) and
    // creates it when it is not an existing directory.
    void SetCoverPagesDirectory(const char* directory);
    // Writes [Directories] Rfc822 and creates the queue directory when it is not a directory.
    void SetRfc822Directory(const char* directory);
    const char* GetQueueDirectory();
    bool QueueDirectoryExists();

    // Still Image registration under HKEY_LOCAL_MACHINE; returns the registry error code.
    long RegisterStillImage(bool on);
    bool IsStillImageRegistered();

    // The five stored secrets, plain in and out. Stored protected for the user when the INI file
    // is the user's own (under the user's profile), for the machine when it is shared; the other
    // protected form, the scrambled form and the flagged plain value of earlier versions are read
    // and rewritten in the file's form. A value that cannot be unprotected here (another user's or
    // machine's) reads as empty, is reported once (UM_SECRET_UNREADABLE) and stays until a
    // non-empty value is set. Setters keep at most 189 bytes of a value (cut at a character
    // boundary). A getter's plain result stays in the shared buffer until the next call: the
    // caller wipes it with WipeSharedResult once it has taken its copy.
    const char* GetFaxPassword();
    void SetFaxPassword(const char* value);
    const char* GetAuthLogon();
    void SetAuthLogon(const char* value);
    const char* GetAuthPassword();
    void SetAuthPassword(const char* value);
    const char* GetRasLogonName();
    void SetRasLogonName(const char* value);
    const char* GetRasLogonPassword();
    void SetRasLogonPassword(const char* value);
    // Overwrites the shared result buffer with zeros (it may hold a secret just read).
    void WipeSharedResult();
    // False when the stored secret is protected in a form this computer cannot read (its getter
    // then gives an empty text); an empty or missing value is readable.
    bool IsSecretReadable(SecretId id);

    // The one way a value goes into the INI file: a line break in it (CR or LF) becomes a space, so
    // a value never adds a line of its own. Also used by the callers that keep keys the store has no
    // accessor for ([Personal], the contacts provider).
    void WriteText(const char* section, const char* key, const char* value);

    // Construction steps, public for the start-up's own use.
    void MigrateOldKeys();
    void WriteVersion();

    struct SecretKey;

private:
    const char* ReadText(const char* section, const char* key, const char* defaultText, int readSize);
    int ReadInt(const char* section, const char* key, const char* defaultText, int readSize);
    void DeleteKey(const char* section, const char* key);
    // The plain value, converting a recognised stored form to the file's form; false when a
    // protected value cannot be unprotected here.
    bool ReadSecret(const SecretKey& secret, std::string* plain);
    void NoteUnreadable(const SecretKey& secret);
    const char* GetSecret(const SecretKey& secret);
    void SetSecret(const SecretKey& secret, const char* value);

    std::string iniPath_;
    std::array<char, kResultSize> result_{};
    unsigned unreadableTold_ = 0;  // one bit per SecretId
};

// The integer value of a setting's text: leading spaces and a sign, digits up to the first other
// character, 0 without digits.
int SettingsTextToInt(const char* text);

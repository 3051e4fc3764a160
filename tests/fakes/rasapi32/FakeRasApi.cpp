// A stand-in for rasapi32.dll, installed into the prefix's system folder and loaded instead of
// Wine's own where rasapi32 is set to native (WINEDLLOVERRIDES=rasapi32=n, or per program in the
// registry). It dials nothing: what a dial does is read from the variable
// TOLVANE_FAKE_RAS of the calling process, a list of "key=value" items separated by ';':
//   dial=connect      progress up to "connected"; the entry is then an active connection
//   dial=fail:N       progress, then RAS error N; the handle stays until it is hung up
//   dial=pending      progress up to "connecting device", then nothing (a dial that never ends;
//                     also what a dial does when the variable names none)
//   dial=drop         progress, then "disconnected" without an error
//   dial=refuse:N     RasDialA itself returns N
//   active=A,B        entries already connected by someone else
//   enum=fail:N       RasEnumConnectionsA returns N
//   entries=A,B       the default phone book's entries, in this order (RasEnumEntriesA)
//   entries=fail:N    RasEnumEntriesA returns N
//   log=FILE          every call is also appended to FILE, one line each (for a test that runs the
//                     real client, whose process holds the double)
// A dial word not listed here makes RasDialA return ERROR_INVALID_PARAMETER, so a script that was
// misread shows instead of passing for a dial that never ends.
// The progress is posted at once to the notifier window as the registered message "RasDialEvent"
// (wParam = connection state, lParam = error), as RAS does. FakeRasReset re-reads the variable
// and forgets every connection; FakeRasLog returns what the double was asked, one line per call.
#include "KVClient/transport/RasApi.h"

#include <raserror.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Connection {
    HRASCONN handle;
    std::string entry;
};

struct Script {
    std::string dial = "pending";
    DWORD dialError = 0;
    DWORD enumError = 0;
    std::vector<std::string> entries;
    DWORD entriesError = 0;
    std::string logFile;
};

Script script;
std::vector<Connection> connections;
std::string log;
ULONG_PTR nextHandle = 0x1000;
bool loaded = false;

// The script in the process's code page. Read through the wide call: Wine's A call cuts a value
// by one byte for each double-byte character in it, so a script naming a Japanese entry lost its
// end ("dial=fail:678" came out as "dial=fa").
std::string Variable() {
    wchar_t wide[2048] = {};
    const DWORD n = GetEnvironmentVariableW(L"TOLVANE_FAKE_RAS", wide, 2048);
    if (n == 0 || n >= 2048)
        return std::string();
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    std::string text(bytes > 0 ? bytes : 0, '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(n), text.data(), bytes, nullptr, nullptr);
    return text;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

HRASCONN NewHandle() { return reinterpret_cast<HRASCONN>(nextHandle++); }

void Load() {
    script = Script();
    connections.clear();
    log.clear();
    for (const std::string& item : Split(Variable(), ';')) {
        size_t eq = item.find('=');
        std::string key = item.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        size_t colon = value.find(':');
        DWORD code = colon == std::string::npos ? 0 : std::strtoul(value.c_str() + colon + 1, nullptr, 10);
        if (key == "log") {
            script.logFile = value;
        } else if (key == "dial") {
            script.dial = value.substr(0, colon);
            script.dialError = code;
        } else if (key == "enum") {
            script.enumError = code;
        } else if (key == "entries") {
            if (value.compare(0, 5, "fail:") == 0)
                script.entriesError = code;
            else
                script.entries = Split(value, ',');
        } else if (key == "active") {
            for (const std::string& name : Split(value, ','))
                connections.push_back({NewHandle(), name});
        }
    }
    loaded = true;
}

void EnsureLoaded() {
    if (!loaded)
        Load();
}

void Log(const std::string& line) {
    log += line + "\n";
    if (script.logFile.empty())
        return;
    if (FILE* file = std::fopen(script.logFile.c_str(), "ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

bool KnownDial(const std::string& word) {
    for (const char* known : {"connect", "fail", "pending", "drop", "refuse"})
        if (word == known)
            return true;
    return false;
}

void Notify(HWND window, DWORD state, DWORD error) {
    PostMessageA(window, RegisterWindowMessageA("RasDialEvent"), state, error);
}

Connection* Find(HRASCONN handle) {
    for (Connection& c : connections)
        if (c.handle == handle)
            return &c;
    return nullptr;
}

}  // namespace

extern "C" {

DWORD WINAPI RasDialA(LPRASDIALEXTENSIONS extensions, LPCSTR phonebook, LPRASDIALPARAMSA params,
                      DWORD notifierType, LPVOID notifier, LPHRASCONN connection) {
    EnsureLoaded();
    if (!params || !connection)
        return ERROR_INVALID_PARAMETER;
    const auto* p = reinterpret_cast<const RasDialParamsRecord*>(params);
    if (p->dwSize != sizeof(RasDialParamsRecord) && p->dwSize != sizeof(RASDIALPARAMSA))
        return ERROR_INVALID_SIZE;
    if (extensions && extensions->dwSize != sizeof(RASDIALEXTENSIONS))
        return ERROR_INVALID_SIZE;
    char line[2048];
    std::snprintf(line, sizeof(line),
                  "dial entry=%.256s phone=%.128s callback=%.128s user=%.256s password=%.256s "
                  "domain=%.15s subentry=%lu phonebook=%s options=%lu parent=%p notifier=%lx",
                  p->szEntryName, p->szPhoneNumber, p->szCallbackNumber, p->szUserName, p->szPassword,
                  p->szDomain, p->dwSubEntry, phonebook ? phonebook : "(default)",
                  extensions ? extensions->dwfOptions : 0UL,
                  extensions ? static_cast<void*>(extensions->hwndParent) : nullptr, notifierType);
    Log(line);
    if (script.dial == "refuse")
        return script.dialError;
    if (!KnownDial(script.dial)) {
        Log("unknown dial word " + script.dial);
        return ERROR_INVALID_PARAMETER;
    }
    if (notifierType != kRasNotifyWindow || !IsWindow(static_cast<HWND>(notifier)))
        return ERROR_INVALID_PARAMETER;
    HWND window = static_cast<HWND>(notifier);
    Connection c{NewHandle(), p->szEntryName};
    connections.push_back(c);
    *connection = c.handle;
    Notify(window, RASCS_OpenPort, 0);
    Notify(window, RASCS_PortOpened, 0);
    Notify(window, RASCS_ConnectDevice, 0);
    if (script.dial == "connect") {
        Notify(window, RASCS_DeviceConnected, 0);
        Notify(window, RASCS_Authenticate, 0);
        Notify(window, RASCS_AuthNotify, 0);
        Notify(window, RASCS_Authenticated, 0);
        Notify(window, RASCS_Connected, 0);
    } else if (script.dial == "fail") {
        Notify(window, RASCS_ConnectDevice, script.dialError);
    } else if (script.dial == "drop") {
        Notify(window, RASCS_Disconnected, 0);
    }
    return 0;
}

DWORD WINAPI RasEnumConnectionsA(LPRASCONNA records, LPDWORD bytes, LPDWORD count) {
    EnsureLoaded();
    Log("enum");
    if (!bytes || !count)
        return ERROR_INVALID_PARAMETER;
    if (script.enumError)
        return script.enumError;
    DWORD size = records ? records->dwSize : sizeof(RasConnRecord);
    if (size != sizeof(RasConnRecord) && size != sizeof(RASCONNA))
        return ERROR_INVALID_SIZE;
    DWORD needed = static_cast<DWORD>(connections.size()) * size;
    if (!records || *bytes < needed) {
        *bytes = needed;
        *count = 0;
        return ERROR_BUFFER_TOO_SMALL;
    }
    auto* out = reinterpret_cast<BYTE*>(records);
    for (const Connection& c : connections) {
        auto* r = reinterpret_cast<RasConnRecord*>(out);
        std::memset(out, 0, size);
        r->dwSize = size;
        r->hrasconn = c.handle;
        lstrcpynA(r->szEntryName, c.entry.c_str(), sizeof(r->szEntryName));
        lstrcpynA(r->szDeviceType, "modem", sizeof(r->szDeviceType));
        lstrcpynA(r->szDeviceName, "Test modem", sizeof(r->szDeviceName));
        out += size;
    }
    *bytes = needed;
    *count = static_cast<DWORD>(connections.size());
    return 0;
}

DWORD WINAPI RasHangUpA(HRASCONN handle) {
    EnsureLoaded();
    Connection* c = Find(handle);
    if (!c) {
        Log("hangup unknown");
        return ERROR_INVALID_HANDLE;
    }
    Log("hangup " + c->entry);
    connections.erase(connections.begin() + (c - connections.data()));
    return 0;
}

DWORD WINAPI RasEnumEntriesA(LPCSTR reserved, LPCSTR phonebook, LPRASENTRYNAMEA records, LPDWORD bytes,
                             LPDWORD count) {
    EnsureLoaded();
    Log(std::string("entries phonebook=") + (phonebook ? phonebook : "(default)"));
    if (reserved || !bytes || !count)
        return ERROR_INVALID_PARAMETER;
    if (script.entriesError)
        return script.entriesError;
    if (!records || records->dwSize != sizeof(RASENTRYNAMEA))
        return ERROR_INVALID_SIZE;
    const DWORD needed = static_cast<DWORD>(script.entries.size() * sizeof(RASENTRYNAMEA));
    if (*bytes < needed) {
        *bytes = needed;
        *count = 0;
        return ERROR_BUFFER_TOO_SMALL;
    }
    for (size_t i = 0; i < script.entries.size(); ++i) {
        std::memset(&records[i], 0, sizeof(RASENTRYNAMEA));
        records[i].dwSize = sizeof(RASENTRYNAMEA);
        lstrcpynA(records[i].szEntryName, script.entries[i].c_str(), sizeof(records[i].szEntryName));
    }
    *bytes = needed;
    *count = static_cast<DWORD>(script.entries.size());
    return 0;
}

void WINAPI FakeRasReset() { Load(); }

const char* WINAPI FakeRasLog() { return log.c_str(); }

}  // extern "C"

/*
 * Finds the test servers through small text files in the peer folder, and talks to them over
 * loopback sockets. The port and count lookups read their file anew on each call and give 0 when
 * the file or entry is missing, so a caller sees a port of 0 rather than an error. Delivered mail
 * is found by polling exim's maildir and reading headers from the files. Winsock must already be
 * started by the caller before a socket function is used.
 */
#include "Peer.h"

#include <windows.h>
#include <wincrypt.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "support/TestEnv.h"

namespace peer {
namespace {

// A file that cannot be opened gives an empty list, which the callers take as "not there".
std::vector<std::string> Words(const std::string& file) {
    std::ifstream in(Dir() + "\\" + file);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

int MainPort(size_t index) {
    const std::vector<std::string> ports = Words("main.ports");
    return index < ports.size() ? std::stoi(ports[index]) : 0;
}

std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> files;
    for (const std::string& name : testenv::FileNames(folder))
        files.push_back(folder + "\\" + name);
    return files;
}

}  // namespace

std::string Dir() { return testenv::BinaryDir() + "\\tests\\smtp\\peer"; }
// The position in the table is the index into main.ports: "expired" is entry 5, so it takes the
// sixth port. A changed order here or in the script would silently pair names with wrong ports.
int CertificatePort(const std::string& certificate) {
    // The order in which exim_up.sh lists the ports.
    static const char* const kCertificates[] = {"server",        "untrusted", "wrongname", "unknown-nochain",
                                                "unknown-chain", "expired",   "notyet",    "wrongusage"};
    for (size_t i = 0; i < std::size(kCertificates); ++i)
        if (certificate == kCertificates[i])
            return MainPort(i);
    return 0;
}

int PlainPort() { return MainPort(0); }
int UntrustedPort() { return MainPort(1); }
int WrongNamePort() { return MainPort(2); }

int ScriptedPort(const std::string& scenario) {
    const std::vector<std::string> words = Words("scripted.ports");
    // The file holds pairs of scenario and port. Stopping at i + 1 leaves out a last name that has
    // no port after it.
    for (size_t i = 0; i + 1 < words.size(); i += 2)
        if (words[i] == scenario)
            return std::stoi(words[i + 1]);
    return 0;
}

int ScriptedConnections(const std::string& scenario) {
    const std::vector<std::string> count = Words(scenario + ".count");
    return count.empty() ? 0 : std::stoi(count[0]);
}

// Read by whole lines, not with Words, because a subject may contain spaces.
std::vector<std::string> ScriptedAccepted(const std::string& scenario) {
    std::ifstream in(Dir() + "\\" + scenario + ".accepted");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

int RefusedPort() {
    // A port the system hands out and nobody listens on once the socket is gone.
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    int port = 0;
    // The port was left at 0, which lets bind choose a free one; getsockname then tells which.
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    closesocket(s);
    return port;
}

// The open connection is itself the lease on port 465. After "up" the constructor blocks until the
// helper answers with a line or closes; only "ok" makes the object ready. On other answers the
// socket still stays open until the destructor.
Port465::Port465() {
    const std::vector<std::string> port = Words("port465.port");
    if (port.empty())
        return;
    lease_ = Connect(std::stoi(port[0]));
    if (lease_ == INVALID_SOCKET)
        return;
    SendAll(lease_, "up\n");
    std::string answer;
    char c;
    while (recv(lease_, &c, 1, 0) == 1 && c != '\n')
        answer += c;
    ready_ = answer == "ok";
}

Port465::~Port465() {
    if (lease_ != INVALID_SOCKET)
        closesocket(lease_);
}

// Only a success is remembered, so a call that failed, for instance because ca.der was not there
// yet, tries again. A certificate already in the store counts as success.
bool TrustTestCa() {
    static bool trusted = false;
    if (trusted)
        return true;
    const std::string der = testenv::ReadFileBytes(Dir() + "\\ca.der");
    if (der.empty())
        return false;
    HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, "ROOT");
    if (!root)
        return false;
    trusted = CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                               static_cast<DWORD>(der.size()), CERT_STORE_ADD_USE_EXISTING, nullptr);
    CertCloseStore(root, 0);
    return trusted;
}

std::string Header(const std::string& file, const std::string& name) {
    const std::string text = testenv::ReadFileBytes(file);
    // The line break before the name keeps a match to the start of a line; the one put before the
    // text lets the first line match too.
    const std::string key = "\r\n" + name + ": ";
    const size_t at = ("\r\n" + text).find(key);
    if (at == std::string::npos)
        return {};
    // The position counts the two added characters, which the text lacks. For "Subject: Hi" on the
    // first line, at is 0 and the key has 11 characters, so the value starts at 9.
    const size_t start = at + key.size() - 2;
    return text.substr(start, text.find("\r\n", start) - start);
}

std::vector<std::string> Delivered(const std::string& address, size_t expected, DWORD waitMs) {
    std::vector<std::string> matches;
    // Looks once more than the waits that fit: 201 rounds for 10000 ms, a single one for 0. An
    // expected count of 0 also returns after the first look, with whatever is there. At the limit
    // the caller gets the matches found so far, even if too few.
    for (DWORD round = 0; round <= waitMs / 50; ++round) {
        matches.clear();
        for (const std::string& file : Files(Dir() + "\\exim\\maildir\\new")) {
            const std::string rcpt = Header(file, "X-Peer-Rcpt");
            // The added separators make each address in the list stand between a space and a
            // comma, so "a@x" is not found inside "aa@x".
            if ((", " + rcpt + ",").find(" " + address + ",") != std::string::npos)
                matches.push_back(file);
        }
        if (matches.size() >= expected)
            break;
        Sleep(50);
    }
    return matches;
}

std::string UniqueAddress(const std::string& prefix, const std::string& domain) {
    return prefix + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) + "@" + domain;
}

std::string CountedHeloName(const std::string& prefix) {
    static int made = 0;  // two names asked for within one tick differ all the same
    return "count-" + prefix + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) +
           "-" + std::to_string(++made);
}

// The caller owns the returned socket and must close it; on failure it is already closed here.
SOCKET Connect(int port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

void SendAll(SOCKET s, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the bytes, so the rest is offered again. An error ends the
        // loop without telling the caller.
        const int n = send(s, bytes.data() + done, static_cast<int>(bytes.size() - done), 0);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

// Reads one byte at a time so that nothing after the final reply line is taken from the socket. A
// closed connection returns the text received so far.
std::string ReadReply(SOCKET s) {
    std::string text;
    char c;
    while (recv(s, &c, 1, 0) == 1) {
        text += c;
        if (c != '\n')
            continue;
        // Searching from size - 2 skips the line feed just read and finds the one before it. With
        // "250-a\r\n250 ok\r\n" the last line starts at 7 and has a space at index 10, so the
        // reply is complete; the hyphen in the first line kept the loop going.
        const size_t start = text.rfind('\n', text.size() - 2);
        const size_t line = start == std::string::npos ? 0 : start + 1;
        if (text.size() - line > 4 && text[line + 3] == ' ')
            break;
    }
    return text;
}

}  // namespace peer

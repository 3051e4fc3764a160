// The servers of the SMTP tests (started by the smtp_peer fixture): where they listen, the test
// CA that the client must trust, and the messages exim delivered into its maildir.
#pragma once
#include <winsock2.h>

#include <string>
#include <vector>

namespace peer {

constexpr char kUser[] = "faxuser";
constexpr char kPassword[] = "fax-secret";

std::string Dir();  // the peer folder (Windows path)

// exim: STARTTLS with the good certificate, with an untrusted one, with one for another name.
int PlainPort();
int UntrustedPort();
int WrongNamePort();
// exim offering STARTTLS with one of the certificates of peer/certs.sh ("server", "untrusted",
// "wrongname", "unknown-nochain", "unknown-chain", "expired", "notyet", "wrongusage").
int CertificatePort(const std::string& certificate);
// A scripted server ("ehlo500", "data250", ...; see peer/scripted_smtp.py).
int ScriptedPort(const std::string& scenario);
// Connections the scripted server of the scenario has taken since the fixture started it (for
// those that count them, see peer/scripted_smtp.py), or the connections of any scenario that
// greeted with a name of CountedHeloName.
int ScriptedConnections(const std::string& scenario);
// An EHLO name of its own for one run ("count-<prefix>-<process>-<tick>"), whose connections the
// scripted servers count, so tests that run beside it against the same server do not change it.
std::string CountedHeloName(const std::string& prefix);
// The Subject lines of the messages the scripted server of the scenario took ("slowdata",
// "failonce"), in the order it took them, over every run of the fixture.
std::vector<std::string> ScriptedAccepted(const std::string& scenario);
// A port of 127.0.0.1 with no listener: a connection there is refused.
int RefusedPort();

// Port 465 (exim with TLS on connect) for as long as the object lives; other tests, also of
// other runs on this machine, wait meanwhile. Ready() is false when it could not be had.
class Port465 {
public:
    Port465();
    ~Port465();
    Port465(const Port465&) = delete;
    Port465& operator=(const Port465&) = delete;
    bool Ready() const { return ready_; }

private:
    SOCKET lease_ = INVALID_SOCKET;
    bool ready_ = false;
};

// Adds the test CA to the current user's trusted roots (once per process).
bool TrustTestCa();

// The maildir files whose X-Peer-Rcpt header names the address, waiting up to a limit for the
// expected count to arrive (exim delivers just after it accepted).
std::vector<std::string> Delivered(const std::string& address, size_t expected = 1, DWORD waitMs = 10000);
// An address of its own for one run, as the maildir keeps what earlier runs delivered:
// "<prefix>-<process>-<tick>@<domain>".
std::string UniqueAddress(const std::string& prefix, const std::string& domain = "peer.test");
// One header of a delivered file ("" when missing).
std::string Header(const std::string& file, const std::string& name);

// A blocking connection to 127.0.0.1:port for the channel tests.
SOCKET Connect(int port);
void SendAll(SOCKET s, const std::string& bytes);
// Reads plain text until a final reply line ("ddd ...\r\n") has arrived.
std::string ReadReply(SOCKET s);

}  // namespace peer

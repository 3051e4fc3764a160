// TLS on one connection through the platform's Schannel provider (InitSecurityProvider must have
// succeeded): the client handshake, the check of the server's certificate chain and name, sealing
// and opening records, and the close-notify. Works on byte buffers only; the session moves the
// bytes over its socket.
#pragma once
#include "KVClient/transport/SecurityProvider_win.h"

#include <functional>
#include <string>

#include "KVClient/transport/TlsChannel.h"

class SchannelChannel : public TlsChannel {
public:
    using Log = std::function<void(const std::string& line)>;
    // Bytes a channel keeps of received data that it cannot use yet (one record or token).
    static constexpr size_t kReceiveBufferSize = 16673;
    // Plain text per record: the protocol's largest (fewer records, fewer sends); smaller when the
    // provider says so.
    static constexpr size_t kMaxRecordData = 16384;

    // serverName: the configured server, which the certificate must name.
    SchannelChannel(std::string serverName, Log log);
    ~SchannelChannel() override;
    SchannelChannel(const SchannelChannel&) = delete;
    SchannelChannel& operator=(const SchannelChannel&) = delete;

    Step Start(std::string& out) override;
    Step Receive(const char* data, size_t length, std::string& out, std::string& plain) override;
    bool IsEstablished() const override { return established_; }
    bool Seal(const char* data, size_t length, std::string& out) override;
    void Shutdown(std::string& out) override;

    // The status of the last handshake call, or of the failed certificate check.
    long LastStatus() const { return status_; }

private:
    Step Handshake(std::string& out);
    // The certificate check; 0 or the chain policy's error.
    long CheckServerCertificate();
    void Complete();
    bool Open(std::string& plain);

    std::string server_;
    Log log_;
    CtxtHandle context_{};
    bool haveContext_ = false;
    bool established_ = false;
    bool failed_ = false;
    long status_ = SEC_E_INCOMPLETE_MESSAGE;
    std::string input_;
    unsigned long header_ = 5;
    unsigned long trailer_ = 16;
    size_t recordData_ = kMaxRecordData;
};

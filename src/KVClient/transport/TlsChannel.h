// The seam through which a TCP session runs TLS on its connection. The session owns the socket,
// the outgoing queue and the reply buffer; a channel turns received bytes into handshake tokens and
// plain text, and plain text into records. Everything a channel hands back for sending goes through
// the session's outgoing queue, so a token or record is never cut by a send that would block.
#pragma once
#include <cstddef>
#include <string>

class TlsChannel {
public:
    enum class Step {
        Failed,      // the handshake or a record failed: the session ends
        InProgress,  // the handshake waits for more input
        Established  // the handshake is complete (reported once more per call while it is)
    };

    virtual ~TlsChannel() = default;

    // Starts the handshake of the current connection; the first token is appended to out.
    virtual Step Start(std::string& out) = 0;

    // Takes bytes received from the socket (a channel keeps an incomplete record or token itself).
    // Handshake tokens to send are appended to out, decrypted text to plain.
    virtual Step Receive(const char* data, size_t length, std::string& out, std::string& plain) = 0;

    virtual bool IsEstablished() const = 0;

    // Seals plain text into records appended to out; false when encryption failed.
    virtual bool Seal(const char* data, size_t length, std::string& out) = 0;

    // Appends the close-notify to out (nothing when there is none to send).
    virtual void Shutdown(std::string& out) = 0;
};

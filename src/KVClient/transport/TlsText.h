// Transcript texts of the TLS layer.
#pragma once
#include <string>

// "SSL negotiation successful" and, when the connection details are known, the protocol, the
// key-exchange and cipher strengths and the cipher's name ("DES", "3DES", "RC2", "RC4", else
// empty). protocol and cipher are the provider's protocol bits and algorithm id.
std::string TlsEstablishedText(bool known, unsigned protocol, int exchangeBits, int cipherBits, unsigned cipher);

// "SSL negotation failed, error code 0x%x" (the text as the transcript has always shown it).
std::string TlsFailedText(unsigned long status);

constexpr char kTlsBufferFullText[] = "SSL receive buffer full";

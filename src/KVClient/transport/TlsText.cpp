/*
 * Builds the text lines that describe a TLS handshake's outcome, either success with optional
 * connection details or failure with its status code.
 */
#include "KVClient/transport/TlsText.h"

#include <cstdio>

namespace {

const char* CipherName(unsigned cipher) {
    switch (cipher) {
    case 0x6601: return "DES";
    case 0x6603: return "3DES";
    case 0x6602: return "RC2";
    case 0x6801: return "RC4";
    }
    return "";
}

}  // namespace

std::string TlsEstablishedText(bool known, unsigned protocol, int exchangeBits, int cipherBits, unsigned cipher) {
    std::string text = "SSL negotiation successful";
    if (!known)
        return text;
    // Each format must take the same arguments in the same order: int, int, string. Protocol 0x80
    // with 1024, 128 and 0x6801 gives " (TLS 1.0, 1024 bit key exchange, 128 bit RC4 encryption)".
    const char* format = " (%d bit key exchange, %d bit %s encryption)";
    if (protocol == 0x10 || protocol == 0x20)
        format = " (SSL 3.0, %d bit key exchange, %d bit %s encryption)";
    else if (protocol == 0x40 || protocol == 0x80)
        format = " (TLS 1.0, %d bit key exchange, %d bit %s encryption)";
    char details[128];
    std::snprintf(details, sizeof details, format, exchangeBits, cipherBits, CipherName(cipher));
    return text + details;
}

std::string TlsFailedText(unsigned long status) {
    char text[64];
    std::snprintf(text, sizeof text, "SSL negotation failed, error code 0x%lx", status);
    return text;
}

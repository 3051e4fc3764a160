/*
 * Checks the exact wording of the log lines for a successful and a failed TLS negotiation, the
 * former over a table of protocol and cipher values.
 */
#include <gtest/gtest.h>

#include "KVClient/transport/TlsText.h"

TEST(TlsText, NegotiationLines) {
    struct Case {
        const char* name;
        bool known;
        unsigned protocol;
        unsigned cipher;
        const char* expected;
    };
    static const Case cases[] = {
        {"details unknown", false, 0, 0, "SSL negotiation successful"},
        {"TLS 1.0 with RC4", true, 0x80, 0x6801,
         "SSL negotiation successful (TLS 1.0, 1024 bit key exchange, 128 bit RC4 encryption)"},
        {"SSL 3.0 with 3DES", true, 0x20, 0x6603,
         "SSL negotiation successful (SSL 3.0, 1024 bit key exchange, 128 bit 3DES encryption)"},
        {"TLS 1.2 with AES: no protocol label, no cipher name", true, 0x800, 0x6610,
         "SSL negotiation successful (1024 bit key exchange, 128 bit  encryption)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The key sizes are the same for each row, so the first row also shows that they are left
        // out when the details are unknown.
        EXPECT_EQ(TlsEstablishedText(c.known, c.protocol, 1024, 128, c.cipher), c.expected);
    }
    EXPECT_EQ(TlsFailedText(0x80090326UL), "SSL negotation failed, error code 0x80090326");
}

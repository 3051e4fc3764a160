/*
 * Converts IPv4 addresses between dotted text and network byte order; null text yields INADDR_NONE
 * from TextToAddress.
 */
#include "KVClient/transport/SocketAddress.h"

bool IsDottedAddress(const char* text) { return text && inet_addr(text) != INADDR_NONE; }

uint32_t TextToAddress(const char* text) { return text ? inet_addr(text) : INADDR_NONE; }

const char* AddressToText(uint32_t address) {
    in_addr a;
    a.s_addr = address;
    return inet_ntoa(a);
}

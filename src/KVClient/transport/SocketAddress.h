// The IPv4 socket address in its wire layout (that of sockaddr_in), and the dotted-text helpers.
#pragma once
#include <winsock2.h>
#include <cstdint>

class SocketAddress {
public:
    SocketAddress() { Set(AF_INET, 0, 0); }

    // Port and address are stored as given: network byte order.
    void Set(int16_t family, uint16_t port, uint32_t address) {
        family_ = family;
        port_ = port;
        address_ = address;
        ZeroPadding();
    }
    void SetFamily(int16_t family) { family_ = family; }
    void SetPort(uint16_t port) { port_ = port; }
    void SetAddress(uint32_t address) { address_ = address; }
    int16_t GetFamily() const { return family_; }
    uint16_t GetPort() const { return port_; }
    uint32_t GetAddress() const { return address_; }
    void ZeroPadding() {
        for (char& c : padding_)
            c = 0;
    }
    void CopyFrom(const SocketAddress& other) { *this = other; }
    void Clear() { family_ = 0; }

    const sockaddr* AsSockaddr() const { return reinterpret_cast<const sockaddr*>(this); }
    sockaddr* AsSockaddr() { return reinterpret_cast<sockaddr*>(this); }

private:
    int16_t family_ = 0;
    uint16_t port_ = 0;
    uint32_t address_ = 0;
    char padding_[8] = {};
};

static_assert(sizeof(SocketAddress) == sizeof(sockaddr_in), "wire layout of sockaddr_in");

// True when inet_addr takes the text; the all-ones address therefore does not count.
bool IsDottedAddress(const char* text);
uint32_t TextToAddress(const char* text);
// The platform's static buffer: valid until the next call.
const char* AddressToText(uint32_t address);

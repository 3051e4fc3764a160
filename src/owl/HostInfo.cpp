/*
 * Resolves a host name to IPv4 addresses in the background and turns WinSock error numbers into
 * English text. A lookup goes from GetHostInfoAsync, which hands the buffer to WinSock, through
 * the completion message to Complete, which alone marks the buffer as readable. The result getters
 * all go through GetHostEntry, so they give null, false or an empty string until a lookup has
 * succeeded. TSocketError stands apart: it searches a fixed table and shares no state with the
 * lookup.
 */
#include "owl/HostInfo.h"

#include <cstdio>
#include <cstring>

namespace OWL {

THostInfoManager::THostInfoManager() : buffer_(new char[MAXGETHOSTSTRUCT]) {}

THostInfoManager::~THostInfoManager() { Cancel(); }

// With no lookup pending this changes nothing, so a finished result stays readable. Otherwise the
// handle is dropped and a fresh buffer takes the old one's place, so buffer_ has storage ready for
// the next lookup.
void THostInfoManager::Cancel() {
    if (!task_)
        return;
    WSACancelAsyncRequest(task_);
    task_ = nullptr;
    valid_ = false;
    // The service may still write into the buffer after a cancel that came too late (or that the
    // platform does not carry out); that buffer is left to it and never used again.
    (void)buffer_.release();
    buffer_.reset(new char[MAXGETHOSTSTRUCT]);
}

int THostInfoManager::GetHostInfoAsync(HWND window, UINT msg, const char* name) {
    Cancel();
    // Needed besides Cancel, which returns early after a completed lookup and would leave the old
    // result marked valid while WinSock overwrites it.
    valid_ = false;
    task_ = WSAAsyncGetHostByName(window, msg, name ? name : "", buffer_.get(), MAXGETHOSTSTRUCT);
    // A null task handle means that the lookup never started, so no completion message will come;
    // the reason has to be read before another WinSock call can replace it.
    lastError_ = task_ ? 0 : WSAGetLastError();
    return lastError_;
}

// The task handle is not checked here: the window must first compare the message's wParam with
// GetTaskHandle, or a late message of a cancelled lookup would end the current one. Clearing task_
// also keeps a later Cancel from giving up a buffer that WinSock has finished with.
int THostInfoManager::Complete(LPARAM lp) {
    task_ = nullptr;
    lastError_ = WSAGETASYNCERROR(lp);
    valid_ = lastError_ == 0;
    return lastError_;
}

// WinSock puts the hostent at the start of the buffer, and its pointers lead into the same buffer.
// The entry is therefore good only until the next lookup or the manager's end; copy what must last
// longer.
const hostent* THostInfoManager::GetHostEntry() const {
    return valid_ ? reinterpret_cast<const hostent*>(buffer_.get()) : nullptr;
}

std::string THostInfoManager::GetCanonicalName() const {
    const hostent* entry = GetHostEntry();
    return entry && entry->h_name ? std::string(entry->h_name) : std::string();
}

bool THostInfoManager::GetAddress(in_addr& address, int index) const {
    const hostent* entry = GetHostEntry();
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list)
        return false;
    // The list ends with a null pointer and carries no count, so each entry up to index is tested
    // in turn. With two addresses, index 2 passes entries 0 and 1, meets the null and gives false,
    // leaving address untouched.
    for (int i = 0; i <= index; ++i)
        if (!entry->h_addr_list[i])
            return false;
    std::memcpy(&address, entry->h_addr_list[index], sizeof(address));
    return true;
}

std::string THostInfoManager::GetDottedAddress(int index) const {
    in_addr address{};
    if (!GetAddress(address, index))
        return {};
    const auto* b = reinterpret_cast<const unsigned char*>(&address);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

namespace {

struct ErrorText {
    int error;
    const char* text;
};

const ErrorText errorTexts[] = {
    {0, "No error."},
    {WSAEINTR, "The call was interrupted."},
    {WSAEBADF, "The socket handle is not valid."},
    {WSAEACCES, "Access to the socket was denied."},
    {WSAEFAULT, "An address given to the call is not valid."},
    {WSAEINVAL, "An argument given to the call is not valid."},
    {WSAEMFILE, "No more sockets can be opened."},
    {WSAEWOULDBLOCK, "The operation would block; it continues in the background."},
    {WSAEINPROGRESS, "A blocking operation is already in progress."},
    {WSAEALREADY, "The operation is already in progress."},
    {WSAENOTSOCK, "The handle is not a socket."},
    {WSAEDESTADDRREQ, "A destination address is required."},
    {WSAEMSGSIZE, "The message is too long."},
    {WSAEPROTOTYPE, "The protocol does not suit this kind of socket."},
    {WSAENOPROTOOPT, "The protocol option is not known."},
    {WSAEPROTONOSUPPORT, "The protocol is not supported."},
    {WSAESOCKTNOSUPPORT, "This kind of socket is not supported."},
    {WSAEOPNOTSUPP, "The operation is not supported on this socket."},
    {WSAEPFNOSUPPORT, "The protocol family is not supported."},
    {WSAEAFNOSUPPORT, "The address family is not supported."},
    {WSAEADDRINUSE, "The local address is already in use."},
    {WSAEADDRNOTAVAIL, "The address is not available on this machine."},
    {WSAENETDOWN, "The network is down."},
    {WSAENETUNREACH, "The network cannot be reached."},
    {WSAENETRESET, "The network dropped the connection."},
    {WSAECONNABORTED, "The connection was aborted on this machine."},
    {WSAECONNRESET, "The connection was reset by the other side."},
    {WSAENOBUFS, "No buffer space is left."},
    {WSAEISCONN, "The socket is already connected."},
    {WSAENOTCONN, "The socket is not connected."},
    {WSAESHUTDOWN, "The socket has been shut down."},
    {WSAETOOMANYREFS, "Too many references."},
    {WSAETIMEDOUT, "The connection attempt timed out."},
    {WSAECONNREFUSED, "The connection was refused."},
    {WSAELOOP, "Too many levels of names."},
    {WSAENAMETOOLONG, "The name is too long."},
    {WSAEHOSTDOWN, "The host is down."},
    {WSAEHOSTUNREACH, "The host cannot be reached."},
    {WSAENOTEMPTY, "The directory is not empty."},
    {WSAEPROCLIM, "Too many processes use WinSock."},
    {WSAEUSERS, "Too many users."},
    {WSAEDQUOT, "The disk quota is exceeded."},
    {WSAESTALE, "The handle is stale."},
    {WSAEREMOTE, "The object is remote."},
    {WSASYSNOTREADY, "The network subsystem is not ready."},
    {WSAVERNOTSUPPORTED, "This WinSock version is not supported."},
    {WSANOTINITIALISED, "WinSock has not been started."},
    {WSAEDISCON, "The other side is shutting the connection down."},
    {WSAHOST_NOT_FOUND, "The host was not found."},
    {WSATRY_AGAIN, "The host was not found; the name server did not answer, try again."},
    {WSANO_RECOVERY, "The name server failed and cannot recover."},
    {WSANO_DATA, "The name is known but has no address of the kind asked for."},
};

}  // namespace

std::string TSocketError::GetReasonString() const {
    std::string text;
    for (const ErrorText& e : errorTexts)
        if (e.error == error_) {
            text = e.text;
            break;
        }
    // No text in the table is empty, so an empty string here means that no entry matched. An
    // unlisted error 5 gives "WinSock error 5.".
    if (text.empty())
        text = "WinSock error " + std::to_string(error_) + ".";
    if (text.size() > maxLength_)
        text.resize(maxLength_);
    return text;
}

void TSocketError::GetReasonString(char* buffer, size_t size) const {
    if (!buffer || size == 0)
        return;
    const std::string text = GetReasonString();
    // One place is kept for the NUL: with size 5, "No error." is cut to the four characters "No
    // e". A size of 0 was turned away above, so size - 1 cannot wrap round.
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace OWL

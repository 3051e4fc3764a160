/*
 * Creates and opens named events for the launcher. The by-id functions first turn an id into a
 * name, and an id without one ends in null before any system call. Creation builds its access list
 * and descriptor in local buffers, which must stay alive until CreateEventA has read them.
 */
#include "KVLaunch/LaunchEvents_win.h"

#include "KVLaunch/LaunchLogic.h"

namespace {

bool MakeSid(WELL_KNOWN_SID_TYPE type, BYTE (&sid)[SECURITY_MAX_SID_SIZE]) {
    // Goes in as the buffer's capacity; CreateWellKnownSid overwrites it with the length the SID
    // takes.
    DWORD size = sizeof sid;
    return CreateWellKnownSid(type, nullptr, sid, &size) != FALSE;
}

}  // namespace

HANDLE CreateLaunchEvent(const char* name, bool initialState) {
    BYTE system[SECURITY_MAX_SID_SIZE];
    BYTE admins[SECURITY_MAX_SID_SIZE];
    if (!MakeSid(WinLocalSystemSid, system) || !MakeSid(WinBuiltinAdministratorsSid, admins))
        return nullptr;

    // Room for the ACL header and two allowed entries, each holding its SID in place of SidStart.
    alignas(DWORD) BYTE acl[sizeof(ACL) + 2 * (sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + SECURITY_MAX_SID_SIZE)];
    auto* dacl = reinterpret_cast<PACL>(acl);
    SECURITY_DESCRIPTOR descriptor;
    if (!InitializeAcl(dacl, sizeof acl, ACL_REVISION) ||
        !AddAccessAllowedAce(dacl, ACL_REVISION, EVENT_ALL_ACCESS, system) ||
        !AddAccessAllowedAce(dacl, ACL_REVISION, EVENT_ALL_ACCESS, admins) ||
        !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, dacl, FALSE))
        return nullptr;

    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = &descriptor;
    attributes.bInheritHandle = FALSE;
    // If the name already exists, the call returns a handle to that event and ignores both the
    // initial state and the descriptor, so an existing event keeps its state and its access list.
    return CreateEventA(&attributes, TRUE, initialState ? TRUE : FALSE, name);
}

HANDLE CreateLaunchEventById(int id, bool initialState) {
    const char* name = GetLaunchEventName(id);
    return name ? CreateLaunchEvent(name, initialState) : nullptr;
}

HANDLE OpenLaunchEventById(int id) {
    const char* name = GetLaunchEventName(id);
    return name ? OpenEventA(EVENT_ALL_ACCESS, FALSE, name) : nullptr;
}

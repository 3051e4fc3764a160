/*
 * Loads the platform's security library once, copies its function table into file-level state and
 * acquires one outbound credential handle through it. InitSecurityProvider has to run first,
 * because the accessors only hand out what it stored. Loading and credentials are separate
 * outcomes: the library can be loaded while no credentials were granted, and IsTlsAvailable is the
 * test that covers both.
 */
#include "KVClient/transport/SecurityProvider_win.h"

#include <schannel.h>

#include <cstring>

#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/SystemLibrary.h"

namespace {

HMODULE library = nullptr;
SecurityFunctionTableA table{};
CredHandle credentials{};
bool haveCredentials = false;

// TLS 1.2, and 1.3 where the provider has it: SSL 3.0, TLS 1.0 and 1.1 are deprecated (RFC 8996).
constexpr DWORD kTlsProtocols = SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT;
constexpr DWORD kTls12Only = SP_PROT_TLS1_2_CLIENT;  // for a provider that refuses the 1.3 bit

// The seal and unseal entries of the old Schannel library stand where EncryptMessage and
// DecryptMessage stand in the security library's table.
void UseSealEntries(SecurityFunctionTableA& t) {
    t.EncryptMessage = reinterpret_cast<ENCRYPT_MESSAGE_FN>(t.Reserved3);
    t.DecryptMessage = reinterpret_cast<DECRYPT_MESSAGE_FN>(t.Reserved4);
}

bool AcquireCredentials(DWORD protocols) {
    SCHANNEL_CRED cred{};
    cred.dwVersion = SCHANNEL_CRED_VERSION;
    cred.grbitEnabledProtocols = protocols;
    cred.dwFlags = SCH_CRED_NO_DEFAULT_CREDS | SCH_CRED_MANUAL_CRED_VALIDATION;
    TimeStamp expiry;
    char package[] = UNISP_NAME_A;
    const SECURITY_STATUS status = table.AcquireCredentialsHandleA(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr,
                                                                   &cred, nullptr, nullptr, &credentials, &expiry);
    return status == SEC_E_OK;
}

}  // namespace

bool InitSecurityProvider() {
    // library is set only after a function table was obtained, so a failed attempt leaves it null
    // and a later call starts over.
    if (library)
        return true;
    bool sealEntries = false;
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const bool nt = GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
#pragma GCC diagnostic pop
    ScopedLibrary loaded;
    // Major version 5 takes secur32.dll, 4 takes security.dll. Another platform, or a library that
    // does not load, falls through to schannel.dll.
    if (nt)
        loaded.Reset(LoadSystemLibrary(version.dwMajorVersion > 4 ? "secur32.dll" : "security.dll"));
    if (!loaded) {
        loaded.Reset(LoadSystemLibrary("schannel.dll"));
        sealEntries = true;
    }
    if (!loaded)
        return false;
    auto init = reinterpret_cast<INIT_SECURITY_INTERFACE_A>(
        reinterpret_cast<void*>(GetProcAddress(loaded.Get(), "InitSecurityInterfaceA")));
    const SecurityFunctionTableA* provided = init ? init() : nullptr;
    if (!provided)
        return false;
    // Kept for the life of the process: its table serves every session.
    library = loaded.Detach();
    // A copy, so that UseSealEntries can change entries without touching the provider's own table.
    std::memcpy(&table, provided, sizeof table);
    if (sealEntries)
        UseSealEntries(table);
    // The narrower protocol set is tried only when the wider one is refused. If both fail the
    // function still returns true, with haveCredentials false.
    haveCredentials =
        table.AcquireCredentialsHandleA && (AcquireCredentials(kTlsProtocols) || AcquireCredentials(kTls12Only));
    return true;
}

bool IsSecurityProviderLoaded() { return library != nullptr; }
bool IsTlsAvailable() { return library != nullptr && haveCredentials; }
const SecurityFunctionTableA& SecurityFunctions() { return table; }
CredHandle* SecurityCredentials() { return &credentials; }

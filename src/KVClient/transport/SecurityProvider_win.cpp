#include "KVClient/transport/SecurityProvider_win.h"

#include <schannel.h>

#include <cstring>

#include "KVClient/foundation/SystemLibrary.h"

namespace {

HMODULE library = nullptr;
SecurityFunctionTableA table{};
CredHandle credentials{};
bool haveCredentials = false;

// The seal and unseal entries of the old Schannel library stand where EncryptMessage and
// DecryptMessage stand in the security library's table.
void UseSealEntries(SecurityFunctionTableA& t) {
    t.EncryptMessage = reinterpret_cast<ENCRYPT_MESSAGE_FN>(t.Reserved3);
    t.DecryptMessage = reinterpret_cast<DECRYPT_MESSAGE_FN>(t.Reserved4);
}

bool AcquireCredentials() {
    SCHANNEL_CRED cred{};
    cred.dwVersion = SCHANNEL_CRED_VERSION;
    cred.grbitEnabledProtocols = SP_PROT_TLS1_0_CLIENT | SP_PROT_TLS1_1_CLIENT | SP_PROT_TLS1_2_CLIENT;
    cred.dwFlags = SCH_CRED_NO_DEFAULT_CREDS | SCH_CRED_MANUAL_CRED_VALIDATION;
    TimeStamp expiry;
    char package[] = UNISP_NAME_A;
    const SECURITY_STATUS status = table.AcquireCredentialsHandleA(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr,
                                                                   &cred, nullptr, nullptr, &credentials, &expiry);
    return status == SEC_E_OK;
}

}  // namespace

bool InitSecurityProvider() {
    if (library)
        return true;
    bool sealEntries = false;
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const bool nt = GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
#pragma GCC diagnostic pop
    if (nt)
        library = LoadSystemLibrary(version.dwMajorVersion > 4 ? "secur32.dll" : "security.dll");
    if (!library) {
        library = LoadSystemLibrary("schannel.dll");
        sealEntries = true;
    }
    if (!library)
        return false;
    auto init = reinterpret_cast<INIT_SECURITY_INTERFACE_A>(
        reinterpret_cast<void*>(GetProcAddress(library, "InitSecurityInterfaceA")));
    const SecurityFunctionTableA* provided = init ? init() : nullptr;
    if (!provided) {
        FreeLibrary(library);
        library = nullptr;
        return false;
    }
    std::memcpy(&table, provided, sizeof table);
    if (sealEntries)
        UseSealEntries(table);
    haveCredentials = table.AcquireCredentialsHandleA && AcquireCredentials();
    return true;
}

bool IsSecurityProviderLoaded() { return library != nullptr; }
bool IsTlsAvailable() { return library != nullptr && haveCredentials; }
const SecurityFunctionTableA& SecurityFunctions() { return table; }
CredHandle* SecurityCredentials() { return &credentials; }

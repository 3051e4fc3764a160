// The platform's security provider (SSPI with the Schannel package), loaded once per process:
// the provider's function table and the outbound credentials every TLS connection uses.
#pragma once
#define SECURITY_WIN32
#include <windows.h>
#include <security.h>

// Loads the provider and acquires the credentials. Silent: when it fails, TLS is unavailable and
// the sessions run in plain text. A second call returns true at once when the library is loaded.
// The credentials offer TLS 1.0 to 1.2 (never SSL 3.0) and ask for manual validation: the server's
// certificate is checked by the channel itself (the provider does not check it everywhere).
bool InitSecurityProvider();
bool IsSecurityProviderLoaded();
// The provider is loaded and the credentials were acquired.
bool IsTlsAvailable();

// Valid once IsTlsAvailable() is true.
const SecurityFunctionTableA& SecurityFunctions();
CredHandle* SecurityCredentials();

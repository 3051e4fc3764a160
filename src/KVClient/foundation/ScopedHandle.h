// The owners of kernel, service-manager, library, find and registry handles, for the client, the
// launcher and tests: instances of the one owner template in owl.
#pragma once
#include <windows.h>

#include "owl/Scoped.h"

using ScopedKernelHandle = OWL::Scoped<HANDLE, CloseHandle>;
using ScopedServiceHandle = OWL::Scoped<SC_HANDLE, CloseServiceHandle>;
using ScopedLibrary = OWL::Scoped<HMODULE, FreeLibrary>;
using ScopedFindHandle = OWL::Scoped<HANDLE, FindClose>;
using ScopedRegistryKey = OWL::Scoped<HKEY, RegCloseKey>;

// The owners of kernel, service-manager, library, find, registry, printer and memory handles, for
// the client, the launcher and tests: instances of the one owner template in owl.
#pragma once
#include <windows.h>
#include <winspool.h>

#include "owl/Scoped.h"

using ScopedKernelHandle = OWL::Scoped<HANDLE, CloseHandle>;
using ScopedServiceHandle = OWL::Scoped<SC_HANDLE, CloseServiceHandle>;
using ScopedLibrary = OWL::Scoped<HMODULE, FreeLibrary>;
using ScopedFindHandle = OWL::Scoped<HANDLE, FindClose>;
using ScopedRegistryKey = OWL::Scoped<HKEY, RegCloseKey>;
using ScopedPrinter = OWL::Scoped<HANDLE, ClosePrinter>;
// Memory blocks the system hands over to be freed by the receiver.
using ScopedGlobalMemory = OWL::Scoped<HGLOBAL, GlobalFree>;
using ScopedLocalMemory = OWL::Scoped<HLOCAL, LocalFree>;

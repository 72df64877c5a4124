// Loading a gauge module and finding its exported records, as the host does.
#include "host/system/module_loading.h"

#include <windows.h>

const char kModuleSuffix[] = ".gau";

namespace {
char lastError[80];
}

LoadedModule loadModule(const char* path)
{
    HMODULE module = LoadLibraryA(path);
    if (module == nullptr) {
        DWORD error = GetLastError();
        // The two a user meets: a module for another system, and a missing file.
        if (error == ERROR_BAD_EXE_FORMAT) {
            wsprintfA(lastError, "not a 32-bit Windows module (error %lu)", error);
        } else if (error == ERROR_MOD_NOT_FOUND) {
            wsprintfA(lastError, "not found, or a DLL it needs is missing (error %lu)", error);
        } else {
            wsprintfA(lastError, "LoadLibrary failed, error %lu", error);
        }
    }
    return reinterpret_cast<LoadedModule>(module);
}

void* findModuleSymbol(LoadedModule module, const char* name)
{
    FARPROC symbol = GetProcAddress(reinterpret_cast<HMODULE>(module), name);
    if (symbol == nullptr) {
        wsprintfA(lastError, "GetProcAddress failed, error %lu", GetLastError());
    }
    return reinterpret_cast<void*>(symbol);
}

void unloadModule(LoadedModule module)
{
    FreeLibrary(reinterpret_cast<HMODULE>(module));
}

const char* moduleLoadError()
{
    return lastError;
}

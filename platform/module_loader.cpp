// Loading a gauge module and finding its exported records, as the host does.
#include "platform/platform.h"

#if defined(_WIN32)
#include <windows.h>

namespace {
// The longer message, "GetProcAddress failed, error " with a ten-digit code and the NUL, takes 40
// of the 64 bytes.
char lastError[64];
}

LoadedModule loadModule(const char* path)
{
    HMODULE module = LoadLibraryA(path);
    if (module == nullptr) {
        wsprintfA(lastError, "LoadLibrary failed, error %lu", GetLastError());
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

#else
#include <dlfcn.h>

namespace {
// Points at text owned by dlerror(), not a copy, so a later dl call may change it; read it soon
// after the failure.
const char* lastError = "";
}

// RTLD_NOW resolves every undefined symbol here, so a module that lacks one fails at load and not
// at its first call.
LoadedModule loadModule(const char* path)
{
    // Local symbols: two gauges loaded side by side never see each other.
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        lastError = dlerror();
    }
    return module;
}

void* findModuleSymbol(LoadedModule module, const char* name)
{
    void* symbol = dlsym(module, name);
    if (symbol == nullptr) {
        lastError = dlerror();
    }
    return symbol;
}

void unloadModule(LoadedModule module)
{
    dlclose(module);
}

const char* moduleLoadError()
{
    // dlerror() gives null when no error is pending, as for a symbol whose address is itself null;
    // callers get an empty text.
    return lastError != nullptr ? lastError : "";
}

#endif

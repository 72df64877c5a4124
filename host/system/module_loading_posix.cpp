// Loading a gauge module and finding its exported records, as the host does.
#include "host/system/module_loading.h"

#include <dlfcn.h>

// WebAssembly's dynamic linker loads side modules through the same calls.
#if defined(__EMSCRIPTEN__)
const char kModuleSuffix[] = ".wasm";
#else
const char kModuleSuffix[] = ".so";
#endif

namespace {
const char* lastError = "";
}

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
    return lastError != nullptr ? lastError : "";
}

// A gauge module loaded as the simulator loads it, and its exported records
// found: used by the stand-in host and the tests, carried by no gauge. One
// body a platform (module_loading_posix.cpp, module_loading_win32.cpp).
#pragma once

using LoadedModule = void*;
// A gauge module's file ending: ".gau" for the real deliverables, ".so" natively.
extern const char kModuleSuffix[];
LoadedModule loadModule(const char* path);
void* findModuleSymbol(LoadedModule module, const char* name);
void unloadModule(LoadedModule module);
// Why the last load or lookup failed, for messages.
const char* moduleLoadError();

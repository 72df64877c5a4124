// What the built modules could call at all: no native module imports a heap
// function, and no deliverable imports one of the Windows heaps. The import
// lists come from the binary tools, and each check is first shown to find
// what it looks for in a module that has it.
#include <gtest/gtest.h>

#include <stdio.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The lines a command prints; empty when it cannot run.
std::vector<std::string> outputLines(const std::string& command)
{
    std::vector<std::string> lines;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return lines;
    }
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    pclose(pipe);
    return lines;
}

std::string lastWord(const std::string& line)
{
    std::istringstream words(line);
    std::string word;
    std::string last;
    while (words >> word) {
        last = word;
    }
    return last;
}

// The C and C++ heap, by the names a native module would import.
bool isHeapSymbol(const std::string& name)
{
    static const std::set<std::string> kCHeap = {
        "malloc",        "calloc",         "realloc", "reallocarray", "free",   "memalign",
        "aligned_alloc", "posix_memalign", "valloc",  "pvalloc",      "strdup", "strndup",
    };
    // operator new, new[], delete and delete[] in every form.
    for (const char* prefix : {"_Znw", "_Zna", "_Zdl", "_Zda"}) {
        if (name.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return kCHeap.count(name) != 0;
}

// The heap functions an ELF module leaves for the loader to bind.
std::vector<std::string> nativeHeapImports(const std::string& path)
{
    std::vector<std::string> found;
    for (const std::string& line : outputLines("nm -D --undefined-only '" + path + "'")) {
        std::string name = lastWord(line);
        name = name.substr(0, name.find('@'));
        if (isHeapSymbol(name)) {
            found.push_back(name);
        }
    }
    return found;
}

// Every function a PE module imports, as objdump lists them per DLL.
std::vector<std::string> windowsImports(const std::string& path)
{
    std::vector<std::string> names;
    bool inTable = false;
    for (const std::string& line : outputLines("i686-w64-mingw32-objdump -p '" + path + "'")) {
        if (line.find("DLL Name:") != std::string::npos) {
            inTable = true;
        } else if (line.empty()) {
            inTable = false;
        } else if (inTable && line.find("Hint/Ord") == std::string::npos) {
            names.push_back(lastWord(line));
        }
    }
    return names;
}

bool isWindowsHeapFunction(const std::string& name)
{
    static const std::set<std::string> kHeaps = {
        "HeapAlloc",      "HeapReAlloc", "HeapCreate",   "GetProcessHeap", "GlobalAlloc",
        "GlobalReAlloc",  "LocalAlloc",  "LocalReAlloc", "VirtualAlloc",   "VirtualAllocEx",
        "CoTaskMemAlloc", "malloc",      "calloc",       "realloc",
    };
    return kHeaps.count(name) != 0;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        text += name + " ";
    }
    return text;
}

TEST(ModuleImports, TheNativeCheckFindsTheHeapFunctionsOfAModuleThatUsesThem)
{
    std::vector<std::string> found = nativeHeapImports(ZELTRA_HEAP_HELPER);
    std::set<std::string> names(found.begin(), found.end());
    for (const char* expected : {"malloc", "calloc", "realloc", "free", "strdup"}) {
        EXPECT_EQ(names.count(expected), 1u) << expected << " not found in " << joined(found);
    }
}

TEST(ModuleImports, NoNativeGaugeModuleImportsAHeapFunction)
{
    for (const char* module : {ZELTRA_MCP_MODULE, ZELTRA_FMC_MODULE}) {
        ASSERT_FALSE(outputLines("nm -D --undefined-only '" + std::string(module) + "'").empty())
            << module << ": no import list";
        EXPECT_EQ(joined(nativeHeapImports(module)), "") << module;
    }
}

// Without the deliverables' folder (the Makefile passes it) there is nothing
// to read; with it, a deliverable missing is a fault.
TEST(ModuleImports, NoDeliverableImportsAWindowsHeapFunction)
{
    if (std::string(ZELTRA_GAU_DIR).empty()) {
        GTEST_SKIP() << "no folder of .gau files given (ZELTRA_GAU_DIR)";
    }
    for (const char* name : {"Zeltra.MCP.gau", "Zeltra.FMC.gau"}) {
        std::string path = std::string(ZELTRA_GAU_DIR) + "/" + name;
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " not built (make gau)";
        std::vector<std::string> imports = windowsImports(path);
        // The list was read: every deliverable formats its texts through USER32.
        ASSERT_NE(joined(imports).find("wvsprintfA"), std::string::npos)
            << name << ": import list not read: " << joined(imports);
        for (const std::string& import : imports) {
            EXPECT_FALSE(isWindowsHeapFunction(import)) << name << " imports " << import;
        }
    }
}

}  // namespace

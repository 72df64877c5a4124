// Any bytes as a folder of bitmaps for the renderer: the input is cut into a
// few bitmap_XXXX.bmp files standing in for the mode control panel's own, the
// folder is read as the host reads resources/mcp/, and the gauge is drawn
// with them. Input: a byte of file count, then per file a byte choosing which
// of the gauge's bitmaps it replaces, two bytes of length and the bytes.
#include "fuzz/input_reader.h"
#include "host/render/bitmap_library.h"
#include "host/render/gauge_renderer.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

host::LoadedGauge* gauge = nullptr;
BitmapLibrary* ownBitmaps = nullptr;
std::vector<int32_t> ids;
fs::path folder;

constexpr int kMostFiles = 4;

void removeFolder()
{
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string error;
    ownBitmaps = new BitmapLibrary;
    if (!ownBitmaps->loadFolder(ZELTRA_RESOURCE_DIR "/mcp", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    ids = ownBitmaps->ids();
    gauge = new host::LoadedGauge;
    gauge->bitmapSizes = ownBitmaps->imageRecords();
    if (!gauge->load(ZELTRA_MCP_MODULE)) {
        std::fprintf(stderr, "%s\n", gauge->error().c_str());
        std::abort();
    }
    gauge->install();
    gauge->update();
    folder = fs::temp_directory_path() / ("zeltra-bitmap-fuzz-" + std::to_string(getpid()));
    atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputReader input(data, size);
    removeFolder();
    fs::create_directories(folder);
    int files = input.byte() % kMostFiles + 1;
    for (int n = 0; n < files && !input.done(); ++n) {
        int32_t id = ids[input.byte() % ids.size()];
        size_t length = input.u16() % 4096;
        std::vector<char> bytes;
        for (size_t k = 0; k < length && !input.done(); ++k) {
            bytes.push_back(static_cast<char>(input.byte()));
        }
        char name[32];
        std::snprintf(name, sizeof name, "bitmap_%04x.bmp", static_cast<unsigned>(id));
        std::ofstream(folder / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    BitmapLibrary bitmaps = *ownBitmaps;
    std::string error;
    if (bitmaps.loadFolder(folder.string(), error)) {
        RgbImage picture;
        renderGauge(*gauge, bitmaps, 0, picture, error);
    }
    return 0;
}

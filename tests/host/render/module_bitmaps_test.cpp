// Bitmap resources read out of Windows module files: a small module built
// from the fixture bitmaps by the MinGW-w64 tools, the real .gau files of
// the Windows build, and damaged copies of the fixture module.
#include "host/render/module_bitmaps.h"
#include "host/render/bitmap_library.h"

#include "bitmap_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

ByteVector readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return ByteVector(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FixtureModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::string(ZELTRA_RENDER_FIXTURE_MODULE).empty()) {
            // The Windows build is made with the same tools: given it, the
            // fixture module is missing only by a fault of the build.
            ASSERT_TRUE(std::string(ZELTRA_WIN32_BUILD).empty())
                << "the MinGW-w64 tools were missing when this build was configured, though "
                   "the Windows build beside it was made with them: configure it again";
            GTEST_SKIP() << "no MinGW-w64 tools to build the fixture module";
        }
        module = readFile(ZELTRA_RENDER_FIXTURE_MODULE);
        ASSERT_FALSE(module.empty());
    }

    ByteVector module;
};

TEST_F(FixtureModule, EveryBitmapResourceIsFoundByIdWithItsExactBytes)
{
    std::map<int32_t, ByteVector> bitmaps;
    std::string error;
    ASSERT_TRUE(readModuleBitmaps(module, bitmaps, error)) << error;
    // The bitmap known by name and the data resource are not among them.
    std::vector<FixtureBitmap> fixtures = fixtureBitmaps();
    ASSERT_EQ(bitmaps.size(), fixtures.size());
    for (const FixtureBitmap& fixture : fixtures) {
        ASSERT_EQ(bitmaps.count(fixture.id), 1u) << fixtureFileName(fixture.id);
        // The resource compiler drops the 14-byte file header and keeps the rest.
        EXPECT_EQ(bitmaps[fixture.id], fixture.dib) << fixtureFileName(fixture.id);
    }
}

TEST_F(FixtureModule, LibraryDecodesTheModulesBitmaps)
{
    BitmapLibrary library;
    std::string error;
    ASSERT_TRUE(library.loadModule(ZELTRA_RENDER_FIXTURE_MODULE, error)) << error;
    for (const FixtureBitmap& fixture : fixtureBitmaps()) {
        const RgbImage* bitmap = library.find(fixture.id);
        ASSERT_NE(bitmap, nullptr) << fixtureFileName(fixture.id);
        EXPECT_EQ(*bitmap, fixture.picture) << fixtureFileName(fixture.id);
    }
}

// The offset of the PE header, as the fixture module has it.
uint32_t peHeader(const ByteVector& module)
{
    return module[0x3C] | module[0x3D] << 8 | module[0x3E] << 16 | uint32_t(module[0x3F]) << 24;
}

TEST_F(FixtureModule, DamagedHeadersAreRejectedWithAReason)
{
    struct Case {
        const char* name;
        std::function<void(ByteVector&)> spoil;
        const char* errorPart;
    };
    const Case cases[] = {
        {"no MZ", [](ByteVector& m) { m[0] = 'X'; }, "no MZ header"},
        {"PE header pointer past the end", [](ByteVector& m) { putU32(m, 0x3C, 0xFFFFFFF0); },
         "no PE header"},
        {"no PE signature", [](ByteVector& m) { m[peHeader(m)] = 'X'; }, "no PE header"},
        {"unknown optional header", [](ByteVector& m) { putU16(m, peHeader(m) + 24, 0x107); },
         "optional header 0x107"},
        {"too many sections", [](ByteVector& m) { putU16(m, peHeader(m) + 6, 0xFFFF); },
         "65535 sections"},
        {"section table past the end", [](ByteVector& m) { putU16(m, peHeader(m) + 20, 0xFFF0); },
         "cut short"},
        {"first section's data past the end",
         [](ByteVector& m) { putU32(m, peHeader(m) + 24 + 224 + 20, 0x7FFFFFFF); }, "past the end"},
    };
    for (const Case& c : cases) {
        ByteVector damaged = module;
        c.spoil(damaged);
        std::map<int32_t, ByteVector> bitmaps;
        std::string error;
        EXPECT_FALSE(readModuleBitmaps(damaged, bitmaps, error)) << c.name;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.name << ": " << error;
    }
}

// Whatever a file holds, reading it ends with bitmaps or with a reason, and
// reads nothing outside the file (checked by the sanitizer builds).
TEST_F(FixtureModule, EveryTruncationFailsOrReadsOnlyWhatIsThere)
{
    for (size_t length = 0; length < module.size(); ++length) {
        ByteVector cut(module.begin(), module.begin() + static_cast<ptrdiff_t>(length));
        std::map<int32_t, ByteVector> bitmaps;
        std::string error;
        if (!readModuleBitmaps(cut, bitmaps, error)) {
            EXPECT_FALSE(error.empty()) << "length " << length;
        }
    }
}

TEST_F(FixtureModule, EveryCorruptedByteFailsOrReadsOnlyWhatIsThere)
{
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
        for (size_t at = 0; at < module.size(); ++at) {
            ByteVector damaged = module;
            damaged[at] = value;
            std::map<int32_t, ByteVector> bitmaps;
            std::string error;
            if (!readModuleBitmaps(damaged, bitmaps, error)) {
                EXPECT_FALSE(error.empty()) << "byte " << at << " set to " << int(value);
            }
        }
    }
}

TEST(ModuleBitmaps, AModuleWithoutBitmapsIsNamedInTheError)
{
    // The native gauge modules are ELF files, not Windows modules.
    BitmapLibrary library;
    std::string error;
    EXPECT_FALSE(library.loadModule(ZELTRA_MCP_MODULE, error));
    EXPECT_NE(error.find("no MZ header"), std::string::npos) << error;
    EXPECT_FALSE(library.loadModule("/nonexistent/Zeltra.MCP.gau", error));
    EXPECT_NE(error.find("/nonexistent/Zeltra.MCP.gau"), std::string::npos) << error;
    EXPECT_TRUE(library.ids().empty());
}

// The .gau deliverables carry the same pictures as the bitmap files their
// resource scripts name. Without the Windows build folder (the Makefile
// passes it) there is nothing to read; with it, a module missing is a fault.
TEST(ModuleBitmaps, GaugeDeliverablesHoldTheirResourceFoldersBitmaps)
{
    if (std::string(ZELTRA_WIN32_BUILD).empty()) {
        GTEST_SKIP() << "no Windows build folder given (ZELTRA_WIN32_BUILD_DIR)";
    }
    struct Deliverable {
        const char* module;
        const char* folder;
    };
    const Deliverable deliverables[] = {
        {ZELTRA_WIN32_BUILD "/mcp/Zeltra.MCP.gau", ZELTRA_RESOURCES "/mcp"},
        {ZELTRA_WIN32_BUILD "/cdu/Zeltra.FMC.gau", ZELTRA_RESOURCES "/cdu"},
    };
    for (const Deliverable& deliverable : deliverables) {
        BitmapLibrary fromModule, fromFolder;
        std::string error;
        ASSERT_TRUE(fs::exists(deliverable.module))
            << deliverable.module << " not built (make gau)";
        ASSERT_TRUE(fromFolder.loadFolder(deliverable.folder, error)) << error;
        ASSERT_TRUE(fromModule.loadModule(deliverable.module, error)) << error;
        EXPECT_EQ(fromModule.ids(), fromFolder.ids()) << deliverable.module;
        for (int32_t id : fromFolder.ids()) {
            const RgbImage* inModule = fromModule.find(id);
            ASSERT_NE(inModule, nullptr) << deliverable.module << " bitmap " << bitmapName(id);
            EXPECT_EQ(*inModule, *fromFolder.find(id))
                << deliverable.module << " bitmap " << bitmapName(id);
        }
    }
}

}  // namespace

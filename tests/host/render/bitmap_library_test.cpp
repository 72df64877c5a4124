// The library of a gauge's bitmaps: loading a folder of bitmap_XXXX.bmp
// files, and giving the host its image records.
#include "host/render/bitmap_library.h"

#include "bitmap_fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Bitmaps go to disk through bmpFile(), come back through loadFolder() and are compared with the
// pictures that fixtureBitmaps() pairs with the same bytes. SetUp gives each folder test an empty
// directory of its own, so a library finds just what that test wrote. The two tests outside the
// fixture need no disk: one fills a library with add(), the other calls bitmapName() alone.
class BitmapFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id separates runs going on at once, the test name separates tests within one
        // process.
        folder = fs::temp_directory_path() /
                 ("zeltra-render-" + std::to_string(getpid()) + "-" + test->name());
        // A killed run can leave its folder behind, and process ids come round again; stray files
        // would change what loads.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    void write(const std::string& name, const ByteVector& bytes)
    {
        // The stream's destructor flushes and closes the file on return, so a later loadFolder()
        // sees all the bytes.
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    void writeFixtures()
    {
        for (const FixtureBitmap& fixture : fixtureBitmaps()) {
            write(fixtureFileName(fixture.id), bmpFile(fixture.dib));
        }
    }

    fs::path folder;
};

TEST_F(BitmapFolder, FilesNamedByHexIdLoadAndOtherFilesAreIgnored)
{
    writeFixtures();
    // Three near misses: another name, digits that are not hex, and hex digits behind another
    // prefix. None holds a bitmap, so taking one for a bitmap would fail the load.
    write("bitmaps.rc", {'x'});
    write("bitmap_zz.bmp", {'x'});
    write("notes_1000.bmp", {'x'});
    // Upper- or lower-case hex digits and extension alike.
    write("BITMAP_abcd.BMP", bmpFile(fixtureBitmaps().front().dib));

    BitmapLibrary library;
    std::string error;
    ASSERT_TRUE(library.loadFolder(folder.string(), error)) << error;
    // Ids are expected in ascending order, although a directory lists its files in no particular
    // order.
    EXPECT_EQ(library.ids(), (std::vector<int32_t>{0x1000, 0x1500, 0x2010, 0xABCD}));
    for (const FixtureBitmap& fixture : fixtureBitmaps()) {
        ASSERT_NE(library.find(fixture.id), nullptr) << fixtureFileName(fixture.id);
        EXPECT_EQ(*library.find(fixture.id), fixture.picture) << fixtureFileName(fixture.id);
    }
    EXPECT_EQ(library.find(0x1001), nullptr);
}

TEST_F(BitmapFolder, ABadFileFailsTheLoadNamingTheFileAndAddsNothing)
{
    writeFixtures();
    write("bitmap_2013.bmp", {'B', 'M', 0, 0});
    BitmapLibrary library;
    std::string error;
    EXPECT_FALSE(library.loadFolder(folder.string(), error));
    EXPECT_NE(error.find("bitmap_2013.bmp"), std::string::npos) << error;
    // Three good bitmaps lie beside the bad one, so an empty list shows that none was kept,
    // whichever was read first.
    EXPECT_TRUE(library.ids().empty());
}

TEST_F(BitmapFolder, AFolderWithoutBitmapsOrNoFolderAtAllIsAnError)
{
    BitmapLibrary library;
    std::string error;
    EXPECT_FALSE(library.loadFolder(folder.string(), error));
    EXPECT_NE(error.find("no bitmap_XXXX.bmp files"), std::string::npos) << error;
    EXPECT_FALSE(library.loadFolder((folder / "missing").string(), error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(BitmapFolder, ALaterLoadReplacesBitmapsWithTheSameIdAndKeepsTheOthers)
{
    BitmapLibrary library;
    library.add(0x1000, filled(1, 1, Rgb{1, 1, 1}));
    library.add(0x3000, filled(1, 1, Rgb{2, 2, 2}));
    writeFixtures();
    std::string error;
    ASSERT_TRUE(library.loadFolder(folder.string(), error)) << error;
    // Width 5 is the fixture's; the bitmap added by hand was 1 wide.
    EXPECT_EQ(library.find(0x1000)->width(), 5);
    EXPECT_EQ(*library.find(0x3000), filled(1, 1, Rgb{2, 2, 2}));
}

TEST(BitmapLibrary, ImageRecordsCarryTheBitmapSizeAndZeroForUnknownIds)
{
    BitmapLibrary library;
    library.add(0x1000, filled(594, 96, kPureBlack));
    host::ImageRecord known = library.imageRecords().at(0x1000);
    EXPECT_EQ(known.bitmapId, 0x1000);
    EXPECT_EQ(known.width, 594);
    EXPECT_EQ(known.height, 96);
    host::ImageRecord unknown = library.imageRecord(0x1500);
    EXPECT_EQ(unknown.bitmapId, 0x1500);
    EXPECT_EQ(unknown.width, 0);
    EXPECT_EQ(unknown.height, 0);
}

TEST(BitmapLibrary, NamesBitmapsInHex)
{
    EXPECT_EQ(bitmapName(0x2016), "0x2016");
    // A negative id is written as its 32-bit two's complement pattern.
    EXPECT_EQ(bitmapName(-1), "0xFFFFFFFF");
}

}  // namespace

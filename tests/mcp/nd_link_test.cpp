// The "NDPassData" block: what install writes, what the panel takes back at
// each update, what bytes from the other side cannot do, the panel without a
// block, and two processes sharing one.
#include "mcp_fixture.h"

#include <algorithm>
#include <iostream>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using namespace mcp_test;

constexpr uint32_t kLit = 0;
constexpr uint32_t kDark = 1;

// Open descriptors of this process: a panel that leaks its block shows here.
int openDescriptors()
{
    int count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder) != nullptr) {
            ++count;
        }
        closedir(folder);
    }
    return count;
}

class McpNdLink : public McpPanel {
protected:
    // The map mode knob, the five item lamps (WXR to ARPT) and the range knob.
    struct Shown {
        uint32_t mapMode;
        std::array<uint32_t, 5> items;
        uint32_t range;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& shown, std::ostream* out)
        {
            *out << "mode " << shown.mapMode << ", items ";
            for (uint32_t item : shown.items) {
                *out << item;
            }
            *out << ", range " << shown.range;
        }
    };

    // The update hook takes the block after the host has refreshed the icons,
    // so what it took shows at the refresh of the update after.
    Shown shownAfterUpdates()
    {
        gauge.update();
        gauge.update();
        return Shown{gauge.iconState(MapModeKnob),
                     {gauge.iconState(WxrLamp), gauge.iconState(WptLamp), gauge.iconState(VorLamp),
                      gauge.iconState(NdbLamp), gauge.iconState(ArptLamp)},
                     gauge.iconState(RangeKnob)};
    }
};

TEST_F(McpNdLink, InstallWritesTheThreeFieldsAndNothingElse)
{
    OtherSide display;  // the display came first and filled its block
    ASSERT_TRUE(display.open());
    display.fill('\xAA');
    install();
    EXPECT_EQ(display.bytes(0, 10), std::string(10, '\xAA'));
    EXPECT_EQ(display.field(FieldMapMode), tenBytes("MapMode=0"));
    EXPECT_EQ(display.field(FieldItems), tenBytes("Item=0x1E"));
    EXPECT_EQ(display.field(FieldRange), tenBytes("Range=320"));
    EXPECT_EQ(display.bytes(40, 20), std::string(20, '\xAA'));
}

TEST_F(McpNdLink, OnAFreshMachineTheBlockHoldsOnlyTheThreeFields)
{
    install();
    OtherSide display;
    ASSERT_TRUE(display.open());
    std::string expected(kNdLinkBlockSize, '\0');
    expected.replace(10, 10, tenBytes("MapMode=0"));
    expected.replace(20, 10, tenBytes("Item=0x1E"));
    expected.replace(30, 10, tenBytes("Range=320"));
    EXPECT_EQ(display.bytes(0, kNdLinkBlockSize), expected);
    // What the host, the fuzz targets and the workbench take for a fresh panel's block.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kMcpLoadBlock), kNdLinkBlockSize),
              expected);
}

TEST_F(McpNdLink, WhatTheOtherSideWritesIsTakenAtTheNextUpdate)
{
    install();
    OtherSide display;
    display.write(FieldRange, tenBytes("Range=080"));
    gauge.update();
    click(AreaRangeIncrease);  // from the range the update took
    EXPECT_EQ(display.field(FieldRange), tenBytes("Range=160"));

    display.write(FieldRange, tenBytes("Range=080"));
    display.write(FieldItems, tenBytes("Item=0x03"));
    display.write(FieldMapMode, tenBytes("MapMode=1"));
    EXPECT_EQ(shownAfterUpdates(), (Shown{1, {kLit, kLit, kDark, kDark, kDark}, 3}));
    click(AreaNdb);
    EXPECT_EQ(display.field(FieldItems), tenBytes("Item=0x0B"));
    EXPECT_EQ(shownAfterUpdates(), (Shown{1, {kLit, kLit, kDark, kLit, kDark}, 3}));
}

TEST_F(McpNdLink, WhatTheCrewSetComesBackUnchangedFromTheBlock)
{
    install();
    click(AreaMapModePln);
    click(AreaWxr);
    click(AreaRangeDecrease);
    Shown set = shownAfterUpdates();
    EXPECT_EQ(set, (Shown{2, {kLit, kLit, kLit, kLit, kLit}, 4}));
    EXPECT_EQ(shownAfterUpdates(), set);
}

// Bytes from another program, and what the panel makes of them: a map mode
// it cannot show becomes the nearest one, items keep what two hex digits
// carry, a field with no digit leaves the items as they were, and a range is
// kept as read (the knob shows the nearest step). A change rewrites only the
// value after the prefix, so the prefix goes back as the field held it. Every
// field is ten bytes, possibly without a NUL.
struct HostileCase {
    const char* name;
    uint32_t field;
    std::string bytes;
    uint32_t shownState;     // of the knob, or of the WXR lamp for items
    size_t control;          // clicked next
    std::string afterClick;  // the field after that click
};

const std::string kNoPrefix(6, '\0');

const HostileCase kHostile[] = {
    // clang-format off
    // name                        field          ten bytes                shown  control            field after the click
    {"mode above PLN",             FieldMapMode, tenBytes("MapMode=7"),   2,     AreaMapModeMap,    tenBytes("MapMode=1")},
    {"negative mode, no NUL",      FieldMapMode, "MapMode=-1",            0,     AreaMapModeMap,    tenBytes("MapMode=1")},
    {"mode with no digit",         FieldMapMode, std::string(10, '\xFF'), 0,     AreaMapModeMap,    std::string(8, '\xFF') + "1" + '\0'},
    {"mode, huge",                 FieldMapMode, "MapMode=99",            2,     AreaMapModeMap,    tenBytes("MapMode=1")},
    {"range between steps",        FieldRange,   tenBytes("Range=050"),   2,     AreaRangeIncrease, tenBytes("Range=100")},
    {"range just past a midpoint", FieldRange,   tenBytes("Range=057"),   3,     AreaRangeIncrease, tenBytes("Range=114")},
    {"range zero",                 FieldRange,   tenBytes("Range=000"),   0,     AreaRangeIncrease, tenBytes("Range=010")},
    {"range negative",             FieldRange,   tenBytes("Range=-80"),   0,     AreaRangeIncrease, tenBytes("Range=010")},
    {"range too large, no NUL",    FieldRange,   "Range=9999",            6,     AreaRangeDecrease, tenBytes("Range=640")},
    {"range no digit",             FieldRange,   std::string(10, '\0'),   0,     AreaRangeIncrease, kNoPrefix + "010" + '\0'},
    {"items all eight bits",       FieldItems,    tenBytes("Item=0xFF"),   kLit,  AreaWxr,           tenBytes("Item=0xFE")},
    {"items beyond two digits",    FieldItems,    "Item=0x1FF",            kLit,  AreaWxr,           tenBytes("Item=0xFE")},
    {"items negative",             FieldItems,    tenBytes("Item=-0x1"),   kLit,  AreaWxr,           tenBytes("Item=-0FE")},
    {"items sign after 0x",        FieldItems,    tenBytes("Item=0x-1"),   kDark, AreaWxr,           tenBytes("Item=0x01")},
    {"items no digit",             FieldItems,    tenBytes("Item=zzzz"),   kDark, AreaWxr,           tenBytes("Item=zz1F")},
    {"items lower case",           FieldItems,    tenBytes("Item=0x1f"),   kLit,  AreaWxr,           tenBytes("Item=0x1E")},
    // clang-format on
};

TEST_F(McpNdLink, HostileBytesStayWithinTheTextsAndTheFields)
{
    install();
    OtherSide display;
    for (size_t i = 0; i < std::size(kHostile); ++i) {
        const HostileCase& row = kHostile[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " " << row.name);
        // Start from the panel's own settings, with markers around the fields.
        display.fill('\x5A');
        display.write(FieldMapMode, tenBytes("MapMode=0"));
        display.write(FieldItems, tenBytes("Item=0x1E"));
        display.write(FieldRange, tenBytes("Range=320"));
        gauge.update();

        display.write(row.field, row.bytes);
        gauge.update();
        gauge.update();
        size_t shown = row.field == FieldMapMode ? MapModeKnob
                       : row.field == FieldItems ? WxrLamp
                                                 : RangeKnob;
        EXPECT_EQ(gauge.iconState(shown), row.shownState);

        click(row.control);
        EXPECT_EQ(display.field(row.field), row.afterClick);
        EXPECT_EQ(display.bytes(0, 10), std::string(10, '\x5A'));
        EXPECT_EQ(display.bytes(40, 20), std::string(20, '\x5A'));
        ASSERT_TRUE(gauge.faults.empty()) << gauge.faults.front();
    }
}

// A range the display writes off the seven steps is doubled and halved as it
// stands. Two mends: a range whose text would not fit the ten-byte field is
// never set (an increase to one does nothing, a decrease to one gives 640),
// and a range of 0 or below, which doubling could never leave, increases to 10.
struct OffStepCase {
    const char* written;
    size_t control;
    const char* afterClick;  // "" when the click leaves the field as written
    uint32_t knob;           // after the click and two updates
};

const OffStepCase kOffStep[] = {
    // clang-format off
    // written       control            field after  knob
    {"Range=012",    AreaRangeIncrease, "Range=024", 1},
    {"Range=012",    AreaRangeDecrease, "Range=006", 0},
    {"Range=011",    AreaRangeDecrease, "Range=005", 0},
    {"Range=005",    AreaRangeDecrease, "",          0},
    {"Range=1000",   AreaRangeDecrease, "Range=500", 6},
    {"Range=1000",   AreaRangeIncrease, "",          6},
    {"Range=639",    AreaRangeDecrease, "Range=319", 5},
    {"Range=639",    AreaRangeIncrease, "",          6},   // 1278 would not fit: nothing
    {"Range=499",    AreaRangeIncrease, "Range=998", 6},
    {"Range=2000",   AreaRangeDecrease, "Range=640", 6},   // 1000 would not fit: the top
    {"Range=000",    AreaRangeIncrease, "Range=010", 0},   // 0 would double to 0
    {"Range=000",    AreaRangeDecrease, "",          0},
    {"Range=-999",   AreaRangeIncrease, "Range=010", 0},
    {"Range=-999",   AreaRangeDecrease, "",          0},
    // clang-format on
};

TEST_F(McpNdLink, AnOffStepRangeIsKeptAndDoubledAndHalvedAsItStands)
{
    install();
    OtherSide display;
    for (const OffStepCase& row : kOffStep) {
        SCOPED_TRACE(testing::Message()
                     << row.written << (row.control == AreaRangeIncrease ? " up" : " down"));
        std::string written = tenBytes(row.written);
        display.write(FieldRange, written);
        gauge.update();
        click(row.control);
        std::string expected = *row.afterClick != '\0' ? tenBytes(row.afterClick) : written;
        EXPECT_EQ(display.field(FieldRange), expected);
        gauge.update();
        gauge.update();
        EXPECT_EQ(gauge.iconState(RangeKnob), row.knob);
        ASSERT_TRUE(gauge.faults.empty()) << gauge.faults.front();
    }
}

// An off-step range is the panel's setting as read, so an install after a
// kill publishes it as it came; a map mode and items the panel had to bring
// within what it shows go out as it shows them.
TEST_F(McpNdLink, AnOffStepRangeIsWhatTheNextInstallPublishes)
{
    install();
    OtherSide display;
    display.write(FieldMapMode, tenBytes("MapMode=9"));
    display.write(FieldItems, "Item=0x1FF");
    display.write(FieldRange, tenBytes("Range=050"));
    gauge.update();
    EXPECT_EQ(display.field(FieldMapMode), tenBytes("MapMode=9")) << "update writes nothing";
    EXPECT_EQ(display.field(FieldItems), "Item=0x1FF") << "update writes nothing";
    kill();
    install();
    EXPECT_EQ(display.field(FieldMapMode), tenBytes("MapMode=2"));
    EXPECT_EQ(display.field(FieldItems), tenBytes("Item=0xFF"));
    EXPECT_EQ(display.field(FieldRange), tenBytes("Range=050"));
}

// A change rewrites the value only, from the character after the prefix to
// the NUL: a prefix the display wrote its own way, or cleared, goes back as
// the field held it.
TEST_F(McpNdLink, AChangeRewritesTheValueAndLeavesThePrefixAsTheFieldHeldIt)
{
    install();
    OtherSide display;
    display.write(FieldRange, tenBytes("XXXXXX080"));
    display.write(FieldItems, std::string(10, '\0'));
    display.write(FieldMapMode, tenBytes("mapmode:2"));
    gauge.update();
    gauge.update();
    EXPECT_EQ(gauge.iconState(RangeKnob), 3u);
    EXPECT_EQ(gauge.iconState(MapModeKnob), 2u);
    click(AreaRangeIncrease);
    click(AreaWxr);
    click(AreaMapModeVor);
    EXPECT_EQ(display.field(FieldRange), tenBytes("XXXXXX160"));
    EXPECT_EQ(display.field(FieldItems), std::string(7, '\0') + "1F" + '\0');
    EXPECT_EQ(display.field(FieldMapMode), tenBytes("mapmode:0"));
}

struct NoBlockCase {
    const char* name;
    mode_t mode;
    off_t size;
    bool otherOwner;  // the object belongs to another user
};

// The native platform refuses an object that others could read or write, or
// that another user owns, and one too short for the block that another
// program holds: the panel then has no mapping, or a mapping but no view.
const NoBlockCase kNoBlock[] = {
    // clang-format off
    // name                      mode  size  other owner
    {"object open to others",    0644, 60,   false},
    {"object too short to map",  0600, 10,   false},
    {"object of another user",   0600, 60,   true},
    // clang-format on
};

constexpr uid_t kAnotherUser = 65534;

TEST_F(McpNdLink, WithoutABlockEveryControlStillWorksAndNothingIsWritten)
{
    for (const NoBlockCase& row : kNoBlock) {
        SCOPED_TRACE(row.name);
        removeBlock();
        int object = shm_open(blockObjectName().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(object, 0);
        ASSERT_EQ(fchmod(object, row.mode), 0);
        ASSERT_EQ(ftruncate(object, row.size), 0);
        if (row.otherOwner && fchown(object, kAnotherUser, kAnotherUser) != 0) {
            close(object);
            std::cout << "[  SKIPPED ] " << row.name << ": only root can give it away\n";
            continue;
        }
        ASSERT_TRUE(holdAsBlockUser(object));
        size_t mapped = static_cast<size_t>(row.size);
        void* bytes = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED, object, 0);
        ASSERT_NE(bytes, MAP_FAILED);
        std::memset(bytes, 0x5A, static_cast<size_t>(row.size));
        const std::string untouched(static_cast<size_t>(row.size), '\x5A');

        int descriptors = openDescriptors();
        ASSERT_TRUE(gauge.load(freshModuleCopy(ZELTRA_MCP_MODULE))) << gauge.error();
        install();
        EXPECT_EQ(shownAfterUpdates(), (Shown{0, {kDark, kLit, kLit, kLit, kLit}, 5}));
        click(AreaMapModeMap);
        click(AreaWxr);
        click(AreaRangeIncrease);
        EXPECT_EQ(shownAfterUpdates(), (Shown{1, {kLit, kLit, kLit, kLit, kLit}, 6}));
        EXPECT_EQ(std::string(static_cast<char*>(bytes), static_cast<size_t>(row.size)), untouched);
        kill();
        EXPECT_EQ(openDescriptors(), descriptors) << "kill releases what install took";

        munmap(bytes, mapped);
        close(object);
    }
}

// A creator that died between making the object and sizing it leaves it
// empty; the next install sizes it and links, rather than never linking again.
TEST_F(McpNdLink, AnEmptyBlockLeftByACreatorThatDiedIsSizedAndLinked)
{
    int object = shm_open(blockObjectName().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(object, 0);
    close(object);
    install();
    OtherSide display;
    ASSERT_TRUE(display.open());
    EXPECT_EQ(display.field(FieldRange), tenBytes("Range=320"));
}

// The block is this user's alone: no other local account can read the
// settings or write the panel's fields.
TEST_F(McpNdLink, TheBlockInstallCreatesIsReadableAndWritableByItsOwnerAlone)
{
    install();
    int object = shm_open(blockObjectName().c_str(), O_RDONLY, 0);
    ASSERT_GE(object, 0);
    struct stat status;
    ASSERT_EQ(fstat(object, &status), 0);
    close(object);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_uid, geteuid());
    EXPECT_EQ(status.st_size, kNdLinkBlockSize);
}

// Another program may hold a longer object under the name: the panel links to
// its first 60 bytes and writes only its three fields.
TEST_F(McpNdLink, ALongerBlockHeldByAnotherProgramLinksAndOnlyTheFieldsAreWritten)
{
    constexpr size_t kLonger = 4096;
    int object = shm_open(blockObjectName().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(object, 0);
    ASSERT_EQ(ftruncate(object, kLonger), 0);
    ASSERT_TRUE(holdAsBlockUser(object));
    auto* bytes =
        static_cast<char*>(mmap(nullptr, kLonger, PROT_READ | PROT_WRITE, MAP_SHARED, object, 0));
    ASSERT_NE(bytes, MAP_FAILED);
    std::memset(bytes, 0x5A, kLonger);

    install();
    click(AreaRangeIncrease);
    std::string expected(kLonger, '\x5A');
    expected.replace(FieldMapMode, kNdLinkFieldLength, tenBytes("MapMode=0"));
    expected.replace(FieldItems, kNdLinkFieldLength, tenBytes("Item=0x1E"));
    expected.replace(FieldRange, kNdLinkFieldLength, tenBytes("Range=640"));
    EXPECT_EQ(std::string(bytes, kLonger), expected);

    std::memcpy(bytes + FieldRange, tenBytes("Range=080").data(), kNdLinkFieldLength);
    EXPECT_EQ(shownAfterUpdates().range, 3u);
    munmap(bytes, kLonger);
    close(object);
}

TEST_F(McpNdLink, KillReleasesTheBlockAndASecondInstallDoesNotLeakTheFirst)
{
    int descriptors = openDescriptors();
    install();
    EXPECT_EQ(openDescriptors(), descriptors + 1);
    install();
    EXPECT_EQ(openDescriptors(), descriptors + 1);
    kill();
    EXPECT_EQ(openDescriptors(), descriptors);
}

// ---- Two processes ----------------------------------------------------------------------------

// Runs body in a child process and returns its exit status (0 for success).
template <typename Body>
int inChildProcess(Body body)
{
    pid_t child = fork();
    if (child == 0) {
        _exit(body() ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One byte at a time each way, for two processes taking turns.
class Turns {
public:
    Turns()
    {
        if (pipe(toChild_) != 0 || pipe(toParent_) != 0) {
            ADD_FAILURE() << "no pipes";
        }
    }
    ~Turns()
    {
        for (int end : {toChild_[0], toChild_[1], toParent_[0], toParent_[1]}) {
            close(end);
        }
    }
    Turns(const Turns&) = delete;
    Turns& operator=(const Turns&) = delete;

    bool tellChild() { return write(toChild_[1], "+", 1) == 1; }
    bool tellParent() { return write(toParent_[1], "+", 1) == 1; }
    bool awaitParent() { return awaitByte(toChild_[0]); }
    bool awaitChild() { return awaitByte(toParent_[0]); }

private:
    static bool awaitByte(int end)
    {
        char byte;
        return read(end, &byte, 1) == 1;
    }
    int toChild_[2] = {-1, -1};
    int toParent_[2] = {-1, -1};
};

// As on Windows: the block lives while either process has it open, the last
// close removes it, and the next session finds bytes 0-9 and 40-59 zero.
TEST_F(McpNdLink, TheBlockLivesWhileEitherProcessHoldsItAndTheNextSessionStartsFromZeros)
{
    install();
    Turns turns;
    pid_t child = fork();
    if (child == 0) {
        bool seen;
        {
            OtherSide display;
            seen = display.open() && display.field(FieldRange) == tenBytes("Range=320");
            if (seen) {
                display.write(0, tenBytes("ND ready"));
                display.write(40, std::string(20, 'x'));
            }
            seen = turns.tellParent() && turns.awaitParent() && seen &&
                   display.field(FieldRange) == tenBytes("Range=320");
        }
        _exit(seen ? 0 : 1);
    }
    ASSERT_TRUE(turns.awaitChild());
    kill();
    EXPECT_TRUE(blockExists()) << "the display in the other process still has it open";
    ASSERT_TRUE(turns.tellChild());
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the display saw the panel";
    EXPECT_FALSE(blockExists()) << "the last close removes it";

    install();
    OtherSide display;
    ASSERT_TRUE(display.open());
    EXPECT_EQ(display.bytes(0, 10), std::string(10, '\0'));
    EXPECT_EQ(display.bytes(40, 20), std::string(20, '\0'));
    EXPECT_EQ(display.field(FieldRange), tenBytes("Range=320"));
}

// A process killed with the block open closes nothing: its bytes stay under
// the name, and the next open, finding no one holding them, starts anew.
TEST_F(McpNdLink, ABlockLeftByAProcessThatNeverClosedItStartsTheNextSessionFromZeros)
{
    int status = inChildProcess([] {
        OtherSide display;
        if (display.open()) {
            display.write(0, tenBytes("ND ready"));
            display.write(FieldRange, tenBytes("Range=080"));
            _exit(0);  // as a kill would: no close
        }
        return false;
    });
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(blockExists());
    install();
    OtherSide display;
    ASSERT_TRUE(display.open());
    EXPECT_EQ(display.bytes(0, 10), std::string(10, '\0'));
    EXPECT_EQ(display.field(FieldRange), tenBytes("Range=320"));
}

TEST_F(McpNdLink, ADisplayInAnotherProcessSetsThePanelAtItsNextUpdate)
{
    install();
    int status = inChildProcess([] {
        OtherSide display;
        if (!display.open()) {
            return false;
        }
        display.write(FieldRange, tenBytes("Range=080"));
        display.write(FieldItems, tenBytes("Item=0x03"));
        return true;
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(shownAfterUpdates(), (Shown{0, {kLit, kLit, kDark, kDark, kDark}, 3}));
}

TEST_F(McpNdLink, ADisplayInAnotherProcessSeesTheCrewsChangeAtOnce)
{
    install();
    click(AreaMapModeMap);
    click(AreaRangeDecrease);
    int status = inChildProcess([] {
        OtherSide display;
        return display.open() && display.field(FieldMapMode) == tenBytes("MapMode=1") &&
               display.field(FieldRange) == tenBytes("Range=160");
    });
    EXPECT_EQ(status, 0);
}

}  // namespace

// Two processes sharing the "NDPassData" block: it lives while either holds
// it, one that never closed it leaves the next session zeros, and a display
// in another process and the panel see each other's changes.
#include "nd_link_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace mcp_test;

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

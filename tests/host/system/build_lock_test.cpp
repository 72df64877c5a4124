// Builds into one folder take turns: one that finds the folder's lock held
// says whom it waits for and takes the lock once the holder lets go or is
// killed, and make's script (scripts/build-lock.sh) and the workbench's class
// take the same lock.
#include "host/system/build_lock.h"
#include "host/system/child_process.h"
#include "host/system/private_folder.h"
#include "tests/platform/holding_child.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

// The longest a step waits for the script's next line: a bound on a hang,
// not a pause.
constexpr int kLineWait = 20000;

class BuildLocks : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        folder_ = makePrivateFolder("zeltra-build-lock-test-", error);
        ASSERT_FALSE(folder_.empty()) << error;
    }
    void TearDown() override { removeFolder(folder_); }

    // A child that takes the folder's lock as holder and keeps it until it
    // is let go; it tells "taken".
    std::unique_ptr<HoldingChild> holdingChild(const std::string& holder) const
    {
        std::string folder = folder_;
        return std::make_unique<HoldingChild>([folder, holder] {
            auto* lock = new BuildLock(folder, holder);  // the child's to its end
            std::string error;
            return lock->take(nullptr, error) ? std::string("taken") : error;
        });
    }

    std::string lockText() const
    {
        std::ostringstream text;
        text << std::ifstream(buildLockFile(folder_)).rdbuf();
        return text.str();
    }
    std::string waitingFor(const std::string& holder, int pid) const
    {
        return "waiting for the build in " + folder_ + " by " + holder + " (pid " +
               std::to_string(pid) + ")…";
    }

    std::string folder_;
};

TEST_F(BuildLocks, ASecondHolderSaysWhomItWaitsForAndTakesTheLockWhenTheFirstLetsGo)
{
    auto first = holdingChild("the first build");
    ASSERT_EQ(first->told(), "taken");
    BuildLock second(folder_, "the second build");
    std::string said;
    std::string error;
    ASSERT_TRUE(second.take(
        [&](const std::string& message) {
            said = message;
            first->letGo();
        },
        error))
        << error;
    EXPECT_EQ(said, waitingFor("the first build", first->id()));
    EXPECT_EQ(lockText(), "the second build (pid " + std::to_string(getpid()) + ")\n");
}

TEST_F(BuildLocks, AKilledHolderFreesTheLockAndAWaitNoLongerWantedGivesUp)
{
    struct Row {
        const char* name;
        bool holderKilled;
    };
    const Row rows[] = {{"the holder killed", true}, {"the holder alive", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto first = holdingChild("the first build");
        ASSERT_EQ(first->told(), "taken");
        if (row.holderKilled) {
            first->kill();
        }
        BuildLock second(folder_, "the second build");
        bool waited = false;
        std::string error;
        // Asked whether it still wants the lock, it says no: no hang either way.
        EXPECT_EQ(
            second.take([&](const std::string&) { waited = true; }, error, [] { return false; }),
            row.holderKilled);
        EXPECT_EQ(waited, !row.holderKilled);
        EXPECT_EQ(second.held(), row.holderKilled);
        EXPECT_EQ(error, "");
    }
}

TEST_F(BuildLocks, MakesScriptAndTheClassTakeTurnsOnOneLock)
{
    const std::string script = std::string(ZELTRA_REPOSITORY_DIR) + "/scripts/build-lock.sh";
    std::string error;
    std::string line;
    {
        BuildLock workbench(folder_, "the workbench");
        ASSERT_TRUE(workbench.take(nullptr, error)) << error;
        ChildProcess make;
        ASSERT_TRUE(make.start({script, folder_, "make run", "cat", buildLockFile(folder_)}, error,
                               ChildProcess::Errors::WithOutput))
            << error;
        int pid = make.id();
        ASSERT_TRUE(make.readLine(line, kLineWait));
        EXPECT_EQ(line, waitingFor("the workbench", getpid()));
        workbench.release();
        ASSERT_TRUE(make.readLine(line, kLineWait));
        EXPECT_EQ(line, "make run (pid " + std::to_string(pid) + ")")
            << "the command runs holding it";
    }
    ChildProcess make;
    ASSERT_TRUE(make.start({script, folder_, "make gau", "sh", "-c", "echo taken; read -r go"},
                           error, ChildProcess::Errors::WithOutput))
        << error;
    int pid = make.id();
    ASSERT_TRUE(make.readLine(line, kLineWait));
    ASSERT_EQ(line, "taken");
    BuildLock workbench(folder_, "the workbench");
    std::string said;
    ASSERT_TRUE(workbench.take(
        [&](const std::string& message) {
            said = message;
            make.sendLine("go");
        },
        error))
        << error;
    EXPECT_EQ(said, waitingFor("make gau", pid));
}

}  // namespace

// The workbench's host as a child process, driven by one thread: a child
// that ignores SIGTERM or is stopped still ends, a slow one is reported busy
// then not answering while the last state answers at once and new work is
// refused, one that dies is reported, and a restart brings a new one. The
// children here are small shell scripts that play the repl's part.
#include "host/serve/session_driver.h"
#include "host/system/child_process.h"

#include <gtest/gtest.h>

#include <sstream>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using host::serve::HostLine;
using host::serve::HostStatus;
using host::serve::JobResult;
using host::serve::SessionDriver;
using host::serve::Snapshot;

using Clock = std::chrono::steady_clock;

// A repl that answers every line at once; a line holding "sleep" first
// waits a minute, as a gauge stuck in a loop would.
const char kSlowRepl[] =
    "while read -r line; do\n"
    "  case \"$line\" in *sleep*) sleep 60 ;; esac\n"
    "  echo '{\"ok\":true,\"answers\":[{\"ok\":true}],\"state\":{\"gauges\":[]}}'\n"
    "done\n";

std::vector<std::string> shell(const std::string& script)
{
    return {"/bin/sh", "-c", script};
}

SessionDriver::Settings settingsFor(const std::string& script)
{
    SessionDriver::Settings settings;
    settings.command = shell(script);
    settings.setUp = {"load"};
    settings.busyAfter = 100ms;
    settings.notAnsweringAfter = 400ms;
    settings.startLimit = 2000ms;
    return settings;
}

nlohmann::json composeNothing(const Snapshot&)
{
    return nlohmann::json::object();
}

// Waits up to the time for the driver's status to become the one wanted.
bool becomes(const SessionDriver& driver, HostStatus wanted, std::chrono::milliseconds limit)
{
    auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        std::shared_ptr<const Snapshot> now = driver.waitNewer(driver.snapshot()->version, 50ms);
        if (now->status == wanted) {
            return true;
        }
    }
    return driver.snapshot()->status == wanted;
}

// The processes of a group still alive (a zombie waits only to be reaped).
int liveMembers(int group)
{
    int live = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
            continue;
        }
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        char state = 0;
        int parent = 0;
        int processGroup = 0;
        fields >> state >> parent >> processGroup;
        live += processGroup == group && state != 'Z' ? 1 : 0;
    }
    return live;
}

TEST(ChildProcess, OneThatIgnoresSigtermOrIsStoppedIsKilledAfterTheGrace)
{
    struct Case {
        const char* what;
        const char* script;
        bool stop;
    };
    const Case cases[] = {
        {"ignores SIGTERM", "trap '' TERM; echo ready; while :; do sleep 1; done", false},
        {"stopped", "echo ready; sleep 60", true},
    };
    for (const Case& test : cases) {
        ChildProcess child;
        std::string error;
        ASSERT_TRUE(child.start(shell(test.script), error)) << error;
        // A loaded machine may start the shell late: the signal must find
        // its trap in place.
        std::string line;
        ASSERT_TRUE(child.readLine(line, 5000)) << test.what;
        if (test.stop) {
            kill(-child.id(), SIGSTOP);
        }
        int leader = child.id();
        child.stop(300);
        EXPECT_EQ(child.endText(), "killed by signal 9") << test.what;
        // SIGKILL reaches the members as the kernel gets to them: on a
        // loaded machine a member may still be on its way out.
        auto killed = Clock::now();
        while (liveMembers(leader) != 0 && Clock::now() - killed < 2s) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(liveMembers(leader), 0) << test.what << ": its group is gone";
    }
}

TEST(ChildProcess, OneThatEndsOnItsClosedInputNeedsNoSignal)
{
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.start(shell("read -r line; exit 3"), error)) << error;
    child.stop(300);
    EXPECT_EQ(child.endText(), "exited with status 3");
}

TEST(ChildProcess, ALineLongerThanTheBoundComesCutThereAndTheRestAfter)
{
    ChildProcess child;
    std::string error;
    size_t longer = ChildProcess::kLongestLine + 100;
    ASSERT_TRUE(child.start(
        shell("head -c " + std::to_string(longer) + " /dev/zero | tr '\\0' x; echo; echo after"),
        error))
        << error;
    std::string line;
    ASSERT_TRUE(child.readLine(line, 10000));
    EXPECT_EQ(line.size(), ChildProcess::kLongestLine);
    EXPECT_TRUE(child.lineCut());
    ASSERT_TRUE(child.readLine(line, 10000));
    EXPECT_EQ(line, std::string(100, 'x'));
    EXPECT_FALSE(child.lineCut());
    ASSERT_TRUE(child.readLine(line, 10000));
    EXPECT_EQ(line, "after");
}

TEST(SessionDriver, ASlowHostIsBusyThenNotAnsweringWhileTheStateAnswersAndARestartEndsIt)
{
    SessionDriver driver(settingsFor(kSlowRepl), composeNothing);
    driver.start();
    ASSERT_TRUE(driver.waitStarted(5s));
    ASSERT_EQ(driver.snapshot()->status, HostStatus::Ready) << driver.snapshot()->message;
    int first = driver.hostId();

    std::optional<host::serve::Refusal> refused;
    auto stuck = driver.submit(
        [](HostLine& host) {
            return JobResult{host.ask("sleep") ? std::nullopt : std::optional(host.lost()), {}};
        },
        refused);
    ASSERT_TRUE(stuck) << refused->message;
    EXPECT_TRUE(becomes(driver, HostStatus::Busy, 2s));
    EXPECT_TRUE(becomes(driver, HostStatus::NotAnswering, 2s));
    EXPECT_NE(driver.snapshot()->message.find("no answer to \"sleep\""), std::string::npos)
        << driver.snapshot()->message;

    // New work is refused, not queued.
    auto refusedNow = driver.submit([](HostLine&) { return JobResult{}; }, refused);
    EXPECT_FALSE(refusedNow);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_NE(refused->message.find("restart it"), std::string::npos) << refused->message;

    // A request that waits for the stuck one gives up after its time.
    std::shared_ptr<const Snapshot> after;
    JobResult waited = driver.wait(stuck, 100ms, after);
    ASSERT_TRUE(waited.refusal);
    EXPECT_EQ(waited.refusal->status, 503);

    EXPECT_TRUE(driver.restart(10s));
    EXPECT_EQ(driver.snapshot()->status, HostStatus::Ready);
    EXPECT_NE(driver.hostId(), first);
    EXPECT_NE(kill(first, 0), 0) << "the stuck host is gone";
    // The stuck job ended refused when its host went.
    JobResult ended = driver.wait(stuck, 1s, after);
    ASSERT_TRUE(ended.refusal);
    EXPECT_NE(ended.refusal->message.find("restarted"), std::string::npos)
        << ended.refusal->message;
    driver.stop();
}

TEST(SessionDriver, AHostThatDiesIsReportedWithHowItEndedAndARestartBringsANewOne)
{
    SessionDriver driver(settingsFor(kSlowRepl), composeNothing);
    driver.start();
    ASSERT_TRUE(driver.waitStarted(5s));
    kill(-driver.hostId(), SIGKILL);
    EXPECT_TRUE(becomes(driver, HostStatus::Ended, 3s));
    EXPECT_EQ(driver.snapshot()->message, "killed by signal 9");
    std::optional<host::serve::Refusal> refused;
    EXPECT_FALSE(driver.submit([](HostLine&) { return JobResult{}; }, refused));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, "the host has stopped (killed by signal 9): restart it");
    EXPECT_TRUE(driver.restart(10s));
    EXPECT_EQ(driver.snapshot()->status, HostStatus::Ready);
    driver.stop();
}

// A host that crashes with its reason on its standard error (as Wine writes
// a page fault there): the end comes with the last lines of it, bounded, the
// rest of a long output and a line the bound cut left out.
TEST(SessionDriver, AHostThatCrashesSaysTheLastOfWhatItWroteToItsStandardError)
{
    SessionDriver driver(settingsFor("while read -r line; do\n"
                                     "  case \"$line\" in boom)\n"
                                     "    head -c 10000 /dev/zero | tr '\\0' x >&2; echo >&2\n"
                                     "    i=1; while [ $i -le 30 ]; do echo \"fault line $i\" >&2; "
                                     "i=$((i+1)); done\n"
                                     "    printf 'unprintable \\001\\n' >&2; exit 5 ;;\n"
                                     "  esac\n"
                                     "  echo '{\"ok\":true,\"answers\":[{\"ok\":true}],"
                                     "\"state\":{\"gauges\":[]}}'\n"
                                     "done\n"),
                         composeNothing);
    driver.start();
    ASSERT_TRUE(driver.waitStarted(5s));
    std::optional<host::serve::Refusal> refused;
    auto ticket = driver.submit(
        [](HostLine& host) {
            return JobResult{host.ask("boom") ? std::nullopt : std::optional(host.lost()), {}};
        },
        refused);
    ASSERT_TRUE(ticket);
    std::shared_ptr<const Snapshot> after;
    driver.wait(ticket, 3s, after);
    ASSERT_TRUE(becomes(driver, HostStatus::Ended, 3s));
    std::shared_ptr<const Snapshot> ended = driver.snapshot();
    EXPECT_EQ(ended->message, "exited with status 5");
    std::string expected;
    for (int line = 12; line <= 30; ++line) {
        expected += "fault line " + std::to_string(line) + "\n";
    }
    EXPECT_EQ(ended->errors, expected + "unprintable ?");
    // A restart starts with nothing kept.
    EXPECT_TRUE(driver.restart(10s));
    EXPECT_EQ(driver.snapshot()->errors, "");
    driver.stop();
}

TEST(SessionDriver, AHostWhoseSetUpFailsHasEndedAndSaysWhy)
{
    SessionDriver driver(
        settingsFor("read -r line; echo '{\"ok\":false,\"failures\":[\"no such module\"]}'; "
                    "read -r line"),
        composeNothing);
    driver.start();
    ASSERT_TRUE(driver.waitStarted(5s));
    EXPECT_EQ(driver.snapshot()->status, HostStatus::Ended);
    EXPECT_EQ(driver.snapshot()->message,
              "the gauges do not start: \"load\" failed: no such module");
    driver.stop();
}

TEST(SessionDriver, ACommandThatIsNotOneLineNeverReachesTheHost)
{
    SessionDriver driver(settingsFor(kSlowRepl), composeNothing);
    driver.start();
    ASSERT_TRUE(driver.waitStarted(5s));
    for (const char* command : {"click hdg-up\nkill", "click hdg-up\n", "echo \"\x01\""}) {
        std::optional<host::serve::Refusal> refused;
        auto ticket = driver.submit(
            [command](HostLine& host) {
                return JobResult{host.run({command}) ? std::nullopt : std::optional(host.lost()),
                                 {}};
            },
            refused);
        ASSERT_TRUE(ticket);
        std::shared_ptr<const Snapshot> after;
        JobResult result = driver.wait(ticket, 2s, after);
        ASSERT_TRUE(result.refusal) << command;
        EXPECT_EQ(result.refusal->status, 400) << command;
    }
    EXPECT_EQ(driver.snapshot()->status, HostStatus::Ready);
    driver.stop();
}

}  // namespace

namespace {

// A reload's start: another command line, which later restarts keep, and
// a job after the set-up whose commands reach the new host before its first
// state; a host that then dies names the last command it was sent.
TEST(SessionDriver, ARestartWithANewCommandLineRunsItsJobAfterTheSetUpAndKeepsTheLine)
{
    SessionDriver driver(settingsFor(kSlowRepl), composeNothing);
    driver.start();
    ASSERT_TRUE(driver.waitStarted(5s));
    // The new host says which line it was started with in its state.
    const char* marked =
        "while read -r line; do\n"
        "  case \"$line\" in *crash*) kill -SEGV $$ ;; esac\n"
        "  echo "
        "'{\"ok\":true,\"answers\":[{\"ok\":true}],\"state\":{\"gauges\":[],\"by\":\"new\"}}'\n"
        "done\n";
    std::vector<std::string> ran;
    SessionDriver::Launch launch{shell(marked), [&ran](HostLine& host) {
                                     auto answer = host.run({"click hdg-up", "update"});
                                     ran.push_back(answer ? "answered" : "lost");
                                 }};
    ASSERT_TRUE(driver.restart(10s, {}, launch));
    EXPECT_EQ(ran, std::vector<std::string>{"answered"});
    EXPECT_EQ(driver.snapshot()->status, HostStatus::Ready);
    EXPECT_EQ(driver.snapshot()->session->value("by", ""), "new");
    // A plain restart keeps the new line and runs no job again.
    ASSERT_TRUE(driver.restart(10s));
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_EQ(driver.snapshot()->session->value("by", ""), "new");
    // A job that crashes the new host leaves it ended, naming its last command.
    SessionDriver::Launch crashing{shell(marked), [](HostLine& host) {
                                       host.run({"click hdg-up", "crash here"});
                                   }};
    ASSERT_TRUE(driver.restart(10s, {}, crashing));
    EXPECT_EQ(driver.snapshot()->status, HostStatus::Ended);
    EXPECT_EQ(driver.snapshot()->message, "killed by signal 11");
    EXPECT_EQ(driver.snapshot()->lastCommand, "crash here (the last of 2 sent together)");
    driver.stop();
}

// A panel's start: another set-up (none, or the panel's), which later
// restarts keep, on the command line as it was when the start names none.
TEST(SessionDriver, ARestartWithAnotherSetUpRunsItThenAndAtEveryLaterStart)
{
    std::string log = testing::TempDir() + "/set-up-log-" + std::to_string(getpid());
    std::filesystem::remove(log);
    std::string logging = "while read -r line; do echo \"$line\" >> '" + log +
                          "'; echo '{\"ok\":true,\"answers\":[],\"state\":{\"gauges\":[]}}'; "
                          "done\n";
    SessionDriver driver(settingsFor(logging), composeNothing);
    driver.start();
    ASSERT_TRUE(driver.waitStarted(5s));
    auto sentSince = [&log](size_t& seen) {
        std::ifstream file(log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        std::vector<std::string> fresh(lines.begin() + static_cast<long>(seen), lines.end());
        seen = lines.size();
        return fresh;
    };
    size_t seen = 0;
    // After the set-up, what changed in the state is asked for.
    const std::string state = R"({"commands":[],"state":"changes"})";
    EXPECT_EQ(sentSince(seen), (std::vector<std::string>{"load", state}));
    SessionDriver::Launch panel{{}, {}, std::vector<std::string>{"panel demo", "update"}};
    ASSERT_TRUE(driver.restart(10s, {}, panel));
    EXPECT_EQ(sentSince(seen), (std::vector<std::string>{"panel demo", "update", state}));
    ASSERT_TRUE(driver.restart(10s));
    EXPECT_EQ(sentSince(seen), (std::vector<std::string>{"panel demo", "update", state}));
    SessionDriver::Launch none{{}, {}, std::vector<std::string>{}};
    ASSERT_TRUE(driver.restart(10s, {}, none));
    EXPECT_EQ(sentSince(seen), std::vector<std::string>{state});
    EXPECT_EQ(driver.snapshot()->status, HostStatus::Ready);
    driver.stop();
    std::filesystem::remove(log);
}

}  // namespace

namespace {

// What a restart was asked to run once the host has started (a recording
// that starts from a fresh panel) never outlives the restart's refusal:
// neither when the start fails (a module that crashes at install) nor when
// the one who asked gave up waiting; a later start that succeeds (the
// previous module) does not run it.
TEST(SessionDriver, WhatARefusedRestartAskedForNeverRunsLater)
{
    SessionDriver driver(settingsFor(kSlowRepl), composeNothing);
    driver.start();
    ASSERT_TRUE(driver.waitStarted(5s));
    SessionDriver::Launch crashing{shell("read -r line; kill -SEGV $$"), {}};
    ASSERT_TRUE(driver.restart(10s, {}, crashing));
    ASSERT_EQ(driver.snapshot()->status, HostStatus::Ended);

    bool recording = false;
    EXPECT_TRUE(driver.restart(10s, [&recording] { recording = true; }));
    EXPECT_EQ(driver.snapshot()->status, HostStatus::Ended);
    ASSERT_TRUE(driver.restart(10s, {}, SessionDriver::Launch{shell(kSlowRepl), {}}));
    EXPECT_EQ(driver.snapshot()->status, HostStatus::Ready);
    EXPECT_FALSE(recording) << "a hook of a failed start ran on a later one";

    // A host that starts only when the test lets it: the restart's wait
    // ends first, and what it asked for is withdrawn.
    std::string gate = testing::TempDir() + "/start-gate-" + std::to_string(getpid());
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    std::string held = "read -r line; read -r go < '" + gate +
                       "'; echo '{\"ok\":true,\"state\":{\"gauges\":[]}}'; " +
                       std::string(kSlowRepl);
    EXPECT_FALSE(driver.restart(
        100ms, [&recording] { recording = true; }, SessionDriver::Launch{shell(held), {}}));
    std::ofstream(gate) << "go" << std::endl;
    EXPECT_TRUE(becomes(driver, HostStatus::Ready, 10s));
    EXPECT_FALSE(recording) << "a hook given up on ran";
    // One asked for and waited on runs.
    EXPECT_TRUE(driver.restart(
        10s, [&recording] { recording = true; }, SessionDriver::Launch{shell(kSlowRepl), {}}));
    EXPECT_TRUE(recording);
    driver.stop();
    std::filesystem::remove(gate);
}

}  // namespace

// One conversation with the host on the driver's thread (session_driver.h):
// a command out, its answer back, the host reported busy and then not
// answering while it works, and what ended it when it ends. Shared by the
// driver's jobs (session_driver.cpp) and its starts (session_starts.cpp).
#pragma once

#include "host/scenario/state_changes.h"
#include "host/serve/repl_answers.h"
#include "host/serve/session_driver.h"

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace host::serve {

namespace driving {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// How long the driver listens for an answer before it looks at the clock,
// a restart asked for and the host's health again.
inline constexpr int kListenMilliseconds = 20;
// A host asked to stop has this long after SIGTERM before SIGKILL.
inline constexpr int kStopGraceMilliseconds = 1500;

inline std::string seconds(std::chrono::milliseconds time)
{
    std::ostringstream text;
    text << static_cast<double>(time.count()) / 1000.0 << " s";
    return text.str();
}

}  // namespace driving

// One conversation with the host on the driver's thread: each command
// answered, or the reason none will be.
class SessionDriver::Line : public HostLine {
    using json = nlohmann::json;
    using Clock = driving::Clock;

public:
    Line(SessionDriver& driver, bool starting) : driver_(driver), starting_(starting) {}

    std::optional<json> ask(const std::string& command, const std::string& named = {}) override
    {
        if (!ReplChild::isOneLine(command)) {
            lost_ = Refusal{400, "a command is one line of printable characters"};
            return std::nullopt;
        }
        report_.reset();
        state_.reset();
        const std::string& shown = named.empty() ? command : named;
        return send(command, shown, shown);
    }

    std::optional<json> run(const std::vector<std::string>& commands) override
    {
        std::string shown;
        for (const std::string& command : commands) {
            if (!ReplChild::isOneLine(command)) {
                lost_ = Refusal{400, "a command is one line of printable characters"};
                return std::nullopt;
            }
            shown += (shown.empty() ? "" : "; ") + command;
        }
        if (shown.empty()) {
            shown = "state";
        }
        // A report not yet taken is taken now: the next one follows from it.
        if (report_) {
            driver_.takeState(std::move(*takeReport()));
        }
        json request = {{"commands", commands}, {"state", "changes"}};
        if (afresh_) {
            request["afresh"] = true;
        }
        std::string last = commands.empty() ? std::string("state") : commands.back();
        if (commands.size() > 1) {
            last += " (the last of " + std::to_string(commands.size()) + " sent together)";
        }
        std::optional<json> answer =
            send(request.dump(-1, ' ', true, json::error_handler_t::replace), shown, last);
        report_.reset();
        state_.reset();
        if (answer) {
            // The report is kept apart, for the job to read and then the
            // driver to take: moved, never copied. A host that answers with
            // its state whole (an older one) is taken as it says.
            json report = json::object();
            for (const char* part : {"changes", "from", "to", "pictures", "state"}) {
                if (auto found = answer->find(part); found != answer->end()) {
                    report[part] = std::move(*found);
                    answer->erase(found);
                }
            }
            report_ = std::move(report);
        }
        return answer;
    }

    Refusal lost() const override { return lost_; }

    // The state after the last run(), whole: the report's changes applied to
    // the state the driver holds, made only when a job asks.
    const json* state() const override
    {
        if (!report_ || state_) {
            return state_ ? &*state_ : nullptr;
        }
        if (auto whole = report_->find("state"); whole != report_->end()) {
            state_ = *whole;
        } else {
            json session = report_->value("from", 0) == 0 ? json() : *driver_.snapshot()->session;
            if (!applyChanges(session, report_->value("changes", json::object()))) {
                return nullptr;
            }
            state_ = std::move(session);
        }
        return &*state_;
    }
    // For the driver, after the job: the report, leaving none.
    std::optional<json> takeReport()
    {
        state_.reset();
        return std::exchange(report_, std::nullopt);
    }
    // The next run() asks for the whole state, the host's pictures whole.
    void askAfresh() { afresh_ = true; }

private:
    // One line out, its answer back; shown names it in messages, last in
    // the report of a host that ends.
    std::optional<json> send(const std::string& line, const std::string& shown,
                             const std::string& last)
    {
        {
            std::lock_guard<std::mutex> guard(driver_.lock_);
            driver_.lastSent_ = last;
        }
        std::string error;
        if (!driver_.child_.send(line, error)) {
            return ended();
        }
        auto since = Clock::now();
        HostStatus status = starting_ ? HostStatus::Starting : HostStatus::Ready;
        for (;;) {
            json answer;
            switch (driver_.child_.receive(answer, driving::kListenMilliseconds)) {
            case ReplChild::Heard::Answer:
                return answer;
            case ReplChild::Heard::End:
                return ended();
            case ReplChild::Heard::Nothing:
                break;
            }
            {
                std::lock_guard<std::mutex> guard(driver_.lock_);
                if (driver_.restartWanted_ || driver_.stopping_) {
                    lost_ = Refusal{503, "the host was restarted before it answered"};
                    return std::nullopt;
                }
            }
            auto waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
            const Settings& settings = driver_.settings_;
            auto limit = starting_ ? settings.startLimit : settings.notAnsweringAfter;
            if (waited >= limit && status != HostStatus::NotAnswering) {
                status = HostStatus::NotAnswering;
                driver_.publish(status,
                                "no answer to \"" + shown + "\" in " + driving::seconds(limit));
            } else if (!starting_ && waited >= settings.busyAfter && status == HostStatus::Ready) {
                status = HostStatus::Busy;
                driver_.publish(status, "working on \"" + shown + "\"");
            }
        }
    }

    std::nullopt_t ended()
    {
        std::string why = driver_.child_.ended();
        driver_.publish(HostStatus::Ended, why);
        lost_ = refusalFor(HostStatus::Ended, why);
        return std::nullopt;
    }

    SessionDriver& driver_;
    bool starting_;
    Refusal lost_{503, "the host gave no answer"};
    bool afresh_ = false;
    std::optional<json> report_;
    mutable std::optional<json> state_;
};

}  // namespace host::serve

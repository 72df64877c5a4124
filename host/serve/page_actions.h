// The page's actions that become scenario commands by rule alone, checked
// and written here once: for the workbench's server (workbench_actions.cpp)
// and for the host of the page that needs no server (host/web/), so that
// both run the same commands and refuse with the same words.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace host::serve {

// A text member of a request's body; empty when it is missing or not text.
std::string textField(const nlohmann::json& body, const char* name);

// A click of the page: on an installed gauge, at an area it names or at a
// point of its picture ({"gauge", "area"} or {"gauge", "x", "y"}).
struct PageClick {
    std::string gauge;
    std::string target;  // the area's name, or "x y"
    bool atPoint = false;
    // What the page is told of a click at a point that no area takes: as on
    // a panel, it does nothing.
    std::string missed;
    std::vector<std::string> commands() const
    {
        return {"gauge " + gauge, "click " + target, "update"};
    }
};
// The click a request asks for among the gauges installed; nothing, with the
// message, for another gauge, a name no area has the form of, or a point
// outside any picture.
std::optional<PageClick> pageClick(const nlohmann::json& body,
                                   const std::vector<std::string>& installed, std::string& error);

// The names of a session's installed gauges, from its state.
std::vector<std::string> installedGauges(const nlohmann::json& session);

// A write into "NDPassData" ({"offset": N, "text": ".."}): the field's
// write and two refreshes, the gauge's read-back and its answer; nothing,
// with the message, for a body that names no field or a text no field holds.
std::optional<std::vector<std::string>> blockCommands(const nlohmann::json& body,
                                                      std::string& error);

// The clock moved on by a person, by seconds; nothing, with the message,
// for a span the workbench does not take.
std::optional<std::vector<std::string>> advanceCommands(double seconds, std::string& error);

// While the clock runs, the host's time moves on this much of wall time at a
// step, times the simulation rate.
constexpr std::chrono::milliseconds kClockTick{250};

// One step of the running clock at the session's simulation rate (1 where
// the state has none, or one out of the simulator's bounds).
std::vector<std::string> tickCommands(const nlohmann::json& session);

}  // namespace host::serve

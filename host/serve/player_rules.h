// The scenario player's rules, said once for the server's player
// (workbench_player.cpp) and the host of the page without a server
// (host/web/): which scenario a request opens and how far, which step it
// asks for, and the page's state of the player from its host's state, its
// texts in the person's words.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace host::serve {

constexpr char kScenarioEnding[] = ".scn";
// The longest name of a scenario the page gives or shows.
constexpr size_t kLongestScenarioName = 100;
// A scenario to play is at most this large, a chosen one or a linked one.
constexpr size_t kLargestScenarioUpload = 64 * 1024;
// The player's host status before it first plays anything.
constexpr char kPlayerIdle[] = "idle";

struct PlayedScenario {
    std::string name;    // as the page shows it
    std::string origin;  // "listed", "uploaded" or "given" (the command line)
    std::string file;    // the file the host plays, as its messages name it
    std::string text;    // its bytes
    // The file as the person knows it (UTF-8): a chosen one by its own
    // name, never by the private copy the host plays.
    std::string shown;
    // Sent by someone else (opened from a link): played loading only the
    // project's gauges, so that no scenario a page is sent runs code of its own.
    bool sent = false;
};

// The repl's line that plays the scenario held.
std::string playLine(const PlayedScenario& scenario);

// A name the page may give or show in a path: letters, digits, '-' and '_'.
bool isPlainName(const std::string& name);

// What a request's "upload" ({"name", "text"}, its text a character a byte,
// and "sent": true for one from a link)
// opens: the scenario to write as a private copy under uploads and play;
// nothing, with the HTTP status and the message, for one refused.
std::optional<PlayedScenario> uploadedScenario(const nlohmann::json& upload,
                                               const std::string& uploads, int& status,
                                               std::string& error);

// Why a name the page gave opens no scenario of the folder's.
std::string unlistedScenario(const std::string& name, const std::string& folder);

// Whether a scenario may open played to what "to" asks (null: not at all,
// "failure", or a line from 1); false with why not.
bool playsTo(const nlohmann::json& to, std::string& why);
// The step that plays a scenario just opened as "to" asks, for its count
// of lines (a line past the end plays it all); empty for null.
std::string openingStep(const nlohmann::json& to, int64_t lines);
// The step command for what a step request asks, or empty with why not.
std::string stepCommand(const nlohmann::json& to, int64_t lineCount, std::string& why);

// A text of the host's for the page: the private copy of a chosen file
// named as the person chose it, and what lies under the player's folder
// by its path there.
std::string inPersonsWords(std::string text, const PlayedScenario& scenario,
                           const std::string& playerFolder);

// The page's state of the player: the scenario held (none: null), how far it
// played with its failures in the person's words, the clock, the selection
// and the gauges' texts and states from the host's state, and the host and
// the pictures as the caller knows them.
nlohmann::json playerPage(const nlohmann::json& session, const PlayedScenario* held,
                          const std::string& playerFolder, nlohmann::json host,
                          nlohmann::json pictures);

}  // namespace host::serve

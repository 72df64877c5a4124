/*
 * Decides what the scenario player opens, how far it steps and what its page shows.
 * uploadedScenario makes a PlayedScenario out of a request, and playLine makes the host's command
 * from it. A request's "to" has to pass playsTo before openingStep, which checks nothing itself,
 * while stepCommand does its own checking. playerPage builds the page's JSON from the host's state
 * and sends each failure through inPersonsWords. No function here keeps state or writes a file;
 * the caller does both.
 */
#include "host/serve/player_rules.h"

#include "host/common/latin1_text.h"
#include "host/scenario/scenario_words.h"
#include "host/serve/page_actions.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace host::serve {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A chosen file's name made plain, for the private copy that is played.
std::string plainName(const std::string& fileName)
{
    // The stem leaves out folders and the last ending, and other characters turn into '-': "my
    // flight.v2.scn" becomes "my-flight-v2".
    std::string stem = fs::path(fileName).stem().string();
    std::string plain;
    for (unsigned char c : stem) {
        if (plain.size() < kLongestScenarioName) {
            plain += std::isalnum(c) || c == '-' || c == '_' ? static_cast<char>(c) : '-';
        }
    }
    // A request without a name still needs a file to be written to.
    return plain.empty() ? "chosen" : plain;
}

// Every occurrence of from in text replaced by to.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // Each search starts after the text just put in, so a replacement that contains from is not
    // replaced again. An empty from would match everywhere and never end, hence the test.
    for (size_t at = text.find(from); !from.empty() && at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

bool isPlainName(const std::string& name)
{
    // all_of is true for empty text, so emptiness is tested apart.
    return !name.empty() && name.size() <= kLongestScenarioName &&
           std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

std::optional<PlayedScenario> uploadedScenario(const json& upload, const std::string& uploads,
                                               int& status, std::string& error)
{
    std::string name = upload.is_object() ? textField(upload, "name") : std::string();
    std::optional<std::string> bytes =
        utf8ToLatin1(upload.is_object() ? textField(upload, "text") : std::string());
    if (!bytes) {
        status = 400;
        error =
            "a chosen scenario comes as {\"upload\": {\"name\": .., \"text\": ..}}, "
            "its text a character a byte (U+0000 to U+00FF)";
        return std::nullopt;
    }
    // The name without its folders, cut to length, for messages and the page; the path on disk is
    // made from plainName instead.
    std::string own = fs::path(name).filename().string().substr(0, kLongestScenarioName);
    // Counted after the conversion, one byte a character: "é" counts once here although it takes
    // two bytes in the request.
    if (bytes->size() > kLargestScenarioUpload) {
        status = 413;
        error = "a scenario to play is at most " + std::to_string(kLargestScenarioUpload / 1024) +
                " KiB (" + std::to_string(kLargestScenarioUpload) + " bytes); " + own + " has " +
                std::to_string(bytes->size());
        return std::nullopt;
    }
    // The host plays a private copy, named plainly, beside the others.
    std::string plain = plainName(name);
    // A name that gives no file name shows as the private copy's, "chosen.scn" for an empty one.
    std::string shown = own.empty() ? plain + kScenarioEnding : own;
    return PlayedScenario{shown,  "uploaded", uploads + "/" + plain + kScenarioEnding,
                          *bytes, shown,      upload.value("sent", false) == true};
}

std::string playLine(const PlayedScenario& scenario)
{
    return "play " + quoteText(scenario.file) + (scenario.sent ? " gauges-only" : "");
}

std::string unlistedScenario(const std::string& name, const std::string& folder)
{
    // Cut to the longest name, so that a very long request does not fill the message.
    return "no scenario named " + quoteText(name.substr(0, kLongestScenarioName)) + " in " + folder;
}

bool playsTo(const json& to, std::string& why)
{
    // The type is tested before the number is read. A fraction is refused, even 3.0, since JSON
    // holds it as a float.
    bool toLine = to.is_number_integer() && to.get<int64_t>() >= 1;
    if (!to.is_null() && to != "failure" && !toLine) {
        why = "a scenario opens played to \"failure\" or to a line from 1";
        return false;
    }
    return true;
}

std::string openingStep(const json& to, int64_t lines)
{
    if (to.is_null()) {
        return {};
    }
    // A line past the end becomes the last: 500 in a scenario of 40 lines gives "step-to 40".
    // Whatever is neither null nor an integer counts as "failure", which is right only after
    // playsTo.
    return to.is_number_integer() ? "step-to " + std::to_string(std::min(to.get<int64_t>(), lines))
                                  : "step-to failure";
}

std::string stepCommand(const json& to, int64_t lineCount, std::string& why)
{
    if (to.is_null() || to == "next") {
        return "step";
    }
    if (to == "failure") {
        return "step-to failure";
    }
    if (to.is_number_integer() && to.get<int64_t>() >= 1 && to.get<int64_t>() <= lineCount) {
        return "step-to " + std::to_string(to.get<int64_t>());
    }
    why = "a step goes to \"next\", \"failure\" or a line from 1 to " + std::to_string(lineCount);
    return {};
}

std::string inPersonsWords(std::string text, const PlayedScenario& scenario,
                           const std::string& playerFolder)
{
    if (scenario.origin == "uploaded") {
        // The file, then its pictures' folder beside it, named after it.
        std::string file = latin1ToUtf8(scenario.file);
        // The whole file name goes first because the folder's path is the start of it. The other
        // way round, a file chosen as "flight.txt" would show as "flight.scn", the private copy's
        // ending left behind.
        text = replaced(std::move(text), file, scenario.shown);
        // Cutting off the ending relies on uploadedScenario, which ends each file it names with
        // kScenarioEnding.
        text = replaced(std::move(text), file.substr(0, file.size() - std::strlen(kScenarioEnding)),
                        fs::path(scenario.shown).stem().string());
    }
    // Done last: with the folder already taken out, the searches above would miss a private copy
    // that lies under it.
    return replaced(std::move(text), latin1ToUtf8(playerFolder) + "/", "");
}

json playerPage(const json& session, const PlayedScenario* held, const std::string& playerFolder,
                json host, json pictures)
{
    json scenario;
    // A scenario held without a file leaves this null, as when none is held.
    if (held != nullptr && !held->file.empty()) {
        scenario = {{"name", held->name},
                    {"origin", held->origin},
                    {"file", held->shown},
                    {"text", latin1ToUtf8(held->text)}};
    }
    // A copy, so the failures can be reworded without changing the host's state.
    json play = session.value("play", json());
    if (play.is_object() && held != nullptr) {
        play["file"] = held->shown;
        for (json& result : play["results"]) {
            for (json& failure : result["failures"]) {
                failure = inPersonsWords(failure.get<std::string>(), *held, playerFolder);
            }
        }
    }
    json gauges = json::array();
    for (const json& gauge : session.value("gauges", json::array())) {
        json elements = json::array();
        for (const json& element : gauge.value("elements", json::array())) {
            json shown = {{"name", element.value("name", "")}};
            // Text goes before state when an element has both; an element with neither is left out
            // of the page.
            if (element.contains("text")) {
                shown["text"] = element["text"];
            } else if (element.contains("state")) {
                shown["state"] = element["state"];
            } else {
                continue;
            }
            elements.push_back(std::move(shown));
        }
        gauges.push_back({{"name", gauge.value("name", "")},
                          {"installed", gauge.value("installed", false)},
                          {"elements", std::move(elements)}});
    }
    return {
        {"host", std::move(host)},
        {"scenario", std::move(scenario)},
        {"play", std::move(play)},
        {"current", session.value("current", "")},
        {"clock", session.value("clock", json())},
        {"selection", session.value("selection", json())},
        {"gauges", std::move(gauges)},
        {"pictures", std::move(pictures)},
    };
}

}  // namespace host::serve

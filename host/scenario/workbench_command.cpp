// The command a failed run prints to open its scenario in the workbench: one
// that works as printed, where the run started.
#include "host/scenario/scenario.h"

#include <filesystem>

namespace host {

namespace {

namespace fs = std::filesystem;

// A folder's path without a closing separator, for comparing two.
fs::path folderPath(const std::string& folder)
{
    fs::path path = fs::path(folder).lexically_normal();
    return path.has_filename() ? path : path.parent_path();
}

// A word as a POSIX shell reads it back unchanged: quoted only when it holds
// anything but the characters of plain paths.
std::string shellWord(const std::string& word)
{
    bool plain = !word.empty() && word.find_first_not_of(
                                      "abcdefghijklmnopqrstuvwxyz"
                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      "0123456789-_./:=+,@%") == std::string::npos;
    if (plain) {
        return word;
    }
    std::string quoted = "'";
    for (char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The build folder (as BUILD names it, from the root) of a host at
// <root>/<BUILD>/native/host/, or empty for a host anywhere else.
std::string buildFolderOf(const fs::path& program, const fs::path& root)
{
    fs::path host = program.parent_path();
    fs::path native = host.parent_path();
    if (host.filename() != "host" || native.filename() != "native") {
        return "";
    }
    fs::path build = native.parent_path().lexically_normal();
    fs::path relative = build.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") {
        return "";
    }
    return relative.generic_string();
}

}  // namespace

std::string workbenchCommand(const std::string& scenarioFile, int line, const WorkbenchPlace& place)
{
    std::string opened = shellWord(scenarioFile + ":" + std::to_string(line));
    if (place.program.empty()) {
        return "the native host's serve --wine --scenario " + opened;
    }
    fs::path root = folderPath(place.projectRoot);
    bool inRoot = !place.projectRoot.empty() && folderPath(place.workingFolder) == root;
    std::string build = inRoot ? buildFolderOf(fs::path(place.program), root) : "";
    if (!build.empty()) {
        return "make run" + (build == "build" ? "" : " BUILD=" + shellWord(build)) +
               (place.defaultPortFree ? "" : " PORT=" + std::to_string(place.freePort)) +
               " SCENARIO=" + opened;
    }
    return shellWord(place.program) + " serve --port " +
           std::to_string(place.defaultPortFree ? place.defaultPort : place.freePort) +
           " --scenario " + opened;
}

}  // namespace host

/*
 * Takes in a panel sent as JSON with base64 files and puts it on disk. readPanelUpload checks the
 * request and decodes it in memory, ending at the first fault with an HTTP status and a message;
 * keepPanelUpload then empties a folder, writes the files there and gives back the path of the
 * panel.cfg. The second joins names to the folder without checking them, so its list has to be one
 * that the first returned.
 */
#include "host/serve/panel_uploads.h"

#include "host/common/base64.h"
#include "host/scenario/scenario_words.h"
#include "host/serve/http_answers.h"
#include "host/system/file_access.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace host::serve {

namespace {

constexpr char kPanelFileName[] = "panel.cfg";

// The lambda takes an unsigned char because std::tolower is undefined for a negative char, which a
// byte above 0x7F can be.
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A file's own name, as a file input gives it: printable ASCII, no folder's
// separator (nor a drive's colon), not "." or ".." nor any other that
// starts with a dot.
bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name.size() <= kLongestPanelFileName && name[0] != '.' &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) {
               return c >= 0x20 && c < 0x7F && c != '/' && c != '\\' && c != ':';
           });
}

// A name as a message shows it: cut short, and only what a name may hold.
std::string shownName(const std::string& name)
{
    std::string shown;
    for (unsigned char c : name.substr(0, kLongestPanelFileName)) {
        shown += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    return quoteText(shown);
}

}  // namespace

std::optional<std::vector<PanelFile>> readPanelUpload(const nlohmann::json& upload,
                                                      UploadRefusal& refusal)
{
    auto files = upload.is_object() ? upload.find("files") : upload.end();
    // The tests run left to right: files is looked into only once it is known to point at a
    // member.
    if (!upload.is_object() || files == upload.end() || !files->is_array() || files->empty()) {
        refusal = {400,
                   "a chosen panel comes as {\"upload\": {\"files\": [{\"name\": \"panel.cfg\", "
                   "\"data\": base64}, ...]}}: its panel.cfg and the bitmaps beside it"};
        return std::nullopt;
    }
    if (files->size() > kMostPanelFiles) {
        refusal = {413, "a chosen panel is at most " + std::to_string(kMostPanelFiles) +
                            " files, not " + std::to_string(files->size())};
        return std::nullopt;
    }
    std::vector<PanelFile> kept;
    std::vector<std::string> names;  // in lower case: a name is one file, in any case
    size_t total = 0;
    for (const nlohmann::json& file : *files) {
        std::string name = file.is_object() ? textField(file, "name") : std::string();
        std::string data = file.is_object() ? textField(file, "data") : std::string();
        if (!isPlainFileName(name)) {
            refusal = {400, "a chosen file goes by its own name, in the panel's one folder: " +
                                shownName(name) + " is no such name"};
            return std::nullopt;
        }
        if (std::find(names.begin(), names.end(), lowerCase(name)) != names.end()) {
            refusal = {400, "the file " + shownName(name) + " is chosen twice"};
            return std::nullopt;
        }
        // The text's length tells the bytes' before they are decoded.
        if (data.size() / 4 * 3 > kLargestPanelFile + 2) {
            // The 2 allowed above is for padding: a file of exactly 4194304 bytes comes as 5592408
            // characters, which count as 4194306 bytes before decoding.
            refusal = {413, "a chosen file is at most " + std::to_string(kLargestPanelFile) +
                                " bytes; " + shownName(name) + " is larger"};
            return std::nullopt;
        }
        std::optional<std::string> bytes = fromBase64(data);
        if (!bytes) {
            refusal = {400, "the bytes of " + shownName(name) + " are not base64"};
            return std::nullopt;
        }
        // The estimate can let a file through that is a byte or two too large; the decoded size
        // settles it.
        if (bytes->size() > kLargestPanelFile) {
            refusal = {413, "a chosen file is at most " + std::to_string(kLargestPanelFile) +
                                " bytes; " + shownName(name) + " has " +
                                std::to_string(bytes->size())};
            return std::nullopt;
        }
        // Summed as the files are decoded, so an upload too large altogether stops here before the
        // rest of it is decoded.
        total += bytes->size();
        if (total > kLargestPanelUpload) {
            refusal = {413, "a chosen panel's files are at most " +
                                std::to_string(kLargestPanelUpload) + " bytes together"};
            return std::nullopt;
        }
        names.push_back(lowerCase(name));
        // The name is kept in the case it came in; only the copy in names is lowered.
        kept.push_back(PanelFile{name, std::move(*bytes)});
    }
    // Finds "PANEL.CFG" as well, since names holds lower case. With duplicates refused above,
    // exactly one file matches.
    if (std::find(names.begin(), names.end(), kPanelFileName) == names.end()) {
        refusal = {400, "a chosen panel has its panel.cfg among its files"};
        return std::nullopt;
    }
    return kept;
}

std::string keepPanelUpload(const std::vector<PanelFile>& files, const std::string& folder,
                            std::string& error)
{
    std::error_code failed;
    std::filesystem::remove_all(folder, failed);
    // create_directories also gives false for a folder that is already there, so one that
    // remove_all could not clear away ends here too, and no old file mixes with the new ones.
    if (!std::filesystem::create_directories(folder, failed)) {
        error = "cannot make " + folder + ": " + failed.message();
        return {};
    }
    std::string panel;
    for (const PanelFile& file : files) {
        std::string path = folder + "/" + file.name;
        // A failed write ends the work with replaceFile's message; files written before it stay in
        // the folder.
        if (!replaceFile(path, file.bytes, error)) {
            return {};
        }
        // The path returned keeps the file's own case. A list without a panel.cfg would give an
        // empty path and no message.
        if (lowerCase(file.name) == kPanelFileName) {
            panel = path;
        }
    }
    return panel;
}

}  // namespace host::serve

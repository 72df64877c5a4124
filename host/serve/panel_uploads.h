// A panel a person chooses in the page: its panel.cfg and the bitmaps beside
// it, sent together in one request, each file's bytes in base64; checked,
// then kept in a folder of the server's own, from where the host opens it.
// Each file goes by its name alone, in the one folder, as the simulator
// finds a panel's bitmaps beside its panel.cfg: a name that holds a
// folder's separator or starts with a dot ("..") is refused, so that nothing
// is written outside that folder.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host::serve {

// The route that opens a panel, the project's by name or one chosen.
constexpr char kPanelOpening[] = "/api/panel/open";

constexpr size_t kMostPanelFiles = 32;
// A 1280 x 1024 background of 24 bits a pixel is 3.75 MiB.
constexpr size_t kLargestPanelFile = 4 << 20;
constexpr size_t kLargestPanelUpload = 8 << 20;
constexpr size_t kLongestPanelFileName = 100;
// The request that carries them: the bytes in base64 (a third more, and a
// file's last group padded), each name escaped at worst as "\u00XX".
constexpr uint64_t kLargestPanelBody = (kLargestPanelUpload + 2) / 3 * 4 +
                                       kMostPanelFiles * (4 + 6 * kLongestPanelFileName + 64) +
                                       1024;

struct PanelFile {
    std::string name;
    std::string bytes;
};

// What a refused upload answers: its status and why.
struct UploadRefusal {
    int status;
    std::string message;
};

// The files of an upload, {"files": [{"name": "panel.cfg", "data": base64}, ...]},
// checked: one panel.cfg among them (its name in any case), every name a
// plain file name given once, no file over kLargestPanelFile, all of them
// together within kLargestPanelUpload. Nothing, and refusal set, when not.
std::optional<std::vector<PanelFile>> readPanelUpload(const nlohmann::json& upload,
                                                      UploadRefusal& refusal);

// Writes them into folder, made afresh; the path of its panel.cfg, or empty
// with error set.
std::string keepPanelUpload(const std::vector<PanelFile>& files, const std::string& folder,
                            std::string& error);

}  // namespace host::serve

/*
 * Decides whether a scenario's render may write to the path it names, and builds that path under
 * the output folder. The checks go from the text alone (ending, root, climbing) to the disk
 * (links, then what already stands at the picture and at its text boxes' path). The first refusal
 * fills error and returns false. path is assigned before the disk checks, so it can be filled in
 * on a refusal too, and the return value alone says whether to use it.
 */
#include "host/scenario/picture_path.h"

#include "host/render/gauge_renderer.h"
#include "host/render/png_writer.h"
#include "host/scenario/scenario_words.h"
#include "host/system/file_access.h"

#include <algorithm>
#include <cctype>

namespace host::scenario {

namespace fs = std::filesystem;

namespace {

bool endsInPng(const std::string& path)
{
    // Lower case is compared, so A.PNG passes. The lambda takes unsigned char because tolower is
    // undefined for negative values.
    std::string ending = fs::path(path).extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".png";
}

bool inside(const fs::path& folder, const fs::path& path)
{
    std::error_code failed;
    fs::path realFolder = fs::weakly_canonical(folder, failed);
    // weakly_canonical resolves the links in the part that exists and keeps the rest, so a file
    // not yet written can be checked. The second call is skipped after a failure, as its success
    // would clear the error code.
    fs::path realPath = failed ? fs::path() : fs::weakly_canonical(path, failed);
    if (failed) {
        return false;
    }
    // Whole path elements are compared, not characters: /out2/a.png is not inside /out though its
    // text begins the same.
    auto [folderEnd, pathAt] =
        std::mismatch(realFolder.begin(), realFolder.end(), realPath.begin(), realPath.end());
    return folderEnd == realFolder.end();
}

// What stands where the text boxes go, when it is no regular file.
const char* kindText(PathKind kind)
{
    // The caller has ruled out Missing and RegularFile by now, so default covers just the special
    // kinds.
    switch (kind) {
    case PathKind::Link:
        return "a link";
    case PathKind::Folder:
        return "a folder";
    default:
        return "a special file (a FIFO, a device or a socket)";
    }
}

}  // namespace

bool picturePath(const std::string& outputDir, const std::string& asked, fs::path& path,
                 std::string& error, const std::string& command)
{
    const std::string shown = quoteText(asked);
    fs::path relative = fs::path(asked).lexically_normal();
    if (!endsInPng(asked)) {
        error = command + " writes a .png file, not " + shown;
        return false;
    }
    if (fs::path(asked).is_absolute() || fs::path(asked).has_root_name()) {
        error = command +
                " writes under the output folder (--output-dir): give a path inside it, not " +
                shown;
        return false;
    }
    // After normalizing, a climb can stand only at the front: a/../b.png became b.png and passes,
    // a/../../b.png became ../b.png and is refused.
    if (relative.empty() || *relative.begin() == "..") {
        error = command + " writes under the output folder (--output-dir): " + shown +
                " climbs out of it";
        return false;
    }
    path = fs::path(outputDir) / relative;
    if (!inside(outputDir, path)) {
        error = command + " writes under the output folder (--output-dir): " + shown +
                " leads out of it through a link";
        return false;
    }
    // What stands there is looked at first and only a regular file opened (a
    // FIFO would hold the host up); a link where the text boxes go is a
    // person's, not the host's, and stays.
    std::error_code missing;
    std::string boxes = textBoxesPath(path.string());
    PathKind boxesKind = pathKind(boxes);
    bool pictureThere = fs::exists(path, missing);
    // The order of the tests matters: isHostPng is reached only once the path is known to be a
    // regular file.
    if (pictureThere && (!fs::is_regular_file(path, missing) || !isHostPng(path.string()))) {
        error = command + ": " + path.string() +
                " is there already and is no picture this host wrote; it is left as it is";
        return false;
    }
    if (!pictureThere && boxesKind != PathKind::Missing) {
        error = command + ": " + boxes +
                " is there already without the picture this host wrote beside it; it is left "
                "as it is";
        return false;
    }
    // A regular file here is accepted on the strength of the host's picture beside it, which the
    // two checks above have established.
    if (boxesKind != PathKind::Missing && boxesKind != PathKind::RegularFile) {
        error = command + ": " + boxes + " is " + kindText(boxesKind) +
                ", not the text boxes' file this host wrote; it is left as it is";
        return false;
    }
    return true;
}

}  // namespace host::scenario

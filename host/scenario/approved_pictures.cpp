/*
 * Holds a picture just taken against the approved PNG of its name, or, when updating, makes it the
 * approved one. holdPicture derives the three file paths with approvedPictureFiles and passes them
 * to check or update. check leaves the approved file alone and writes only under the output
 * folder; update is the one that writes the approved file. Both clear away the pictures of an
 * earlier mismatch once taken and approved agree. The name goes into the paths as it stands, so
 * isApprovedPictureName has to accept it before holdPicture is called.
 */
#include "host/scenario/approved_pictures.h"

#include "host/render/picture_difference.h"
#include "host/render/png_reader.h"
#include "host/render/png_writer.h"
#include "host/scenario/picture_path.h"
#include "host/scenario/scenario_words.h"

#include <algorithm>
#include <cctype>

namespace host::scenario {

namespace fs = std::filesystem;

namespace {

// The longest name still accepted: 100 characters pass, 101 are refused.
constexpr size_t kLongestName = 100;
// A picture's name cannot hold a '.', so engaged.taken.png can never be the approved file of
// another name, even where the output folder is the scenario's own folder.
constexpr char kTakenEnding[] = ".taken.png";
constexpr char kDifferenceEnding[] = ".difference.png";

// The scenario's name: what its picture folders are called.
std::string scenarioName(const std::string& scenarioFile)
{
    // Only the last ending goes: scenarios/x.scn gives x, and a.b.scn gives a.b.
    return fs::path(scenarioFile).stem().string();
}

// Paths as messages show them: with '/' on every build.
std::string shown(const fs::path& path)
{
    return path.generic_string();
}

std::string sizeText(const RgbImage& picture)
{
    return std::to_string(picture.width()) + " x " + std::to_string(picture.height());
}

std::string whereText(const PictureDifference& difference)
{
    return "within x " + std::to_string(difference.left) + " to " +
           std::to_string(difference.right) + ", y " + std::to_string(difference.top) + " to " +
           std::to_string(difference.bottom);
}

std::string pixelsText(int64_t pixels)
{
    return std::to_string(pixels) + (pixels == 1 ? " pixel differs" : " pixels differ");
}

std::string updateCommand(const std::string& scenarioFile)
{
    return "zeltra-host run " + scenarioFile + " --update-pictures";
}

// A picture for a person to look at, under the output folder; what went
// wrong is added to the message, which stands either way.
std::string writeForALook(const RgbImage& picture, const std::string& outputDir,
                          const fs::path& target)
{
    // The target was built from outputDir, so this takes the folder off again:
    // out/x/engaged.taken.png under out becomes x/engaged.taken.png, the form picturePath joins to
    // the output folder.
    fs::path relative = target.lexically_relative(outputDir);
    fs::path path;
    std::string error;
    if (!picturePath(outputDir, relative.generic_string(), path, error, "expect picture")) {
        return "; it could not be written: " + error;
    }
    // A folder that cannot be made needs no message of its own, since writePng then fails and
    // gives the reason.
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    if (!writePng(picture, path.string(), error)) {
        return "; it could not be written: " + error;
    }
    // Empty on success, so that callers can append the result to their message unconditionally.
    return "";
}

// Pictures of an earlier mismatch would tell of a failure that is gone.
void removeEarlierLook(const ApprovedPictureFiles& files)
{
    for (const fs::path& path : {files.taken, files.difference}) {
        std::error_code ignored;
        // The paths are empty without an output folder. A file that isHostPng does not recognise
        // stays, even under one of these names.
        if (!path.empty() && fs::is_regular_file(path, ignored) && isHostPng(path.string())) {
            fs::remove(path, ignored);
        }
    }
}

// The picture taken, written where the message says, for a failure.
std::string takenNote(const RgbImage& taken, const ApprovedPictureFiles& files,
                      const std::string& outputDir)
{
    // Without an output folder nothing is written, so the message names no picture.
    if (files.taken.empty()) {
        return "";
    }
    return "; the picture taken: " + shown(files.taken) +
           writeForALook(taken, outputDir, files.taken);
}

PictureCheck failed(std::string message)
{
    return PictureCheck{false, std::move(message), PictureCheck::Approval::None};
}

// The tests run from the coarsest to the finest: approved file missing, not a file, unreadable, of
// another size, and only then pixel by pixel. Each failure returns at once with the remedy that
// fits it.
PictureCheck check(const RgbImage& taken, const ApprovedPictureFiles& files,
                   const std::string& scenarioFile, const std::string& outputDir,
                   const std::string& what)
{
    std::error_code error;
    // Asked with an error code, so that a missing file is an answer here and not an exception.
    fs::file_status status = fs::status(files.approved, error);
    if (!fs::exists(status)) {
        std::string message = what + "no approved picture " + shown(files.approved);
        if (files.taken.empty()) {
            return failed(message + "; " + updateCommand(scenarioFile) +
                          " writes the picture taken there");
        }
        return failed(message + "; look at the picture taken, " + shown(files.taken) +
                      writeForALook(taken, outputDir, files.taken) + ", and approve it with " +
                      updateCommand(scenarioFile));
    }
    if (!fs::is_regular_file(status)) {
        return failed(what + shown(files.approved) + " is not a file");
    }
    RgbImage approved;
    std::string reason;
    if (!readHostPng(shown(files.approved), approved, reason)) {
        // The remedy depends on what update would do: it replaces an unreadable file that
        // isHostPng still recognises, but refuses any other, which a person therefore has to
        // remove first.
        std::string remedy = isHostPng(files.approved.string())
                                 ? "; look at the picture taken and approve it again with "
                                 : "; it is left as it is: remove it, look at the picture taken "
                                   "and approve it with ";
        return failed(what + reason + remedy + updateCommand(scenarioFile) +
                      takenNote(taken, files, outputDir));
    }
    // Sizes are settled first, so differingPixels gets two pictures of the same width and height
    // and the message can name both sizes.
    if (approved.width() != taken.width() || approved.height() != taken.height()) {
        return failed(what + "the picture taken is " + sizeText(taken) + ", the approved " +
                      shown(files.approved) + " is " + sizeText(approved) +
                      takenNote(taken, files, outputDir));
    }
    PictureDifference difference = differingPixels(approved, taken);
    if (difference.pixels == 0) {
        removeEarlierLook(files);
        return PictureCheck{true, "", PictureCheck::Approval::None};
    }
    // Reads for example: picture engaged: 3 pixels differ from scenarios/x/engaged.png, within x
    // 10 to 12, y 4 to 5; the picture taken: out/x/engaged.taken.png.
    std::string message = what + pixelsText(difference.pixels) + " from " + shown(files.approved) +
                          ", " + whereText(difference) + takenNote(taken, files, outputDir);
    if (!files.difference.empty()) {
        message += ", the differences in red: " + shown(files.difference) +
                   writeForALook(differenceImage(approved, taken), outputDir, files.difference);
    }
    return failed(message);
}

// All refusals come before the first write, so a refused update leaves the approved file as it
// was.
PictureCheck update(const RgbImage& taken, const ApprovedPictureFiles& files,
                    const std::string& what)
{
    // Only into the scenario's own picture folder: never through a link, and
    // never over a file that is not a picture this host wrote.
    fs::path folder = files.approved.parent_path();
    std::error_code error;
    for (const fs::path& path : {folder, files.approved}) {
        // symlink_status looks at the link itself, where status would follow it and report its
        // target. The folder is tested before the file in it.
        if (fs::is_symlink(fs::symlink_status(path, error))) {
            return failed(what + shown(path) +
                          " is a link; approved pictures are written only into the scenario's "
                          "own picture folder, " +
                          shown(folder));
        }
    }
    // A missing folder is fine here, as it is made just before the picture is written; only
    // something else in its place is refused.
    fs::file_status folderStatus = fs::status(folder, error);
    if (fs::exists(folderStatus) && !fs::is_directory(folderStatus)) {
        return failed(what + shown(folder) + " is there already and is not a folder");
    }
    fs::file_status status = fs::status(files.approved, error);
    bool there = fs::exists(status);
    if (there && (!fs::is_regular_file(status) || !isHostPng(files.approved.string()))) {
        return failed(what + shown(files.approved) +
                      " is there already and is no picture this host wrote; it is left as it "
                      "is: remove it to approve the picture taken");
    }
    // What the final message says in brackets; it stays "new" when no approved file was there.
    std::string change = "new";
    if (there) {
        RgbImage approved;
        std::string reason;
        // The file passed isHostPng above but cannot be read, so there is nothing to compare: it
        // is replaced, with the reader's reason given as the change.
        if (!readHostPng(shown(files.approved), approved, reason)) {
            change = "changed: " + reason;
        } else if (approved.width() != taken.width() || approved.height() != taken.height()) {
            change = "changed: it was " + sizeText(approved) + ", now " + sizeText(taken);
        } else if (PictureDifference difference = differingPixels(approved, taken);
                   difference.pixels > 0) {
            change = "changed: " + pixelsText(difference.pixels) + ", " + whereText(difference);
        } else {
            // An equal picture is not written again, so the approved file keeps its bytes and its
            // time of change.
            removeEarlierLook(files);
            return PictureCheck{true, "", PictureCheck::Approval::Unchanged};
        }
    }
    // One level is enough, because the parent is the folder that holds the scenario file. If it
    // fails, writePng reports that the file could not be written.
    fs::create_directory(folder, error);
    std::string written;
    if (!writePng(taken, files.approved.string(), written)) {
        return failed(what + written);
    }
    // Only after the write succeeded: until then the earlier mismatch still stands.
    removeEarlierLook(files);
    // A pass that carries a message, unlike the unchanged case. The value of there dates from
    // before the write, which is what tells Changed from New.
    return PictureCheck{true, "wrote " + shown(files.approved) + " (" + change + ")",
                        there ? PictureCheck::Approval::Changed : PictureCheck::Approval::New};
}

}  // namespace

ApprovedPictureFiles approvedPictureFiles(const std::string& scenarioFile, const std::string& name,
                                          const std::string& outputDir)
{
    std::string folder = scenarioName(scenarioFile);
    ApprovedPictureFiles files;
    files.approved = fs::path(scenarioFile).parent_path() / folder / (name + ".png");
    // Otherwise both paths stay empty, which is how the functions above know to write no picture
    // for a look.
    if (!outputDir.empty()) {
        files.taken = fs::path(outputDir) / folder / (name + kTakenEnding);
        files.difference = fs::path(outputDir) / folder / (name + kDifferenceEnding);
    }
    return files;
}

// Faults are looked for in the order empty, wrong character, too long, and only the first is told.
// error is left untouched when the name is accepted.
bool isApprovedPictureName(const std::string& name, const std::string& command, std::string& error)
{
    auto allowed = [](char c) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may hold for bytes from 0x80 up.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    };
    auto wrong = std::find_if_not(name.begin(), name.end(), allowed);
    std::string fault;
    if (name.empty()) {
        fault = "it is empty";
    } else if (wrong != name.end()) {
        unsigned char c = static_cast<unsigned char>(*wrong);
        // Printable characters are shown as they are, so a/b gives: it holds '/'. Control
        // characters and bytes from 0x7F up go through quoteText instead.
        fault = c == ' ' || c == '\t'  ? std::string("it holds a blank")
                : c > 0x20 && c < 0x7F ? std::string("it holds '") + *wrong + "'"
                                       : "it holds " + quoteText(std::string(1, *wrong));
    } else if (name.size() > kLongestName) {
        fault = "it is " + std::to_string(name.size()) + " characters long";
    } else {
        return true;
    }
    error = command + " takes a name of up to " + std::to_string(kLongestName) +
            " letters, digits, '-' and '_' (its file is <name>.png in the scenario's picture "
            "folder), not " +
            quoteText(name) + ": " + fault;
    return false;
}

PictureCheck holdPicture(const RgbImage& taken, const std::string& scenarioFile,
                         const std::string& name, const std::string& outputDir, bool updating)
{
    ApprovedPictureFiles files = approvedPictureFiles(scenarioFile, name, outputDir);
    std::string what = "picture " + name + ": ";
    return updating ? update(taken, files, what)
                    : check(taken, files, scenarioFile, outputDir, what);
}

}  // namespace host::scenario

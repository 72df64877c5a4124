// Pictures someone approved. `expect picture engaged` in scenarios/x.scn
// holds the current gauge's picture, pixel for pixel, against the PNG file
// scenarios/x/engaged.png: the scenario's picture folder, beside it and named
// after it. A picture that differs, or one with nothing approved yet, leaves
// the picture taken (and the difference) under the output folder for a
// person to look at. `zeltra-host run --update-pictures` writes what each
// `expect picture` takes as its approved picture, only there.
#pragma once

#include "host/render/rgb_image.h"

#include <filesystem>
#include <string>

namespace host::scenario {

// Where the files of one `expect picture` are; a program that shows a
// failure finds the pictures through this, as the failure's message names
// them.
struct ApprovedPictureFiles {
    // <scenario's folder>/<scenario's name>/<name>.png, e.g.
    // scenarios/mcp-session/engaged.png
    std::filesystem::path approved;
    // <output folder>/<scenario's name>/<name>.taken.png and
    // <name>.difference.png; empty when there is no output folder.
    std::filesystem::path taken;
    std::filesystem::path difference;
};
ApprovedPictureFiles approvedPictureFiles(const std::string& scenarioFile, const std::string& name,
                                          const std::string& outputDir);

// Whether `expect picture` (or `expect screen`, the command given) takes the
// name: letters, digits, '-' and '_', so that its file stays in the
// scenario's picture folder; error says what the name holds that it may not.
bool isApprovedPictureName(const std::string& name, const std::string& command, std::string& error);

struct PictureCheck {
    bool passed = false;
    // Why it failed, or, when updating, what was written; empty when there is
    // nothing to say.
    std::string message;
    enum class Approval { None, Unchanged, New, Changed } approval = Approval::None;
};

// The picture taken held against the approved one of that name, or, with
// update, written as the approved one where it differs or is missing.
PictureCheck holdPicture(const RgbImage& taken, const std::string& scenarioFile,
                         const std::string& name, const std::string& outputDir, bool update);

}  // namespace host::scenario

// Where a scenario's `render` may write. A scenario file is something people
// pass around, so the path it names is taken under the output folder
// (--output-dir): it ends in .png, is relative, and does not climb out of the
// folder, by "..", or through a link; and it never overwrites a file that is
// not a picture the host wrote (nor the text boxes' file beside one), nor a
// link, a folder or a special file where the text boxes go. Nothing there is
// opened but a regular file.
#pragma once

#include <filesystem>
#include <string>

namespace host::scenario {

// The file to write for the path a scenario gave; false with error saying
// why the path is refused, in the words of the command that asked.
bool picturePath(const std::string& outputDir, const std::string& asked,
                 std::filesystem::path& path, std::string& error,
                 const std::string& command = "render");

}  // namespace host::scenario

// A gauge module keeps its state for as long as it is loaded, and loading the
// same file twice in one process hands back the same instance. A test that
// needs the state a pilot finds after loading takes its own copy of the file.
#pragma once

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <string>

// Copies the module to a file of its own under the temporary folder and
// returns that path; each call gives a new, independent instance to load.
inline std::string freshModuleCopy(const std::string& modulePath)
{
    static std::atomic<int> counter{0};
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("zeltra-tests-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::path copy =
        folder / (std::to_string(counter++) + "-" + fs::path(modulePath).filename().string());
    fs::copy_file(modulePath, copy, fs::copy_options::overwrite_existing);
    return copy.string();
}

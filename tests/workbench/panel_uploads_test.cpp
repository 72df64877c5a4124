// A panel a person chooses: each file goes by its own name into the panel's
// one folder, so a name that would reach outside it is refused, as are a
// name given twice, an upload without its panel.cfg, bytes that are not
// base64 and files over their limits; what is taken is written there alone.
#include "host/serve/panel_uploads.h"
#include "host/common/base64.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using host::serve::PanelFile;
using host::serve::UploadRefusal;
using nlohmann::json;

// The bytes are encoded here, so a row built with this helper can be refused for its name, its
// size or the files beside it, but not for its encoding.
json file(const std::string& name, const std::string& bytes = "[Window00]\n")
{
    return {{"name", name}, {"data", host::toBase64(bytes)}};
}

// An empty list still gives a "files" key holding an empty array, so the row with no files tests
// an empty choice and not a missing key.
json upload(const std::vector<json>& files)
{
    return {{"files", files}};
}

TEST(PanelUploads, ANameThatReachesOutsideTheFolderAndEveryOtherMistakeIsRefused)
{
    std::string large(host::serve::kLargestPanelFile + 1, 'x');
    // Integer division rounds down, so the added byte makes three such files pass the common
    // limit: with a limit of 10, 10 / 3 + 1 is 4, and three make 12. Each alone has to stay within
    // the limit for one file, or the refusal would not be the one about the files together.
    std::string third(host::serve::kLargestPanelUpload / 3 + 1, 'x');
    struct Case {
        const char* name;
        json upload;
        int status;
        const char* says;
    };
    // Rows about a bad name also carry a good panel.cfg, so its absence cannot be what refuses
    // them. PANEL.CFG beside panel.cfg counts as the same name, since case does not tell names
    // apart. The base64 row is built by hand because file() would encode its data properly: "a!=="
    // has a valid length of four, but '!' is outside the alphabet.
    const Case cases[] = {
        {"a folder above", upload({file("panel.cfg"), file("../x.bmp")}), 400, "own name"},
        {"a folder below", upload({file("panel.cfg"), file("a/x.bmp")}), 400, "own name"},
        {"a Windows folder", upload({file("panel.cfg"), file("a\\x.bmp")}), 400, "own name"},
        {"a drive", upload({file("panel.cfg"), file("C:x.bmp")}), 400, "own name"},
        {"the folder itself", upload({file("panel.cfg"), file("..")}), 400, "own name"},
        {"a hidden file", upload({file("panel.cfg"), file(".x")}), 400, "own name"},
        {"a control byte", upload({file("panel.cfg"), file("x\n.bmp")}), 400, "own name"},
        {"no name", upload({file("panel.cfg"), file("")}), 400, "own name"},
        {"a name twice in two cases", upload({file("panel.cfg"), file("PANEL.CFG")}), 400,
         "chosen twice"},
        {"no panel.cfg", upload({file("main.bmp")}), 400, "panel.cfg among its files"},
        {"no files", upload({}), 400, "a chosen panel comes as"},
        {"not base64", upload({{{"name", "panel.cfg"}, {"data", "a!=="}}}), 400, "not base64"},
        {"a file over its limit", upload({file("panel.cfg"), file("big.bmp", large)}), 413,
         "a chosen file is at most"},
        {"files over their limit together",
         upload(
             {file("panel.cfg"), file("a.bmp", third), file("b.bmp", third), file("c.bmp", third)}),
         413, "together"},
    };
    for (const Case& test : cases) {
        // Made anew for each row, so a status or message from the row before cannot satisfy this
        // one.
        UploadRefusal refusal{0, ""};
        EXPECT_FALSE(host::serve::readPanelUpload(test.upload, refusal)) << test.name;
        EXPECT_EQ(refusal.status, test.status) << test.name;
        EXPECT_NE(refusal.message.find(test.says), std::string::npos)
            << test.name << ": " << refusal.message;
    }
}

TEST(PanelUploads, ThePanelsFilesAreWrittenIntoItsFolderAlone)
{
    UploadRefusal refusal{0, ""};
    // The capital P shows that panel.cfg is found in any case, and the bytes 0x01 and 0xff that a
    // bitmap need not be text.
    auto files = host::serve::readPanelUpload(
        upload({file("Panel.cfg", "[Window00]\nfile=main.bmp\n"), file("main.bmp", "BM\x01\xff")}),
        refusal);
    ASSERT_TRUE(files) << refusal.message;
    // The process id keeps runs at the same time apart. Nothing here creates the folder, so
    // keepPanelUpload has to.
    std::filesystem::path folder = std::filesystem::path(testing::TempDir()) /
                                   ("panel-upload-" + std::to_string(getpid())) / "1";
    std::string error;
    std::string panel = host::serve::keepPanelUpload(*files, folder.string(), error);
    // The path returned keeps the spelling the file was chosen with, not a lower-case panel.cfg.
    ASSERT_EQ(panel, (folder / "Panel.cfg").string()) << error;
    std::ifstream bitmap(folder / "main.bmp", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bitmap), {}), "BM\x01\xff");
    // Exactly the two chosen files: a leftover or helper file in the folder would fail here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
    std::filesystem::remove_all(folder.parent_path());
}

}  // namespace

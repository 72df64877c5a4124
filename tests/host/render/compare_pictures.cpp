// compare-pictures FIRST.png SECOND.png: whether two renderers drew the same
// gauge at the same moment alike (picture_comparison.h says how alike). The
// text boxes come from FIRST.boxes, and SECOND.boxes must list the same boxes
// with the same texts, colours and highlights. Exit status 0 when they agree,
// 1 when they differ (each finding printed), 2 when a file cannot be read.
#include "host/render/gauge_renderer.h"
#include "tests/host/render/picture_comparison.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: compare-pictures FIRST.png SECOND.png\n";
        return 2;
    }
    std::string error;
    RgbImage first;
    RgbImage second;
    std::vector<BoxOnPicture> boxes;
    std::vector<BoxOnPicture> secondBoxes;
    if (!readPng(argv[1], first, error) || !readPng(argv[2], second, error) ||
        !readTextBoxes(textBoxesPath(argv[1]), boxes, error) ||
        !readTextBoxes(textBoxesPath(argv[2]), secondBoxes, error)) {
        std::cerr << "compare-pictures: " << error << "\n";
        return 2;
    }
    std::vector<std::string> findings;
    // Line endings aside (the Windows build writes the same bytes), the two
    // renderers saw the same boxes.
    for (size_t i = 0; i < std::max(boxes.size(), secondBoxes.size()); ++i) {
        std::string a = i < boxes.size() ? boxes[i].line : "(none)";
        std::string b = i < secondBoxes.size() ? secondBoxes[i].line : "(none)";
        if (a != b) {
            findings.push_back("text box " + std::to_string(i + 1) + ": " + a + " against " + b);
        }
    }
    std::vector<std::string> pixels = comparePictures(first, second, boxes);
    findings.insert(findings.end(), pixels.begin(), pixels.end());
    for (const std::string& finding : findings) {
        std::cout << argv[2] << ": " << finding << "\n";
    }
    return findings.empty() ? 0 : 1;
}

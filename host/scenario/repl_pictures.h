// How a picture the repl drew anew travels to the program driving it: the
// part that differs from the picture that program holds already, or the
// whole picture when it holds none of that size, so that the program keeps
// every picture without a file between the two (repl_session.h: "pictures").
#pragma once

#include "host/render/rgb_image.h"

#include <nlohmann/json.hpp>

#include <string>

namespace host {

// {"x","y","width","height","pixels"}: the smallest box holding every pixel
// of after that differs from before, its pixels as RGB rows in base64; an
// empty box when none does; the whole of after when before is not of its
// size.
nlohmann::json pictureBox(const RgbImage& before, const RgbImage& after);

// The box's pixels drawn over picture; false, with why, when the box is not
// one of pictureBox's or does not lie inside picture.
bool pasteBox(RgbImage& picture, const nlohmann::json& box, std::string& error);

}  // namespace host

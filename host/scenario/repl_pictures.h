// What the repl's `state` carries of a picture it drew anew: the part that
// differs from the picture before it, so that a page showing that one draws
// only the part (repl_session.h: a gauge's "change", and the panel's).
#pragma once

#include "host/render/rgb_image.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace host {

// {"x","y","width","height","pixels"}: the smallest box holding every pixel
// that differs, its pixels as RGB rows in base64; an empty box when none
// does. Nothing when there is no picture before of the same size, or the
// box is too large to be worth more than the file.
std::optional<nlohmann::json> pictureChange(const RgbImage& before, const RgbImage& after);

}  // namespace host

// The repl's answer to a program that keeps the state itself (repl_session.h):
// what changed since the state it last reported so, and the pixels of each
// picture drawn since, rather than the whole state and files to read.
#include "host/scenario/repl_pictures.h"
#include "host/scenario/repl_session.h"
#include "host/scenario/state_changes.h"

namespace host {

using nlohmann::json;

json ReplSession::changes(bool afresh)
{
    json now = state(false);
    if (afresh || reports_ == 0) {
        reported_ = json();
        reportedPictures_.clear();
    }
    uint64_t from = reported_.is_null() ? 0 : reports_;
    json changed = from == 0 ? json{{"=", now}} : changesBetween(reported_, now);

    json pictures = json::object();
    auto report = [&](const std::string& name, const Picture& picture) {
        auto& [number, image] = reportedPictures_[name];
        if (picture.number == number || picture.image->width() == 0) {
            return;
        }
        // A picture of another size comes whole, as if none were held.
        bool over = number != 0 && image->width() == picture.image->width() &&
                    image->height() == picture.image->height();
        pictures[name] = {{"number", picture.number},
                          {"from", over ? number : 0},
                          {"box", pictureBox(over ? *image : RgbImage(), *picture.image)}};
        number = picture.number;
        image = picture.image;  // shared: a picture drawn anew is another
    };
    for (const auto& [name, picture] : pictures_) {
        report(name, picture);
    }
    if (screen_.gauge != nullptr && runner_->panel() != nullptr) {
        report(kScreenPicture, screen_);
    }
    reported_ = std::move(now);
    ++reports_;
    return {{"changes", std::move(changed)},
            {"from", from},
            {"to", reports_},
            {"pictures", std::move(pictures)}};
}

}  // namespace host

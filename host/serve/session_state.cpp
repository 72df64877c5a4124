// What the host reports of its state taken into the driver's snapshot
// (session_driver.h): the changes applied to the session held, and the
// pictures it drew anew pasted over the ones held.
#include "host/render/png_writer.h"
#include "host/scenario/repl_pictures.h"
#include "host/scenario/repl_session.h"
#include "host/scenario/state_changes.h"
#include "host/serve/session_driver.h"
#include "host/serve/session_line.h"

namespace host::serve {

using nlohmann::json;

namespace {

// The largest part of a picture that the page is sent with the state; a
// larger one it reads whole, as a PNG, when it needs it.
constexpr int64_t kLargestChangeShown = 64 * 64;  // pixels, the box's area

// A state's gauges by name, and the panel's screen as "screen": the names
// its pictures go by.
std::vector<std::string> pictureNames(const json& session)
{
    std::vector<std::string> names;
    auto gauges = session.find("gauges");
    if (gauges != session.end() && gauges->is_array()) {
        for (const json& gauge : *gauges) {
            if (gauge.is_object() && gauge.value("installed", false)) {
                names.push_back(gauge.value("name", std::string()));
            }
        }
    }
    auto panel = session.find("panel");
    if (panel != session.end() && panel->is_object()) {
        names.emplace_back(kScreenPicture);
    }
    return names;
}

}  // namespace

const std::string& HeldPicture::png() const
{
    std::call_once(encoded_, [this] {
        std::vector<uint8_t> bytes = encodePng(image_);
        png_.assign(bytes.begin(), bytes.end());
    });
    return png_;
}

void SessionDriver::refreshState(bool afresh)
{
    Line line(*this, false);
    if (afresh) {
        line.askAfresh();
    }
    if (!line.run({})) {
        return;
    }
    std::optional<json> report = line.takeReport();
    if (report && !takeState(std::move(*report)) && !afresh) {
        refreshState(true);
    }
}

std::shared_ptr<json> SessionDriver::sessionAfter(const Snapshot& before, const json& changes)
{
    // The tree of the session before the one held, when nothing holds it
    // any more, brought up to the one held and then on: a click's changes
    // are a few members, the session some thousands.
    std::shared_ptr<json> tree;
    if (heldSession_.get() == before.session.get() && spareSession_ &&
        spareSession_.use_count() == 1 && applyChanges(*spareSession_, *spareChanges_)) {
        tree = std::move(spareSession_);
    } else {
        tree = std::make_shared<json>(*before.session);
    }
    spareSession_.reset();
    return applyChanges(*tree, changes) ? tree : nullptr;
}

bool SessionDriver::takeState(json report)
{
    std::shared_ptr<const Snapshot> before = snapshot();
    // The state: whole, or the changes to the one held.
    std::shared_ptr<json> session;
    json changes;
    uint64_t number = 0;
    if (auto whole = report.find("state"); whole != report.end() && whole->is_object()) {
        session = std::make_shared<json>(std::move(*whole));
        changes = json{{"=", *session}};
    } else {
        uint64_t from = report.value("from", uint64_t{0});
        if (from != 0 && from != before->sessionNumber) {
            return false;
        }
        changes = std::move(report["changes"]);
        if (from != 0) {
            session = sessionAfter(*before, changes);
        } else if (session = std::make_shared<json>(); !applyChanges(*session, changes)) {
            session = nullptr;
        }
        if (session == nullptr || !session->is_object()) {
            return false;
        }
        number = report.value("to", uint64_t{0});
    }
    // The pictures: those the host drew anew over those held.
    std::map<std::string, std::shared_ptr<const HeldPicture>> pictures;
    std::map<std::string, json> small;  // a part of a picture, drawn over the one before
    const json& drawn = report.contains("pictures") && report["pictures"].is_object()
                            ? report["pictures"]
                            : json::object();
    for (const std::string& name : pictureNames(*session)) {
        auto held = before->pictures.find(name);
        auto sent = drawn.find(name);
        if (sent == drawn.end() || !sent->is_object()) {
            if (held != before->pictures.end()) {
                pictures[name] = held->second;
            }
            continue;
        }
        const json& box = (*sent)["box"];
        uint64_t from = sent->value("from", uint64_t{0});
        RgbImage image;
        if (from == 0) {
            image = RgbImage(box.value("width", 0), box.value("height", 0));
        } else if (held != before->pictures.end() && held->second->number() == from) {
            image = held->second->image();
        } else {
            return false;
        }
        std::string error;
        if (!pasteBox(image, box, error)) {
            return false;
        }
        int64_t area = int64_t{box.value("width", 0)} * box.value("height", 0);
        if (from != 0 && area <= kLargestChangeShown) {
            small[name] = box;
        }
        pictures[name] = std::make_shared<const HeldPicture>(sent->value("number", uint64_t{0}),
                                                             std::move(image));
    }
    publishWith([&](Snapshot& next) {
        next.status = HostStatus::Ready;
        next.message.clear();
        auto applied = std::make_shared<const json>(std::move(changes));
        // The session held until now, and how it became this one: the next
        // one's tree once no snapshot holds it.
        if (heldSession_.get() == before->session.get()) {
            spareSession_ = heldSession_;
            spareChanges_ = applied;
        }
        heldSession_ = session;
        next.session = session;
        next.sessionNumber = number;
        next.sessionChanges = std::move(applied);
        std::map<std::string, uint64_t> versions;
        std::map<std::string, std::pair<uint64_t, json>> changed;
        for (const auto& [name, picture] : pictures) {
            auto held = before->pictures.find(name);
            bool fresh = held == before->pictures.end() || held->second != picture;
            versions[name] = fresh ? next.version : next.pictureVersions[name];
            if (auto part = small.find(name); fresh && part != small.end()) {
                changed[name] = {next.pictureVersions[name], std::move(part->second)};
            } else if (auto kept = next.pictureChanges.find(name);
                       !fresh && kept != next.pictureChanges.end()) {
                changed[name] = std::move(kept->second);
            }
        }
        next.pictures = std::move(pictures);
        next.pictureVersions = std::move(versions);
        next.pictureChanges = std::move(changed);
    });
    return true;
}

}  // namespace host::serve

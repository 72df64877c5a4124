// The native session: the repl's session in the server's own process, and
// pictures drawn straight from the loaded gauges.
#include "host/render/png_writer.h"
#include "host/scenario/repl_session.h"
#include "host/scenario/scenario_runner.h"
#include "host/serve/session.h"

namespace host::serve {

namespace {

class InProcessSession : public Session {
public:
    explicit InProcessSession(const ScenarioOptions& options)
        : options_(options), repl_(std::make_unique<ReplSession>(options))
    {
    }

    std::optional<nlohmann::json> ask(const std::string& line) override
    {
        return nlohmann::json::parse(repl_->answer(line));
    }

    bool picture(const std::string& gauge, const nlohmann::json&, std::vector<unsigned char>& png,
                 std::string& error) override
    {
        for (const auto& slot : repl_->runner().gauges()) {
            if (slot->name != gauge) {
                continue;
            }
            if (!slot->installed || slot->pictures == nullptr) {
                error = gauge + " is not installed or has no bitmaps";
                return false;
            }
            RgbImage image;
            if (!slot->pictures->draw(*slot->gauge, repl_->runner().aircraft().selection(), image,
                                      error)) {
                return false;
            }
            png = encodePng(image);
            return true;
        }
        error = "no gauge named " + gauge + " is loaded";
        return false;
    }

    bool restart(std::string&) override
    {
        // The old gauges go first, so that their modules unload and the new
        // session loads them afresh, every module variable at its load value.
        repl_.reset();
        repl_ = std::make_unique<ReplSession>(options_);
        return true;
    }

    std::string ended() override { return {}; }
    bool drawsFromState() const override { return false; }
    const char* kind() const override { return "native"; }

private:
    ScenarioOptions options_;
    std::unique_ptr<ReplSession> repl_;
};

}  // namespace

std::unique_ptr<Session> makeInProcessSession(const ScenarioOptions& options)
{
    return std::make_unique<InProcessSession>(options);
}

}  // namespace host::serve

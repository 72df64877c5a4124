// The workbench's server as it runs: the HTTP server with the page's routes
// and its one event stream, the host started, the running clock, and an
// end in order at the first interrupt, whenever it comes.
#include "host/http/http_server.h"
#include "host/serve/http_answers.h"
#include "host/serve/workbench.h"
#include "host/serve/workbench_player.h"

#include <iostream>
#include <thread>

namespace host::serve {

namespace {

// How long a page's stream waits to try again once the server has gone.
constexpr char kStreamRetry[] = "retry: 1000\n\n";

}  // namespace

int serveWorkbench(WorkbenchOptions options, InterruptWatch& interrupts)
{
    Workbench workbench(options);
    // The player plays each scenario on the modules the page runs now.
    options.player.moduleDir = [&workbench] { return workbench.moduleDir(); };
    Player player(options.player);
    http::Server server;
    workbench.routes(server);
    player.routes(server);
    server.stream(kStreamPath, [&workbench, &player] {
        return kStreamRetry + workbench.streamOpening() + player.streamOpening();
    });
    std::string error;
    if (!server.listen("127.0.0.1", options.port, error)) {
        std::cerr << "zeltra-host serve: cannot listen on 127.0.0.1 port " << options.port << " ("
                  << error << "; is it busy?); choose another with --port N\n";
        return 1;
    }
    // The port it listens on, which --port 0 leaves to the system.
    holdToRules(server, server.port());
    interrupts.onInterrupt([&] {
        workbench.interrupt();
        player.interrupt();
        server.stop();
    });
    // The port first: a busy one stops the workbench before it starts a host.
    bool started = !interrupts.interrupted() && workbench.start(error);
    if (!started && !interrupts.interrupted()) {
        std::cerr << "zeltra-host serve: " << error << "\n";
    }
    if (started && !options.player.openFile.empty() && !interrupts.interrupted() &&
        !player.openAtStart(options.player.openFile, options.player.openLine, error) &&
        !interrupts.interrupted()) {
        std::cerr << "zeltra-host serve --scenario: " << error << "\n";
    }
    std::thread serving;
    std::thread clock;
    if (started && !interrupts.interrupted()) {
        std::cout << "Workbench: http://127.0.0.1:" << server.port() << "/  (Ctrl-C stops it)"
                  << std::endl;
        serving = std::thread([&server] { server.run(); });
        clock = std::thread([&workbench] {
            auto next = std::chrono::steady_clock::now();
            while (!workbench.stopping()) {
                next += kClockTick;
                std::this_thread::sleep_until(next);
                workbench.tick();
            }
        });
        interrupts.wait();
    }
    interrupts.onInterrupt({});
    // The host first: its end wakes every wait on it.
    workbench.stop();
    player.stop();
    server.stop();
    if (serving.joinable()) {
        serving.join();
    }
    if (clock.joinable()) {
        clock.join();
    }
    if (interrupts.interrupted()) {
        std::cout << "Workbench stopped." << std::endl;
        return 0;
    }
    return 1;
}

}  // namespace host::serve

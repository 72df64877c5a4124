/*
 * Hands each call of the public interface to the event loop this object owns. Handlers and hooks
 * are moved into the loop's route tables, which both the loop and the jobs on its pool threads
 * read. The setters take no lock, and a running job keeps a pointer into those tables, so routes
 * and hooks are registered before run() starts.
 */
#include "host/http/http_server.h"

#include "host/http/connection_loop.h"

namespace host::http {

Server::Server(ServerLimits limits) : loop_(std::make_unique<Loop>(limits)) {}

Server::~Server()
{
    // The body runs before loop_ is destroyed, so the loop is still whole when it is told to stop.
    stop();
}

void Server::everyAnswer(Headers headers)
{
    loop_->routes.every = std::move(headers);
}

void Server::checkHead(std::function<std::optional<Response>(const Request&)> check)
{
    loop_->routes.check = std::move(check);
}

void Server::refusals(std::function<Response(int, const std::string&)> make)
{
    loop_->routes.refusal = std::move(make);
}

void Server::bodyLimit(std::function<uint64_t(const std::string&)> limit)
{
    loop_->routes.bodyLimit = std::move(limit);
}

void Server::get(std::string path, Handler handler)
{
    loop_->routes.gets.push_back(Route{std::move(path), false, std::move(handler)});
}

// The true marks a prefix route, which Routes::find uses when no exact path matches.
void Server::getUnder(std::string prefix, Handler handler)
{
    loop_->routes.gets.push_back(Route{std::move(prefix), true, std::move(handler)});
}

void Server::post(std::string path, Handler handler)
{
    loop_->routes.posts.push_back(Route{std::move(path), false, std::move(handler)});
}

void Server::stream(std::string path, std::function<std::string()> opening)
{
    // Opening the same path twice replaces the earlier function, whereas of two equal get() paths
    // the first added answers.
    loop_->routes.streams[std::move(path)] = std::move(opening);
}

void Server::broadcast(const std::string& path, std::string event)
{
    loop_->broadcast(path, std::move(event));
}

bool Server::listen(const std::string& address, int port, std::string& error)
{
    return loop_->listen(address, port, error);
}

int Server::port() const
{
    return loop_->port();
}

void Server::run()
{
    loop_->run();
}

void Server::stop()
{
    loop_->stop();
}

Server::Counts Server::counts() const
{
    return loop_->counts();
}

}  // namespace host::http

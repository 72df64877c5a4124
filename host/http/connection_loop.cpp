/*
 * Runs an epoll loop that accepts connections, reads requests into each connection's in buffer,
 * sends its out buffer and closes what overstays its limits. A pass of run handles the ready
 * sockets, takes the answers and events queued under lock_, checks for a stop, then checks the
 * deadlines. stop and broadcast change the shared state first and write the eventfd after, which
 * ends the wait at once. close erases the Connection, so a reference can dangle after a call such
 * as flush; run and readable keep the id and ask alive before going on. listen comes before run,
 * and run must have returned before destruction.
 */
#include "host/http/connection_loop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace host::http {

namespace {

constexpr uint64_t kListening = 0;
constexpr uint64_t kWake = 1;
constexpr size_t kReadChunk = 64 * 1024;
// After the last answer of a connection that closes, what the client still
// sends (a body refused unread) is read and dropped for a moment, so that
// our close does not reset the connection before the client has read the
// answer; a client that sends on regardless is cut off after this much.
constexpr auto kLinger = std::chrono::milliseconds(2000);
constexpr size_t kMostLingering = 256 * 1024 * 1024;
// In an event stream a line that opens with a colon is a comment, which clients ignore; the blank
// line ends the block.
constexpr char kStillHere[] = ": still here\n\n";

Response plainRefusal(int status, const std::string& why)
{
    Response response;
    response.status = status;
    response.setContent(why + "\n", "text/plain; charset=utf-8");
    return response;
}

std::string seconds(std::chrono::milliseconds time)
{
    // Whole seconds, rounded down: 1500 ms reads "1 s" and 999 ms reads "0 s".
    return std::to_string(time.count() / 1000) + " s";
}

// As many descriptors as the system lets this process have: each
// connection holds one.
void raiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        // An unprivileged process may raise its soft limit as far as the hard one. If the call
        // fails the old limit simply stays.
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

Server::Loop::Loop(ServerLimits limits)
    : limits_(limits),
      readers_(limits.readers, limits.mostWaiting),
      actors_(limits.actors, limits.mostWaiting)
{
    // Defaults, so that acceptAll can call refusal without testing for an empty function. The
    // default body limit is 65536 bytes whatever the path.
    routes.refusal = plainRefusal;
    routes.bodyLimit = [](const std::string&) { return uint64_t{64 * 1024}; };
    // Non-blocking, so that neither a wake nor the loop's draining read can hang on the counter.
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    spareFd_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.u64 = kWake;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &wake);
}

Server::Loop::~Loop()
{
    // stop only raises the flag and does not wait for run, while connections_ is used below
    // without a lock; run must therefore be over by now. The pools stop before the descriptors
    // close, because their answers are announced through the eventfd.
    stop();
    readers_.stop();
    actors_.stop();
    for (auto& [id, connection] : connections_) {
        ::close(connection.fd);
    }
    for (int fd : {listenFd_, epollFd_, wakeFd_, spareFd_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool Server::Loop::listen(const std::string& address, int port, std::string& error)
{
    raiseDescriptorLimit();
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
        error = "not an IPv4 address: " + address;
        return false;
    }
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Address reuse for a quick restart, but no port sharing: a second
    // server on a busy port must fail, not take half the requests.
    int yes = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // On failure the socket stays in listenFd_, and the destructor closes it.
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
        ::listen(listenFd_, 128) != 0) {
        error = std::strerror(errno);
        return false;
    }
    socklen_t size = sizeof where;
    // Asks the system for the port really bound: with port 0 it picks a free one, and port_ then
    // holds that number instead of 0.
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&where), &size);
    port_ = ntohs(where.sin_port);
    epoll_event listening{};
    listening.events = EPOLLIN;
    listening.data.u64 = kListening;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &listening);
    return true;
}

void Server::Loop::wake()
{
    // An eventfd adds up what is written, so wakes merge: three before the loop looks leave 3, and
    // one read takes it back to 0. Nothing may therefore rely on one pass per wake; the queues
    // hold the real work.
    uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = write(wakeFd_, &one, sizeof one);
}

void Server::Loop::stop()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Set before the wake, so the woken loop finds it. A stop that comes before run still
        // counts: the eventfd is already readable, and run ends in its first pass.
        stopping_ = true;
    }
    wake();
}

void Server::Loop::broadcast(const std::string& path, std::string event)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Only queued here, so other threads never touch a connection. The loop delivers it later
        // to those streaming this path at that time; with no followers it is dropped.
        events_.emplace_back(path, std::move(event));
    }
    wake();
}

Server::Counts Server::Loop::counts() const
{
    // Atomics, so other threads can ask without lock_. The two loads are separate and may show
    // slightly different moments.
    return Counts{connectionCount_.load(), streamCount_.load()};
}

void Server::Loop::run()
{
    epoll_event ready[64];
    for (;;) {
        int count = epoll_wait(epollFd_, ready, 64, timeoutMilliseconds());
        // An interrupted wait gives -1 with EINTR: the event loop below then runs zero times, and
        // the queues and deadlines are still looked after.
        if (count < 0 && errno != EINTR) {
            break;
        }
        for (int n = 0; n < count; ++n) {
            uint64_t id = ready[n].data.u64;
            if (id == kListening) {
                acceptAll();
            } else if (id == kWake) {
                uint64_t drained = 0;
                [[maybe_unused]] ssize_t ignored = read(wakeFd_, &drained, sizeof drained);
            } else if (auto found = connections_.find(id); found != connections_.end()) {
                // epoll reports hang-ups and errors even when they were not asked for; reading
                // lets recv tell which it is.
                if ((ready[n].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0) {
                    readable(found->second);
                }
                if (alive(id) && (ready[n].events & EPOLLOUT) != 0) {
                    Connection& connection = connections_.at(id);
                    flush(connection);
                    // A request held back behind unsent answers may have its turn now that output
                    // has moved.
                    if (alive(id) && connection.phase == Phase::Idle) {
                        advance(connection);
                    }
                }
            }
        }
        takeQueued();
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (stopping_) {
                break;
            }
        }
        expire();
    }
    // The ids are copied first, since close erases from the map being walked.
    std::vector<uint64_t> open;
    for (const auto& [id, connection] : connections_) {
        open.push_back(id);
    }
    for (uint64_t id : open) {
        close(id);
    }
}

void Server::Loop::acceptAll()
{
    // Takes connections until accept4 has none left, so one readiness event can bring in several.
    for (;;) {
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) {
                continue;
            }
            if ((errno == EMFILE || errno == ENFILE) && spareFd_ >= 0) {
                // Out of descriptors: take the one waiting and close it at
                // once, rather than leave it ready and spin on it.
                ::close(spareFd_);
                int refused = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (refused >= 0) {
                    ::close(refused);
                }
                spareFd_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
                continue;
            }
            return;
        }
        // The limit is checked before an entry is made: with a limit of 100 and 100 open, the next
        // client gets a 503. It is sent in one attempt on the new socket, which never enters the
        // map or epoll.
        if (connections_.size() >= limits_.connections) {
            std::string busy = answerBytes(
                [&] {
                    Response response =
                        routes.refusal(503, "the workbench has too many connections open");
                    response.close = true;
                    return response;
                }(),
                routes.every, false);
            [[maybe_unused]] ssize_t ignored = send(fd, busy.data(), busy.size(), MSG_NOSIGNAL);
            ::close(fd);
            continue;
        }
        int yes = 1;
        // Small events and answers go out at once instead of waiting for earlier bytes to be
        // acknowledged.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        uint64_t id = nextId_++;
        // The map makes the entry in place, in phase Idle. References into an unordered_map
        // survive later insertions and end only when their own entry is erased.
        Connection& connection = connections_[id];
        connection.fd = fd;
        connection.id = id;
        // A new connection that sends nothing is let go as one sending slowly is.
        connection.deadline = Clock::now() + limits_.requestTime;
        epoll_event wanted{};
        wanted.events = EPOLLIN;
        wanted.data.u64 = id;
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &wanted);
        connection.interest = EPOLLIN;
        connectionCount_ = connections_.size();
    }
}

void Server::Loop::readable(Connection& connection)
{
    // Kept apart because the reference is no use once close has erased the entry.
    uint64_t id = connection.id;
    char buffer[kReadChunk];
    while (!connection.peerClosed) {
        // Tested before each read, so in can pass the bound by less than one chunk: 1048575 bytes
        // held and 65536 read make 1114111.
        if (connection.phase == Phase::Working && connection.in.size() >= kMostUnread) {
            break;
        }
        ssize_t got = recv(connection.fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            auto size = static_cast<size_t>(got);
            if (connection.phase == Phase::Lingering) {
                connection.dropped += size;
                if (connection.dropped > kMostLingering) {
                    close(id);
                    return;
                }
            } else if (connection.phase != Phase::Streaming) {
                connection.in.append(buffer, size);
            }
        } else if (got == 0) {
            // The client may have shut only its sending side and still be reading, so requests
            // already received go on to advance; only a stream or a lingering connection ends
            // here.
            connection.peerClosed = true;
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            break;
        } else {
            close(id);
            return;
        }
    }
    if (connection.peerClosed &&
        (connection.phase == Phase::Streaming || connection.phase == Phase::Lingering)) {
        close(id);
        return;
    }
    advance(connection);
    if (alive(id)) {
        setInterest(connection);
    }
}

void Server::Loop::closeIfDone(Connection& connection)
{
    // A client that sends nothing more has had every whole request answered.
    bool between = connection.phase == Phase::Idle || connection.phase == Phase::Head ||
                   connection.phase == Phase::Body;
    if (connection.peerClosed && between && connection.pending() == 0) {
        close(connection.id);
    }
}

void Server::Loop::flush(Connection& connection)
{
    uint64_t id = connection.id;
    while (connection.pending() > 0) {
        // MSG_NOSIGNAL turns a send to a departed client into an error; otherwise SIGPIPE could
        // end the process.
        ssize_t sent = send(connection.fd, connection.out.data() + connection.sent,
                            connection.pending(), MSG_NOSIGNAL);
        if (sent > 0) {
            connection.sent += static_cast<size_t>(sent);
            // Renewed with each piece of progress, so writeTime limits a stall and not the length
            // of a whole download.
            connection.lastOut = Clock::now();
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            close(id);
            return;
        }
    }
    if (connection.pending() == 0) {
        connection.out.clear();
        connection.sent = 0;
        if (connection.closeAfter && connection.phase == Phase::Idle) {
            // All said: our side shuts, and the client's last bytes are dropped.
            if (connection.peerClosed) {
                close(id);
                return;
            }
            // Shuts only the sending side: the client sees the end of the answer while we can
            // still read. Requests pipelined behind the closing answer are thrown away.
            shutdown(connection.fd, SHUT_WR);
            connection.phase = Phase::Lingering;
            connection.in.clear();
            connection.deadline = Clock::now() + kLinger;
        }
    } else if (connection.sent > kReadChunk) {
        // Erasing moves the rest of the string, so it waits until over 64 KiB have gone. With 100
        // KiB of 200 sent, 100 KiB remain and sent returns to 0; after 50 KiB nothing is moved.
        connection.out.erase(0, connection.sent);
        connection.sent = 0;
    }
    setInterest(connection);
}

void Server::Loop::setInterest(Connection& connection)
{
    uint32_t wanted = 0;
    // Unread bytes keep a socket ready under level-triggered epoll, so where reading is paused
    // EPOLLIN must go too, or the loop would spin. EPOLLOUT is likewise asked for only while bytes
    // wait, as an idle socket is nearly always writable.
    bool reading = !connection.peerClosed &&
                   !(connection.phase == Phase::Working && connection.in.size() >= kMostUnread) &&
                   !(connection.phase == Phase::Idle && connection.pending() > kMostUnread);
    if (reading) {
        wanted |= EPOLLIN;
    }
    if (connection.pending() > 0) {
        wanted |= EPOLLOUT;
    }
    if (wanted != connection.interest) {
        epoll_event event{};
        event.events = wanted;
        event.data.u64 = connection.id;
        epoll_ctl(epollFd_, EPOLL_CTL_MOD, connection.fd, &event);
        connection.interest = wanted;
    }
}

void Server::Loop::appendEvent(Connection& connection, const std::string& event)
{
    // A client that takes nothing is not kept waiting with a growing pile.
    if (connection.pending() + event.size() > limits_.streamBacklog) {
        close(connection.id);
        return;
    }
    // The stall clock starts with the first waiting byte; otherwise a long quiet spell would count
    // as a client not reading.
    if (connection.pending() == 0) {
        connection.lastOut = Clock::now();
    }
    connection.out += event;
    connection.lastEvent = Clock::now();
    flush(connection);
}

void Server::Loop::takeQueued()
{
    std::deque<Answered> answered;
    std::deque<std::pair<std::string, std::string>> events;
    {
        // Swapping empties both queues in a moment, so other threads are not held up while the
        // answers and events are worked through.
        std::lock_guard<std::mutex> guard(lock_);
        answered.swap(answered_);
        events.swap(events_);
    }
    for (Answered& done : answered) {
        auto found = connections_.find(done.id);
        if (found == connections_.end()) {
            continue;  // the client went while it was answered
        }
        Connection& connection = found->second;
        if (connection.pending() == 0) {
            connection.lastOut = Clock::now();
        }
        connection.out += done.bytes;
        // Once set it stays: a later answer cannot reopen a connection already due to close.
        connection.closeAfter = connection.closeAfter || done.close;
        connection.phase = Phase::Idle;
        connection.request = Request{};
        connection.deadline = Clock::now() + limits_.idleTime;
        advance(connection);
    }
    for (const auto& [path, event] : events) {
        // Collected first, because appendEvent may close a connection and erase it from the map
        // being walked.
        std::vector<uint64_t> following;
        for (const auto& [id, connection] : connections_) {
            if (connection.phase == Phase::Streaming && connection.stream == path) {
                following.push_back(id);
            }
        }
        for (uint64_t id : following) {
            if (alive(id)) {
                appendEvent(connections_.at(id), event);
            }
        }
    }
}

void Server::Loop::expire()
{
    auto now = Clock::now();
    std::vector<uint64_t> ids;
    for (const auto& [id, connection] : connections_) {
        ids.push_back(id);
    }
    for (uint64_t id : ids) {
        if (!alive(id)) {
            continue;
        }
        Connection& connection = connections_.at(id);
        // Comes before the switch, so a stalled client is dropped in whichever phase it is,
        // Working included.
        if (connection.pending() > 0 && now - connection.lastOut > limits_.writeTime) {
            close(id);  // it takes nothing of what it is sent
            continue;
        }
        switch (connection.phase) {
        case Phase::Idle:
            // The idle deadline does not cut off an answer still going out; writeTime governs
            // that.
            if (now > connection.deadline && connection.pending() == 0) {
                close(id);
            }
            break;
        case Phase::Head:
        case Phase::Body:
            if (now > connection.deadline) {
                refuse(connection, 408,
                       "the request did not arrive whole within " + seconds(limits_.requestTime));
                flush(connection);
            }
            break;
        case Phase::Streaming:
            // appendEvent renews lastEvent, so the next sign of life is a full streamQuiet away.
            if (now - connection.lastEvent >= limits_.streamQuiet) {
                appendEvent(connection, kStillHere);
            }
            break;
        case Phase::Lingering:
            if (now > connection.deadline) {
                close(id);
            }
            break;
        // No deadline here: an answer may take the pool as long as it needs.
        case Phase::Working:
            break;
        }
    }
}

int Server::Loop::timeoutMilliseconds() const
{
    // Deadlines are kept to a tenth of a second at worst; an idle server
    // wakes a few times a second to look.
    return connections_.empty() ? 1000 : 100;
}

void Server::Loop::close(uint64_t id)
{
    auto found = connections_.find(id);
    // Closing an id twice is harmless, which matters for the numbers: the stream count below drops
    // once per connection.
    if (found == connections_.end()) {
        return;
    }
    if (found->second.phase == Phase::Streaming) {
        --streamCount_;
    }
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, found->second.fd, nullptr);
    ::close(found->second.fd);
    connections_.erase(found);
    connectionCount_ = connections_.size();
}

}  // namespace host::http

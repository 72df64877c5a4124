// A raw client for the HTTP server's tests: bytes out exactly as written,
// answers read back and taken apart, every wait bounded so that a server
// that never answers fails the test rather than hanging it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace http_test {

// Longest any test waits for the server to say something.
constexpr int kPatienceMilliseconds = 10000;

struct Answer {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

class Client {
public:
    explicit Client(int port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &where.sin_addr);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
    }
    ~Client()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes)
    {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    void shutWrite() { shutdown(fd_, SHUT_WR); }

    // The next answer whole, or nothing when the connection ends first or
    // nothing comes within the patience. An answer to HEAD has no body.
    std::optional<Answer> answer(bool toHead = false)
    {
        for (;;) {
            if (std::optional<Answer> taken = takeAnswer(toHead)) {
                return taken;
            }
            if (!more()) {
                return std::nullopt;
            }
        }
    }

    // Bytes up to and including the text, or nothing.
    std::optional<std::string> until(const std::string& text)
    {
        for (;;) {
            size_t at = received_.find(text);
            if (at != std::string::npos) {
                std::string taken = received_.substr(0, at + text.size());
                received_.erase(0, at + text.size());
                return taken;
            }
            if (!more()) {
                return std::nullopt;
            }
        }
    }

    // Whether the server says something (or closes) within the time.
    bool answersWithin(int milliseconds)
    {
        pollfd wait{fd_, POLLIN, 0};
        return !received_.empty() || poll(&wait, 1, milliseconds) > 0;
    }

    // Whether the server closes the connection (reading what comes) within the patience.
    bool closedByServer()
    {
        while (more()) {
        }
        return ended_;
    }

private:
    // Reads what comes within the patience; false at the end or on silence.
    bool more()
    {
        pollfd wait{fd_, POLLIN, 0};
        if (ended_ || poll(&wait, 1, kPatienceMilliseconds) <= 0) {
            return false;
        }
        char buffer[65536];
        ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) {
            ended_ = true;
            return false;
        }
        received_.append(buffer, static_cast<size_t>(got));
        return true;
    }

    std::optional<Answer> takeAnswer(bool toHead)
    {
        size_t end = received_.find("\r\n\r\n");
        if (end == std::string::npos) {
            return std::nullopt;
        }
        Answer answer;
        std::string head = received_.substr(0, end + 2);
        answer.status = std::stoi(head.substr(9, 3));
        size_t at = head.find("\r\n") + 2;
        while (at < head.size()) {
            size_t lineEnd = head.find("\r\n", at);
            std::string line = head.substr(at, lineEnd - at);
            size_t colon = line.find(':');
            std::string name = line.substr(0, colon);
            for (char& c : name) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            answer.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
            at = lineEnd + 2;
        }
        size_t length = !toHead && answer.headers.count("content-length") != 0
                            ? std::stoul(answer.headers["content-length"])
                            : 0;
        if (received_.size() < end + 4 + length) {
            return std::nullopt;
        }
        answer.body = received_.substr(end + 4, length);
        received_.erase(0, end + 4 + length);
        return answer;
    }

    int fd_ = -1;
    bool connected_ = false;
    bool ended_ = false;
    std::string received_;
};

}  // namespace http_test

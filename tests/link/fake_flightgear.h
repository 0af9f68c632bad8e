// A fake FlightGear for the link's tests: a UDP sender of datagrams (the
// recorded capture of the real program, or anything else) and a telnet server
// that records the lines it is sent.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fake {

// The recorded datagrams, one a line.
inline std::vector<std::string> capture(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("no capture " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line + "\n");
    return lines;
}

class Sender {
public:
    explicit Sender(const char* address = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, address, &a.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind");
    }
    ~Sender() { ::close(fd_); }
    void send(int port, const std::string& bytes) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // A datagram sent back to this sender, or "" after `ms`.
    std::string receive(int ms = 2000) const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) != 1) return "";
        char buffer[2048];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
    }

private:
    int fd_ = -1;
};

// FlightGear's telnet/props server as far as the link uses it: every line
// received is recorded ("data" and "set PATH VALUE").
class TelnetServer {
public:
    TelnetServer() {
        open_listener();
        thread_ = std::thread([this] { run(); });
    }
    ~TelnetServer() {
        stop_ = true;
        thread_.join();
        if (listen_ >= 0) ::close(listen_);
    }
    [[nodiscard]] int port() const { return port_; }
    // The "set" lines received, and clears them.
    std::vector<std::string> take_sets() {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (auto& l : lines_)
            if (l.rfind("set ", 0) == 0) out.push_back(l);
        lines_.clear();
        return out;
    }
    // Waits until `n` "set" lines are in, up to `ms`; the lines.
    std::vector<std::string> wait_sets(std::size_t n, int ms = 3000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(mutex_);
                std::size_t sets = 0;
                for (auto& l : lines_) sets += l.rfind("set ", 0) == 0 ? 1 : 0;
                if (sets >= n) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return take_sets();
    }
    int connections() const { return connections_; }
    // Closes the connection open now, as a FlightGear that quits does.
    void drop() { drop_ = true; }
    // Stops listening while set: connections are refused, as with no
    // FlightGear running.
    void refuse(bool on) { refuse_ = on; }

private:
    void open_listener() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port_));
        inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 4) != 0)
            throw std::runtime_error("telnet listen");
        socklen_t length = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
    }

    void run() {
        int client = -1;
        std::string pending;
        while (!stop_) {
            if (drop_ && client >= 0) {
                ::close(client);
                client = -1;
                drop_ = false;
            }
            if (refuse_ && listen_ >= 0) {
                ::close(listen_);
                listen_ = -1;
            } else if (!refuse_ && listen_ < 0) {
                open_listener();
            }
            pollfd p[2] = {{listen_, POLLIN, 0}, {client, POLLIN, 0}};
            if (::poll(p, 2, 20) <= 0) continue;
            if (listen_ >= 0 && (p[0].revents & POLLIN)) {
                const int c = ::accept(listen_, nullptr, nullptr);
                if (client >= 0) {
                    ::close(c);
                } else {
                    client = c;
                    ++connections_;
                }
            }
            if (client >= 0 && (p[1].revents & (POLLIN | POLLHUP))) {
                char buffer[4096];
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    ::close(client);
                    client = -1;
                    continue;
                }
                pending.append(buffer, static_cast<std::size_t>(n));
                for (std::size_t at; (at = pending.find("\r\n")) != std::string::npos;) {
                    std::lock_guard lock(mutex_);
                    lines_.push_back(pending.substr(0, at));
                    pending.erase(0, at + 2);
                }
            }
        }
        if (client >= 0) ::close(client);
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> drop_{false};
    std::atomic<bool> refuse_{false};
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::thread thread_;
};

}  // namespace fake

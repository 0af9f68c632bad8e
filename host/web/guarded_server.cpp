/*
 * Puts a gate in front of httplib's request handling. httplib's accept loop passes each socket to
 * process_and_close_socket, which counts it against total and per-client limits and queues it for
 * the gate thread, or answers 503. The gate thread polls the waiting connections and reads them
 * with take_bytes. check_request checks the bytes until a whole request (head plus Content-Length
 * or chunked body) is buffered, refusing malformed or oversize ones. Whole requests go to ready_,
 * where a worker serves them through process_request, then hands the connection back for its next
 * request or closes it. mutex_ guards the queues and counters, and an eventfd wakes the gate's
 * poll.
 */
#include "host/web/guarded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>

#include "host/base/text.h"

namespace host::web {

using Clock = std::chrono::steady_clock;

namespace {

// Most bytes taken from a socket per recv (64 KiB).
constexpr std::size_t READ_CHUNK = 1 << 16;
constexpr std::size_t MAX_CHUNK_LINE = 1024;  // a chunk's size line, extensions included
// Refused connections beyond this count are closed at once instead of read out.
constexpr std::size_t MAX_DRAINING = 64;      // refused connections read out before closing
constexpr std::chrono::milliseconds DRAIN_TIME{1000};

// Only these methods get a body from Content-Length or Transfer-Encoding; for others the request
// ends at its head.
bool expects_body(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "PRI" || method == "DELETE";
}

// An unknown address family gives an empty string.
std::string address_of(const sockaddr_storage& a) {
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
    else if (a.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, text, sizeof text);
    return text;
}

int port_of(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    return 0;
}

const char* reason(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        default:
            return "Error";
    }
}

// A whole reply written by the gate without waiting: the socket takes it or
// the client gets less.
void send_now(int fd, int status, const std::string& message) {
    // The replace handler keeps a message with invalid UTF-8 from throwing; MSG_NOSIGNAL avoids
    // SIGPIPE on a closed peer, and a partial send is not retried.
    const std::string body = nlohmann::json{{"ok", false}, {"error", message}}.dump(
                                 -1, ' ', false, nlohmann::json::error_handler_t::replace) +
                             "\n";
    const std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
                              "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
    (void)::send(fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

// A request as httplib reads it, served from the bytes the gate gathered;
// replies go straight to the socket, each write within the write timeout.
class RequestStream final : public httplib::Stream {
public:
    // Reads come only from request_[0, length_); bytes past length_ belong to the next request.
    // request_ is a reference, so the connection's buffer must outlive the stream.
    RequestStream(int fd, const std::string& request, std::size_t length, std::chrono::seconds write_timeout)
        : fd_(fd), request_(request), length_(length), write_timeout_(write_timeout) {}

    bool is_readable() const override { return at_ < length_; }
    // After POLLOUT within the timeout, a one-byte peek tells a closed peer (0) from an open one
    // (data waiting, or EAGAIN when none).
    bool is_writable() const override {
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(write_timeout_).count())) <= 0) return false;
        if ((p.revents & (POLLERR | POLLHUP)) != 0) return false;
        char byte = 0;
        const ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }
    // Returns 0 once the request is used up.
    ssize_t read(char* ptr, size_t size) override {
        const std::size_t n = std::min(size, length_ - at_);
        std::memcpy(ptr, request_.data() + at_, n);
        at_ += n;
        return static_cast<ssize_t>(n);
    }
    // One deadline covers the whole buffer, not each send; partial sends loop, and EAGAIN or EINTR
    // retry until it passes.
    ssize_t write(const char* ptr, size_t size) override {
        const auto deadline = Clock::now() + write_timeout_;
        std::size_t sent = 0;
        while (sent < size) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // A timeout gives -1 even when part of the buffer has gone out.
            if (left.count() <= 0) return -1;
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return -1;
            const ssize_t n = ::send(fd_, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
                return -1;
            }
            sent += static_cast<std::size_t>(n);
        }
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
            ip = address_of(a);
            port = port_of(a);
        }
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
            ip = address_of(a);
            port = port_of(a);
        }
    }
    socket_t socket() const override { return fd_; }

private:
    int fd_;
    const std::string& request_;
    std::size_t length_;
    std::size_t at_ = 0;
    std::chrono::seconds write_timeout_;
};

}  // namespace

// One client connection, owned by the gate while it waits for a request and
// by a worker while its request is served.
struct GuardedServer::Connection {
    int fd = -1;
    std::string client;  // its address
    std::string buffer;  // bytes received and not yet served
    Clock::time_point deadline;
    bool started = false;   // part of a request has arrived
    bool draining = false;  // refused: the reply is sent, what comes is read and dropped
    // Requests served on this connection, checked against keep_alive_requests.
    std::size_t served = 0;
    // Where the check of the request stands.
    std::size_t scanned = 0;   // bytes of the head looked at
    std::size_t lines = 0;     // lines of the head seen
    // Offset just past the blank line ending the head.
    std::size_t head_end = 0;  // 0 while the head is incomplete
    enum class Body { none, length, chunked } body = Body::none;
    std::size_t body_length = 0;  // Body::length
    std::size_t chunk_at = 0;     // Body::chunked: the next size line
    std::size_t decoded = 0;      // Body::chunked: data bytes so far
    // Offset just past the whole request; 0 while it is incomplete.
    std::size_t request_end = 0;  // set once the request is whole

    // Keeps bytes that came after the served request (a pipelined next one) and sets started when
    // there are some, so the gate checks them without waiting for input.
    void next_request() {
        buffer.erase(0, request_end);
        scanned = lines = head_end = body_length = chunk_at = decoded = request_end = 0;
        body = Body::none;
        started = !buffer.empty();
    }
};

// httplib's accept loop hands each connection to this queue, which passes it
// on to the gate at once (on the accept thread).
class GuardedServer::Queue final : public httplib::TaskQueue {
public:
    // enqueue runs the task at once on the calling thread, so the accept thread does the counting
    // and queuing itself.
    explicit Queue(GuardedServer& server) : server_(server) {}
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override { server_.stop_threads(); }

private:
    GuardedServer& server_;
};

// These httplib settings come from the same limits the gate enforces.
GuardedServer::GuardedServer(ConnectionLimits limits) : limits_(limits) {
    set_payload_max_length(limits_.max_body);
    set_write_timeout(limits_.write_timeout.count(), 0);
    // Truncates to whole seconds: 1500 ms becomes 1 s.
    set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits_.keep_alive).count());
    set_keep_alive_max_count(limits_.keep_alive_requests);
    // The factory starts the gate and workers before returning the queue, so they run before any
    // connection is enqueued.
    new_task_queue = [this]() -> httplib::TaskQueue* {
        // httplib listens with a backlog of 5; a burst of connections would
        // be refused by the kernel before the gate could see them.
        if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, limits_.backlog);
        start();
        return new Queue(*this);
    };
}

GuardedServer::~GuardedServer() { stop_threads(); }

std::size_t GuardedServer::connections() const {
    std::lock_guard lock(mutex_);
    return open_;
}

void GuardedServer::start() {
    std::lock_guard lock(mutex_);
    stopping_ = false;
    // The eventfd is made once and kept; non-blocking so the gate's read of it never waits.
    if (wake_fd_ < 0) wake_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    gate_thread_ = std::thread([this] { gate(); });
    for (std::size_t i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { work(); });
}

// Sets stopping_, wakes the gate through the eventfd and the workers through the condition
// variable, and joins them. It then closes connections still queued; the gate closes its own list
// as it exits. A second call finds no joinable threads and no eventfd.
void GuardedServer::stop_threads() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (wake_fd_ >= 0) {
        const std::uint64_t one = 1;
        (void)::write(wake_fd_, &one, sizeof one);
    }
    work_cv_.notify_all();
    if (gate_thread_.joinable()) gate_thread_.join();
    for (auto& w : workers_)
        if (w.joinable()) w.join();
    workers_.clear();
    std::vector<std::unique_ptr<Connection>> left;
    {
        std::lock_guard lock(mutex_);
        for (auto& c : to_gate_) left.push_back(std::move(c));
        for (auto& c : ready_) left.push_back(std::move(c));
        to_gate_.clear();
        ready_.clear();
    }
    for (auto& c : left) close_connection(std::move(c));
    if (wake_fd_ >= 0) {
        ::close(wake_fd_);
        wake_fd_ = -1;
    }
}

// Takes ownership of sock and always returns true. per_client_[client] creates a zero entry, which
// the refusal path removes. A refused socket gets 503 and a write shutdown; it is closed at once
// when stopping or 64 are already draining. Otherwise it is drained by the gate and counted only
// in draining_.
bool GuardedServer::process_and_close_socket(socket_t sock) {
    auto c = std::make_unique<Connection>();
    c->fd = sock;
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    if (::getpeername(sock, reinterpret_cast<sockaddr*>(&peer), &len) == 0) c->client = address_of(peer);
    c->deadline = Clock::now() + limits_.request_deadline;
    std::unique_lock lock(mutex_);
    std::size_t& from_client = per_client_[c->client];
    std::string refusal;
    if (stopping_) {
        refusal = "the server is stopping";
    } else if (open_ >= limits_.total) {
        refusal = "too many connections open (" + std::to_string(limits_.total) + "): try again shortly";
    } else if (from_client >= limits_.per_client) {
        refusal = "too many connections open from " + c->client + " (" + std::to_string(limits_.per_client) +
                  "): try again shortly";
    }
    if (!refusal.empty()) {
        if (from_client == 0) per_client_.erase(c->client);
        send_now(sock, 503, refusal);
        ::shutdown(sock, SHUT_WR);
        // When stopping, the gate may already be gone, so nothing is queued for it.
        if (stopping_ || draining_ >= MAX_DRAINING) {
            lock.unlock();
            ::close(sock);
            return true;
        }
        // Read what the client sends before closing, so the reply reaches
        // it rather than a reset.
        ++draining_;
        c->draining = true;
        c->deadline = Clock::now() + DRAIN_TIME;
        c->client.clear();
    } else {
        ++from_client;
        ++open_;
    }
    to_gate_.push_back(std::move(c));
    lock.unlock();
    // The gate is woken after the lock is released, so its poll returns and it picks up to_gate_.
    const std::uint64_t one = 1;
    (void)::write(wake_fd_, &one, sizeof one);
    return true;
}

void GuardedServer::hand_to_gate(std::unique_ptr<Connection> c) {
    {
        std::lock_guard lock(mutex_);
        to_gate_.push_back(std::move(c));
    }
    const std::uint64_t one = 1;
    (void)::write(wake_fd_, &one, sizeof one);
}

// Undoes the counting: a draining connection only lowers draining_, any other lowers open_ and its
// client's count, erasing the entry at zero.
void GuardedServer::close_connection(std::unique_ptr<Connection> c) {
    ::shutdown(c->fd, SHUT_RDWR);
    ::close(c->fd);
    std::lock_guard lock(mutex_);
    if (c->draining) {
        --draining_;
        return;
    }
    --open_;
    const auto it = per_client_.find(c->client);
    if (it != per_client_.end() && --it->second == 0) per_client_.erase(it);
}

// The connection stays in the gate's list, is read and dropped until the peer closes or DRAIN_TIME
// passes, and then close_connection lowers draining_.
void GuardedServer::refuse(Connection& c, int status, const std::string& message) {
    send_now(c.fd, status, message);
    ::shutdown(c.fd, SHUT_WR);
    std::lock_guard lock(mutex_);
    // It no longer counts as open, but as one being read out.
    --open_;
    const auto it = per_client_.find(c.client);
    if (it != per_client_.end() && --it->second == 0) per_client_.erase(it);
    ++draining_;
    c.draining = true;
    c.deadline = Clock::now() + DRAIN_TIME;
}

// Returns false when the peer has closed or recv failed hard; true means keep the connection.
bool GuardedServer::take_bytes(Connection& c) {
    char scratch[4096];
    if (c.draining) {
        const ssize_t n = ::recv(c.fd, scratch, sizeof scratch, MSG_DONTWAIT);
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
    }
    // Bound on the buffer: with max_head 8192 and max_body 1000 it holds at most 8192 + 2000 +
    // 1024 = 11216 bytes, room for chunk framing beyond the decoded body.
    const std::size_t room = limits_.max_head + 2 * limits_.max_body + MAX_CHUNK_LINE - c.buffer.size();
    const std::size_t want = std::min(READ_CHUNK, room);
    if (want == 0) return true;  // the check refuses it
    const std::size_t had = c.buffer.size();
    c.buffer.resize(had + want);
    const ssize_t n = ::recv(c.fd, c.buffer.data() + had, want, MSG_DONTWAIT);
    // Shrinks back to what arrived, or to the old size when nothing did.
    c.buffer.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n == 0) return false;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    // The first byte switches the deadline from the idle wait to the time allowed for a whole
    // request.
    if (!c.started) {
        c.started = true;
        c.deadline = Clock::now() + limits_.request_deadline;
    }
    return true;
}

// Works incrementally: scanned, lines, chunk_at and decoded keep progress, so each call looks only
// at new bytes. Returns true only when the request is whole and moved into ready_, leaving cp
// empty. Returns false when bytes are missing or the request was refused.
bool GuardedServer::check_request(std::unique_ptr<Connection>& cp) {
    Connection& c = *cp;
    const std::string& b = c.buffer;
    const std::string head_limit = "request header fields beyond the limit of " + std::to_string(limits_.max_fields) +
                                   " fields or " + std::to_string(limits_.max_head) + " bytes";
    const std::string body_limit = "request body larger than " + std::to_string(limits_.max_body) + " bytes";
    if (c.head_end == 0) {
        // The head ends with an empty line.
        std::size_t line_start = c.scanned;
        while (line_start > 0 && b[line_start - 1] != '\n') --line_start;
        for (std::size_t i = c.scanned; i < b.size() && c.head_end == 0; ++i) {
            if (b[i] != '\n') continue;
            // A line is empty when it is just "\n" or "\r\n"; the lines > 0 test keeps a blank
            // first line from ending the head.
            const bool empty = i == line_start || (i == line_start + 1 && b[line_start] == '\r');
            if (empty && c.lines > 0) c.head_end = i + 1;
            ++c.lines;
            line_start = i + 1;
        }
        c.scanned = c.head_end != 0 ? c.head_end : b.size();
        const std::size_t head_bytes = c.head_end != 0 ? c.head_end : b.size();
        // Fields are lines minus the request line and, once whole, the blank line: "GET /
        // HTTP/1.1\r\nHost: a\r\n\r\n" has 3 lines, so 1 field.
        const std::size_t fields = c.lines - std::min<std::size_t>(c.lines, c.head_end != 0 ? 2 : 1);
        // Checked before the head is whole, so an overlong head is refused as soon as it passes a
        // limit.
        if (head_bytes > limits_.max_head || fields > limits_.max_fields) {
            refuse(c, 431, head_limit);
            return false;
        }
        if (c.head_end == 0) return false;

        std::string method = b.substr(0, b.find_first_of(" \r\n"));
        std::optional<std::size_t> length;
        bool chunked = false;
        // Starts after the request line, so only header lines are parsed.
        std::size_t at = b.find('\n') + 1;
        while (at < c.head_end) {
            const std::size_t end = b.find('\n', at);
            const std::string line = b.substr(at, end - at);
            at = end + 1;
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            const std::string name = host::ascii_lower(host::trim_blanks(line.substr(0, colon)));
            const std::string value = host::trim_blanks(line.substr(colon + 1));
            if (name == "content-length") {
                std::size_t n = 0;
                // At most 12 digits keeps stoull from overflowing; a repeated Content-Length must
                // agree with the first.
                const bool digits =
                    !value.empty() && value.size() <= 12 &&
                    std::all_of(value.begin(), value.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
                if (digits) n = std::stoull(value);
                if (!digits || (length && *length != n)) {
                    refuse(c, 400, "bad Content-Length");
                    return false;
                }
                length = n;
            } else if (name == "transfer-encoding") {
                // Only the single value "chunked", in any case, is accepted; a list such as "gzip,
                // chunked" is refused.
                if (host::ascii_lower(value) != "chunked") {
                    refuse(c, 400, "a request body is sent whole or chunked, not " + value.substr(0, 64));
                    return false;
                }
                chunked = true;
            }
        }
        if (expects_body(method)) {
            // Chunked takes precedence over a Content-Length given beside it.
            if (chunked) {
                c.body = Connection::Body::chunked;
                c.chunk_at = c.head_end;
            } else if (length) {
                if (*length > limits_.max_body) {
                    refuse(c, 413, body_limit);
                    return false;
                }
                c.body = Connection::Body::length;
                c.body_length = *length;
            }
        }
    }

    switch (c.body) {
        case Connection::Body::none:
            c.request_end = c.head_end;
            break;
        case Connection::Body::length:
            if (b.size() < c.head_end + c.body_length) return false;
            c.request_end = c.head_end + c.body_length;
            break;
        case Connection::Body::chunked:
            // size in hex [;extension] CRLF, data CRLF, ..., 0 CRLF CRLF
            while (c.request_end == 0) {
                const std::size_t eol = b.find('\n', c.chunk_at);
                if (eol == std::string::npos) {
                    if (b.size() - c.chunk_at > MAX_CHUNK_LINE) {
                        refuse(c, 400, "bad chunk size line");
                        return false;
                    }
                    break;
                }
                std::size_t size = 0;
                std::size_t digits = 0;
                // Hex digits run up to the first non-hex character, such as ';' or CR: "1a;x\r\n"
                // gives 26. A ninth digit stops the loop and is refused below.
                for (std::size_t i = c.chunk_at; i < eol && std::isxdigit(static_cast<unsigned char>(b[i])); ++i) {
                    const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(b[i])));
                    size = size * 16 + static_cast<std::size_t>(d <= '9' ? d - '0' : d - 'a' + 10);
                    if (++digits > 8) break;
                }
                if (digits == 0 || digits > 8 || eol - c.chunk_at > MAX_CHUNK_LINE) {
                    refuse(c, 400, "bad chunk size line");
                    return false;
                }
                // decoded is the running total of chunk data, so the limit applies to the whole
                // body, not each chunk.
                if (c.decoded + size > limits_.max_body) {
                    refuse(c, 413, body_limit);
                    return false;
                }
                const std::size_t data = eol + 1;
                // Waits until the chunk's data and its closing CRLF are buffered.
                if (b.size() < data + size + 2) {
                    // The raw body is bounded to twice max_body, so many tiny chunks cannot hold
                    // the connection open under the decoded limit.
                    if (b.size() - c.head_end > 2 * limits_.max_body) {
                        refuse(c, 413, body_limit);
                        return false;
                    }
                    break;
                }
                // Right after the zero-size chunk must come CRLF, so any trailer field is refused.
                if (b.compare(data + size, 2, "\r\n") != 0) {
                    refuse(c, 400, size == 0 ? "chunked body with trailers" : "chunk not ended by CRLF");
                    return false;
                }
                c.decoded += size;
                c.chunk_at = data + size + 2;
                if (size == 0) c.request_end = c.chunk_at;
            }
            if (c.request_end == 0) {
                if (b.size() - c.head_end > 2 * limits_.max_body) {
                    refuse(c, 413, body_limit);
                    return false;
                }
                return false;
            }
            break;
    }
    // Whole: to a worker.
    {
        std::lock_guard lock(mutex_);
        // The request stays in the connection's buffer, where the worker reads it through
        // request_end.
        ready_.push_back(std::move(cp));
    }
    work_cv_.notify_one();
    return true;
}

// Each turn takes newly queued connections and polls all of them with a timeout no later than the
// earliest deadline (at most 1 s). It reads and checks those with input, then closes those past
// their deadline.
void GuardedServer::gate() {
    std::vector<std::unique_ptr<Connection>> waiting;
    std::vector<pollfd> fds;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            for (auto& c : to_gate_) waiting.push_back(std::move(c));
            to_gate_.clear();
        }
        // A connection back from a worker may hold its next request already.
        for (auto& c : waiting)
            if (c && !c->draining && c->started && c->scanned == 0 && check_request(c)) c.reset();
        std::erase(waiting, nullptr);

        auto now = Clock::now();
        auto next = now + std::chrono::seconds(1);
        fds.assign(1, pollfd{wake_fd_, POLLIN, 0});
        for (const auto& c : waiting) {
            fds.push_back(pollfd{c->fd, POLLIN, 0});
            next = std::min(next, c->deadline);
        }
        // One extra millisecond keeps poll from waking just before a deadline; a passed deadline
        // gives 0.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
        // A poll failure other than EINTR ends the gate.
        if (::poll(fds.data(), fds.size(), static_cast<int>(std::max<long>(wait, 0))) < 0 && errno != EINTR) break;
        // Reading resets the eventfd counter, so it does not stay readable and spin the loop.
        if ((fds[0].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            (void)::read(wake_fd_, &count, sizeof count);
        }
        now = Clock::now();
        // fds[i + 1] pairs with waiting[i] because handled connections are left as null here and
        // erased only after the loop.
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            auto& c = waiting[i];
            if ((fds[i + 1].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
                if (!take_bytes(*c)) {
                    close_connection(std::move(c));
                    continue;
                }
                if (!c->draining && check_request(c)) {
                    c.reset();
                    continue;
                }
            }
            // 408 is sent only when part of a request arrived; idle keep-alive and draining
            // connections close silently.
            if (now >= c->deadline) {
                if (!c->draining && c->started)
                    send_now(c->fd, 408,
                             "request not received whole within " + std::to_string(limits_.request_deadline.count()) +
                                 " ms");
                close_connection(std::move(c));
            }
        }
        std::erase(waiting, nullptr);
    }
    for (auto& c : waiting) close_connection(std::move(c));
}

// A worker serves one request at a time and exits on stopping_ even with requests waiting;
// stop_threads closes those.
void GuardedServer::work() {
    for (;;) {
        std::unique_ptr<Connection> c;
        {
            std::unique_lock lock(mutex_);
            work_cv_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
            if (stopping_) return;
            c = std::move(ready_.front());
            ready_.pop_front();
        }
        RequestStream stream(c->fd, c->buffer, c->request_end, limits_.write_timeout);
        ++c->served;
        // last marks the final request this connection may serve, after which it is closed rather
        // than returned.
        const bool last = c->served >= limits_.keep_alive_requests;
        bool closed = false;
        const bool ok = process_request(stream, last, closed, nullptr);
        if (!ok || closed || last || !is_running()) {
            close_connection(std::move(c));
            continue;
        }
        c->next_request();
        // The next deadline is request_deadline when bytes of the next request are already
        // buffered, else the idle keep_alive time.
        c->deadline = Clock::now() + (c->started ? limits_.request_deadline : limits_.keep_alive);
        hand_to_gate(std::move(c));
    }
}

}  // namespace host::web

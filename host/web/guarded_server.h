// The live panel's HTTP server: cpp-httplib's request handling behind a gate
// that no client can hold.
//
// Debian's cpp-httplib (0.11) gives a thread of its pool to each connection
// from the moment it is accepted, reads request heads of any size and chunked
// bodies of any length, has no deadline for a whole request and listens with
// a backlog of 5. So connections do not go to its pool: one gate thread waits
// (poll) for every connection's request, head and body, and a worker thread
// takes a request only once it has arrived whole, within its limits and its
// deadline. Idle and slow connections cost the gate a file descriptor and
// their bytes; they hold no thread. Beyond a cap on connections per client
// address or in total, a connection gets a 503 at once.
//
// What httplib offers is used as it is: timeouts for writes and keep-alive,
// the body limit, routing, handlers and replies.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host::web {

struct ConnectionLimits {
    std::size_t max_head = 16384;    // request line and header fields, bytes (431 beyond)
    std::size_t max_fields = 64;     // header fields of a request (431 beyond)
    std::size_t max_body = 1 << 20;  // a body, chunked or not (413 beyond)
    // From a request's first byte to its last (408 and closed beyond it).
    std::chrono::milliseconds request_deadline{10000};
    std::chrono::milliseconds keep_alive{5000};  // an idle connection between requests
    std::size_t keep_alive_requests = 100;       // requests on one connection
    std::size_t per_client = 128;                // connections open from one address (503 beyond)
    std::size_t total = 512;                     // connections open in all (503 beyond)
    int backlog = 511;                           // connections the kernel queues before accept
    std::size_t workers = 64;                    // requests served at once (event streams included)
    std::chrono::seconds write_timeout{5};       // a write the client does not take
};

class GuardedServer : public httplib::Server {
public:
    explicit GuardedServer(ConnectionLimits limits = {});
    ~GuardedServer() override;
    GuardedServer(const GuardedServer&) = delete;
    GuardedServer& operator=(const GuardedServer&) = delete;

    [[nodiscard]] const ConnectionLimits& limits() const { return limits_; }
    // Connections open now (waiting for a request or served).
    [[nodiscard]] std::size_t connections() const;

    struct Connection;

protected:
    bool process_and_close_socket(socket_t sock) override;

private:
    class Queue;
    void start();
    void stop_threads();
    void gate();
    void work();
    void hand_to_gate(std::unique_ptr<Connection> c);
    void close_connection(std::unique_ptr<Connection> c);
    // Reads what arrived; true while the connection stays with the gate.
    bool take_bytes(Connection& c);
    // Checks the request the buffer holds so far: true when the connection
    // left the gate (handed to a worker, refused or closed).
    bool check_request(std::unique_ptr<Connection>& c);
    void refuse(Connection& c, int status, const std::string& message);

    ConnectionLimits limits_;
    mutable std::mutex mutex_;
    std::condition_variable work_cv_;
    std::map<std::string, std::size_t> per_client_;
    std::size_t open_ = 0;
    std::size_t draining_ = 0;
    std::vector<std::unique_ptr<Connection>> to_gate_;  // handed over, under mutex_
    std::deque<std::unique_ptr<Connection>> ready_;     // whole requests for the workers, under mutex_
    bool stopping_ = false;
    int wake_fd_ = -1;
    std::thread gate_thread_;
    std::vector<std::thread> workers_;
};

}  // namespace host::web

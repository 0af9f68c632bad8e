// The live server's request handling: any bytes, read as one or more HTTP
// requests on one connection, go through the server library's request parsing
// and the live panel's routes (pages, sounds, the API: presses and scenario
// lines against the simulation) without a socket. Every response must be a
// status line; the simulation is shared across inputs, as in a long session.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "host/panel/panel_file.h"
#include "host/panel/panel_file.h"
#include "host/web/routes.h"

namespace {

// One connection: reads the input, keeps what the server writes up to a
// bound (an event stream would go on for ever), then reports it closed.
class MemoryStream final : public httplib::Stream {
public:
    explicit MemoryStream(std::string_view input) : input_(input) {}
    bool is_readable() const override { return read_ < input_.size(); }
    bool is_writable() const override { return written_.size() < MAX_WRITTEN; }
    ssize_t read(char* ptr, std::size_t size) override {
        const std::size_t n = std::min(size, input_.size() - read_);
        std::copy_n(input_.data() + read_, n, ptr);
        read_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, std::size_t size) override {
        if (written_.size() >= MAX_WRITTEN) return -1;
        written_.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 50000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 8080;
    }
    socket_t socket() const override { return INVALID_SOCKET; }
    [[nodiscard]] std::size_t consumed() const { return read_; }
    [[nodiscard]] const std::string& written() const { return written_; }

private:
    static constexpr std::size_t MAX_WRITTEN = 1 << 20;
    std::string_view input_;
    std::size_t read_ = 0;
    std::string written_;
};

class FuzzServer final : public httplib::Server {
public:
    // Handles the requests of one connection until the input ends or the
    // server closes it.
    void connection(MemoryStream& stream) {
        for (int requests = 0; requests < 16 && stream.is_readable(); ++requests) {
            bool closed = false;
            const std::size_t before = stream.consumed();
            if (!process_request(stream, false, closed, nullptr) || closed || stream.consumed() == before) break;
        }
    }
};

struct Site {
    std::unique_ptr<host::ScenarioRunner> runner;
    std::unique_ptr<host::web::LivePanel> live;
    FuzzServer server;

    Site() {
        host::Host& h = fuzzing::panel_host();
        runner = std::make_unique<host::ScenarioRunner>(h, host::CommandLimits{8, 32, 32});
        host::Panel panel = host::load_panel(VORTANE_PANEL_DIR "/default.ini");
        live = std::make_unique<host::web::LivePanel>(h, *runner, panel);
        std::vector<int> windows;
        for (const auto& w : panel.windows) windows.push_back(w.number);
        // An idle event stream ends at once instead of waiting for news.
        host::web::add_routes(server, host::web::Site{*live, VORTANE_PANEL_DIR, windows, std::chrono::milliseconds(0)});
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Site site;
    MemoryStream stream(std::string_view(reinterpret_cast<const char*>(data), size));
    site.server.connection(stream);
    if (!stream.written().empty() && stream.written().rfind("HTTP/1.1 ", 0) != 0) __builtin_trap();
    site.live->script("{\"cmd\":\"log\"}\n");  // the kept operations do not pile up across inputs
    return 0;
}

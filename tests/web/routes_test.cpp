// The live server's routes on a loopback port, and what a client's scenario
// lines may name of the server's files.
#include "host/web/routes.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "host/model/flight.h"
#include "host/panel/panel_file.h"
#include "host/render/render.h"
#include "host/web/guarded_server.h"
#include "host/protocol/render_command.h"

namespace {

using host::web::BadRequest;
using host::web::confine_files;

TEST(ConfineFiles, FlightsAndRecordingsStayInTheFlightsFolder) {
    const std::filesystem::path flights = std::filesystem::temp_directory_path() / "confine_test_flights";
    std::filesystem::create_directories(flights);
    std::ofstream(flights / "taken.csv") << "t,0x3d\n0,1\n";
    const std::string dir = flights.string();
    const struct {
        std::string line;
        std::string confined;  // empty: refused
    } cases[] = {
        {R"({"cmd":"flight","path":"demo.csv"})", R"({"cmd":"flight","path":")" + dir + R"(/demo.csv"})"},
        {R"({"cmd":"flight","path":")" + dir + R"(/demo.csv"})",
         R"({"cmd":"flight","path":")" + dir + R"(/demo.csv"})"},
        {R"({"cmd":"record","path":"new-1.csv"})", R"({"cmd":"record","path":")" + dir + R"(/new-1.csv"})"},
        {R"({"cmd":"record","path":"taken.csv"})", ""},  // never replaces a file
        {R"({"cmd":"record","path":"/tmp/x.csv"})", ""},
        {R"({"cmd":"flight","path":"../default.ini"})", ""},
        {R"({"cmd":"flight","path":"/dev/zero"})", ""},
        {R"({"cmd":"flight","path":".hidden.csv"})", ""},
        {R"({"cmd":"record","path":"run.sh"})", ""},
        {R"({"cmd":"model","on":true,"preset":"/etc/passwd.json"})", ""},
        {R"({"cmd":"model","on":true,"preset":"../states/cruise"})", ""},
        // what names no file comes back as it is
        {R"({"cmd":"model","on":true,"preset":"cruise"})", R"({"cmd":"model","on":true,"preset":"cruise"})"},
        {R"({"cmd":"flight","stop":true})", R"({"cmd":"flight","stop":true})"},
        {R"({"cmd":"record","stop":true})", R"({"cmd":"record","stop":true})"},
        {R"({"cmd":"frame","n":3})", R"({"cmd":"frame","n":3})"},
        {R"({"cmd":"load","gauges":["pfd"]})", ""},  // loads code into the server
        {"not json", "not json"},
    };
    for (const auto& c : cases) {
        if (c.confined.empty()) {
            EXPECT_THROW(confine_files(c.line, flights), BadRequest) << c.line;
        } else {
            const auto got = nlohmann::json::parse(confine_files(c.line, flights), nullptr, false);
            const auto want = nlohmann::json::parse(c.confined, nullptr, false);
            EXPECT_EQ(got.is_discarded() ? confine_files(c.line, flights) : got.dump(),
                      want.is_discarded() ? c.confined : want.dump())
                << c.line;
        }
    }
    std::filesystem::remove_all(flights);
}

// The default panel served on a free loopback port.
class Routes : public testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<host::Host>(VORTANE_MODULE_DIR);
        panel_ = host::load_panel(VORTANE_PANEL_DIR "/default.ini");
        host::load_panel_gauges(*host_, panel_);
        runner_ = std::make_unique<host::ScenarioRunner>(*host_);
        host::add_render_command(*runner_);  // offered to scripts; over HTTP the flags refuse it
        live_ = std::make_unique<host::web::LivePanel>(*host_, *runner_, panel_);
        std::vector<int> windows;
        for (const auto& w : panel_.windows) windows.push_back(w.number);
        server_ = std::make_unique<host::web::GuardedServer>(limits_);
        host::web::add_routes(*server_, host::web::Site{*live_, VORTANE_PANEL_DIR, windows, std::chrono::milliseconds(100)});
        port_ = server_->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        server_->stop();
        if (thread_.joinable()) thread_.join();
        live_->stop();
    }
    httplib::Client client() { return httplib::Client("127.0.0.1", port_); }
    // Scenario lines against the live panel; the replies, one a line.
    std::vector<nlohmann::json> script(const std::string& lines) {
        std::vector<nlohmann::json> replies;
        const auto res = client().Post("/api/script", lines, "application/json");
        if (!res) return replies;
        std::istringstream in(res->body);
        for (std::string line; std::getline(in, line);) replies.push_back(nlohmann::json::parse(line));
        return replies;
    }
    nlohmann::json post_pointer(const nlohmann::json& event) {
        const auto res = client().Post("/api/pointer", event.dump(), "application/json");
        return res ? nlohmann::json::parse(res->body) : nlohmann::json();
    }
    std::uint64_t frames() { return nlohmann::json::parse(client().Get("/api/status")->body)["frames"].get<std::uint64_t>(); }
    nlohmann::json view_of(const std::string& gauge) {
        const auto layout = nlohmann::json::parse(client().Get("/api/layout")->body);
        for (const auto& v : layout["views"])
            if (v["gauge"] == gauge) return v;
        return {};
    }

    std::unique_ptr<host::Host> host_;
    host::Panel panel_;
    std::unique_ptr<host::ScenarioRunner> runner_;
    std::unique_ptr<host::web::LivePanel> live_;
    host::web::ConnectionLimits limits_;
    std::unique_ptr<host::web::GuardedServer> server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(Routes, RequestsGetTheirPageOrAFourHundredNamingTheProblem) {
    auto c = client();
    const struct {
        const char* method;
        const char* path;
        const char* body;
        int status;
        const char* says;  // part of the body
    } cases[] = {
        {"GET", "/", "", 200, "<"},
        {"GET", "/window/1", "", 200, "<"},
        {"GET", "/window/77", "", 404, "the panel has no window 77"},
        {"GET", "/nothing/here", "", 404, "no such page: \\\"/nothing/here\\\""},
        // a path that is not UTF-8 once ended the server in its error reply
        {"GET", "/\xff\xfe", "", 404, "no such page: \\\"/\xef\xbf\xbd\xef\xbf\xbd\\\""},
        {"GET", "/sound/CLICK.WAV", "", 200, "RIFF"},
        {"GET", "/sound/BANG.WAV", "", 404, "no sound cue BANG.WAV"},
        {"GET", "/api/script", "", 405, "/api/script takes POST"},
        {"GET", "/api/events?window=77", "", 404, "the panel has no window 77 with gauges"},
        {"GET", "/api/events?window=x", "", 400, "window \\\"x\\\" is not a window number"},
        {"POST", "/api/pointer", "{", 400, "pointer event is not JSON"},
        {"POST", "/api/pointer", R"({"type":"down","view":9999,"x":1,"y":1})", 400, "view"},
        {"POST", "/api/script", "{\"cmd\":\"get\",\"tokens\":[\"0x3d\"]}\n", 200, "\"ok\":true"},
        {"POST", "/api/script", "{\"cmd\":\"record\",\"path\":\"/tmp/routes_test.csv\"}\n", 200,
         "over HTTP a flight file is a plain name"},
        {"POST", "/api/script", "{\"cmd\":\"flight\",\"path\":\"/dev/zero\"}\n", 200,
         "over HTTP a flight file is a plain name"},
        // render would write a file anywhere on the server; pause is the live panel's own
        {"POST", "/api/script", "{\"cmd\":\"render\",\"gauge\":\"pfd\",\"path\":\"/tmp/routes_test.png\"}\n", 200,
         "{\"ok\":false,\"error\":\"unknown command \\\"render\\\"\"}"},
        {"POST", "/api/script", "{\"cmd\":\"pause\"}\n{\"cmd\":\"resume\"}\n", 200, "{\"ok\":true}\n{\"ok\":true}\n"},
    };
    for (const auto& k : cases) {
        const auto res = std::string(k.method) == "GET" ? c.Get(k.path) : c.Post(k.path, k.body, "application/json");
        ASSERT_TRUE(res) << k.path;
        EXPECT_EQ(res->status, k.status) << k.path << " " << k.body;
        EXPECT_NE(res->body.find(k.says), std::string::npos) << k.path << " " << k.body << " -> " << res->body;
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/routes_test.csv"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/routes_test.png"));
    // A request runs as one block: its frames are bounded.
    const auto frames =
        c.Post("/api/script",
               "{\"cmd\":\"frame\",\"n\":1000}\n{\"cmd\":\"frame\",\"n\":1000}\n{\"cmd\":\"frame\",\"n\":800}\n",
               "application/json");
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->body,
              "{\"ok\":true}\n"
              "{\"ok\":false,\"error\":\"1000 frames would run beyond the limit of 1800 a request (1000 run so far): "
              "send them in more requests\"}\n"
              "{\"ok\":true}\n");
    // The runner's own reading of the count decides: a count as a string is
    // spent as well.
    const auto hex = c.Post("/api/script", "{\"cmd\":\"frame\",\"n\":\"0x2710\"}\n{\"cmd\":\"frame\",\"n\":\"0x3\"}\n",
                            "application/json");
    ASSERT_TRUE(hex);
    EXPECT_EQ(hex->body,
              "{\"ok\":false,\"error\":\"10000 frames would run beyond the limit of 1800 a request (0 run so far): "
              "send them in more requests\"}\n"
              "{\"ok\":true}\n");
    // and the server still answers
    const auto res = c.Get("/api/status");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST_F(Routes, AWindowsStreamCarriesOnlyThatWindowsViews) {
    const auto layout = nlohmann::json::parse(client().Get("/api/layout")->body);
    // The first event of a stream carries an image of every view it takes.
    const auto first_event = [&](const std::string& path) {
        std::string text;
        auto c = client();
        c.Get(path, [&](const char* data, std::size_t size) {
            text.append(data, size);
            return text.find("\n\n") == std::string::npos;  // one whole event, then hang up
        });
        const auto start = text.find("data: ");
        return nlohmann::json::parse(text.substr(start + 6, text.find("\n\n") - start - 6));
    };
    std::set<int> all;
    const auto whole = first_event("/api/events");
    for (const auto& v : whole["views"]) all.insert(v[0].get<int>());
    EXPECT_EQ(all.size(), layout["views"].size());
    for (const auto& w : layout["windows"]) {
        const int number = w["number"].get<int>();
        std::set<int> want;
        for (const auto& v : layout["views"])
            if (v["window"].get<int>() == number) want.insert(v["id"].get<int>());
        std::set<int> got;
        const auto event = first_event("/api/events?window=" + std::to_string(number));
        for (const auto& v : event["views"]) got.insert(v[0].get<int>());
        EXPECT_EQ(got, want) << "window " << number;
    }
}

// Requests a page of another site could make, or that name another host,
// are refused before any route runs.
TEST_F(Routes, RequestsFromOtherSitesOrForOtherHostsAreRefused) {
    const std::string own = "127.0.0.1:" + std::to_string(port_);
    const std::string script = "{\"cmd\":\"pause\"}\n";
    const struct {
        const char* method;
        const char* path;
        httplib::Headers headers;
        const char* content_type;
        int status;
        const char* says;
    } cases[] = {
        {"POST",
         "/api/script",
         {},
         "text/plain",
         415,
         "a POST takes Content-Type: application/json, not \\\"text/plain\\\""},
        {"POST", "/api/pointer", {}, "application/x-www-form-urlencoded", 415, "application/json"},
        {"POST", "/api/script", {{"Origin", "http://evil.example"}}, "application/json", 403, "Origin"},
        {"POST", "/api/script", {{"Origin", "null"}}, "application/json", 403, "Origin"},
        {"POST", "/api/script", {{"Sec-Fetch-Site", "cross-site"}}, "application/json", 403, "Sec-Fetch-Site"},
        {"POST", "/api/script", {{"Sec-Fetch-Site", "same-site"}}, "application/json", 403, "Sec-Fetch-Site"},
        {"GET", "/api/status", {{"Sec-Fetch-Site", "cross-site"}}, "", 403, "Sec-Fetch-Site"},
        {"GET", "/api/status", {{"Host", "evil.example:" + std::to_string(port_)}}, "", 421, "evil.example"},
        {"GET", "/", {{"Host", "rebound.example"}}, "", 421, "--allow-host"},
        // the page's own requests and local tools
        {"POST",
         "/api/script",
         {{"Origin", "http://" + own}, {"Sec-Fetch-Site", "same-origin"}},
         "application/json; charset=utf-8",
         200,
         "\"ok\":true"},
        {"POST",
         "/api/script",
         {{"Host", "localhost:" + std::to_string(port_)}},
         "application/json",
         200,
         "\"ok\":true"},
        {"GET", "/api/status", {{"Sec-Fetch-Site", "none"}}, "", 200, "\"paused\""},
        {"GET", "/", {{"Sec-Fetch-Site", "cross-site"}}, "", 200, "<"},  // a link from elsewhere opens the page
    };
    for (const auto& k : cases) {
        auto c = client();
        c.set_default_headers(k.headers);
        const auto res = std::string(k.method) == "GET" ? c.Get(k.path) : c.Post(k.path, script, k.content_type);
        ASSERT_TRUE(res) << k.path;
        EXPECT_EQ(res->status, k.status) << k.path << " " << k.content_type;
        EXPECT_NE(res->body.find(k.says), std::string::npos) << k.path << " -> " << res->body;
    }
    EXPECT_EQ(host::web::host_name("[::1]:8080"), "[::1]");
    EXPECT_EQ(host::web::host_name("LocalHost"), "localhost");
}

// A raw connection from a loopback address of our choosing (127.0.0.2 and
// on count as other clients).
int connect_from(const char* source, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends `request` and reads the reply until the server closes or `wait` passes.
std::string exchange(int fd, const std::string& request, std::chrono::milliseconds wait) {
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    std::string reply;
    const auto end = std::chrono::steady_clock::now() + wait;
    char buf[4096];
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        reply.append(buf, static_cast<std::size_t>(n));
    }
    return reply;
}

// The same with a request deadline short enough to wait for.
class ShortDeadline : public Routes {
protected:
    void SetUp() override {
        limits_.request_deadline = std::chrono::milliseconds(1500);
        Routes::SetUp();
    }
};

TEST_F(ShortDeadline, RequestsBeyondTheHeaderAndBodyLimitsAreRefused) {
    const std::string host = "Host: 127.0.0.1\r\n";
    std::string many_fields = "GET /api/status HTTP/1.1\r\n" + host;
    for (int i = 0; i < 70; ++i) many_fields += "X-" + std::to_string(i) + ": 1\r\n";
    const std::string post = "POST /api/script HTTP/1.1\r\n" + host + "Content-Type: application/json\r\n";
    std::string big_chunks = post + "Transfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 20; ++i) big_chunks += "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    const struct {
        std::string request;
        const char* status;
        const char* says;
    } cases[] = {
        {many_fields + "\r\n", "431", "beyond the limit of 64 fields or 16384 bytes"},
        {"GET /api/status HTTP/1.1\r\n" + host + "X-Big: " + std::string(20000, 'x') + "\r\n\r\n", "431", "16384"},
        // the head never ends: refused once it is too long, not held
        {"GET /api/status HTTP/1.1\r\n" + host + "X-Big: " + std::string(200000, 'x'), "431", "16384"},
        {post + "Content-Length: 2000000\r\n\r\n", "413", "request body larger than 1048576 bytes"},
        {big_chunks, "413", "request body larger than 1048576 bytes"},
        {post + "Transfer-Encoding: gzip\r\n\r\n", "400", "not gzip"},
        {post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", "400", "bad chunk size line"},
        // within the limits, chunked or not
        {post + "Connection: close\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n{\"cmd\r\n" +
             "c\r\n\":\"resume\"}\n\r\n0\r\n\r\n",
         "200", "{\"ok\":true}"},
        {post + "Connection: close\r\nContent-Length: 18\r\n\r\n{\"cmd\":\"resume\"}\n\n", "200", "{\"ok\":true}"},
    };
    for (const auto& k : cases) {
        const int fd = connect_from("127.0.0.1", port_);
        ASSERT_GE(fd, 0);
        const std::string reply = exchange(fd, k.request, std::chrono::milliseconds(1000));
        ::close(fd);
        EXPECT_EQ(reply.substr(0, 12), std::string("HTTP/1.1 ") + k.status) << k.request.substr(0, 80) << "\n" << reply;
        EXPECT_NE(reply.find(k.says), std::string::npos) << reply;
    }
    // A request not whole within its deadline is answered 408 and closed.
    const int slow = connect_from("127.0.0.1", port_);
    const auto start = std::chrono::steady_clock::now();
    const std::string reply = exchange(slow, "GET /api/status HTTP/1.1\r\n", std::chrono::milliseconds(8000));
    ::close(slow);
    EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 408") << reply;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(6000));
}

// Connections that send nothing, or a header line now and then, hold no
// thread: the pages' streams, presses and the status go on being answered
// while the storm lasts (its connections would hold the server until their
// 10 s deadline; answers take milliseconds, the bound here only tells the
// two apart on a busy machine), and a client beyond its connection cap gets
// a 503 without waiting for anything.
TEST_F(Routes, ASlowConnectionStormLeavesTheServerAnswering) {
    std::vector<int> storm;
    for (int i = 0; i < 300; ++i) {
        const std::string source = "127.0.0." + std::to_string(2 + i % 3);
        const int fd = connect_from(source.c_str(), port_);
        ASSERT_GE(fd, 0) << i;
        if (i % 2 == 1) (void)::send(fd, "GET / HTTP/1.1\r\nX-a: b\r\n", 24, MSG_NOSIGNAL);
        storm.push_back(fd);
    }
    const auto timed = [](auto&& request) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = request();
        return std::make_pair(ok, std::chrono::steady_clock::now() - start);
    };
    for (int round = 0; round < 3; ++round) {
        for (int fd : storm) (void)::send(fd, "X-b: c\r\n", 8, MSG_NOSIGNAL | MSG_DONTWAIT);
        auto c = client();
        const auto [status_ok, status_time] = timed([&] {
            const auto res = c.Get("/api/status");
            return res && res->status == 200;
        });
        EXPECT_TRUE(status_ok);
        EXPECT_LT(status_time, limits_.request_deadline / 2);
        const auto [press_ok, press_time] = timed([&] {
            const auto res = c.Post("/api/pointer", R"({"type":"down","view":0,"x":-5,"y":-5})", "application/json");
            return res && res->status == 200;
        });
        EXPECT_TRUE(press_ok);
        EXPECT_LT(press_time, limits_.request_deadline / 2);
        const auto [event_ok, event_time] = timed([&] {
            std::string text;
            auto e = client();
            e.Get("/api/events", [&](const char* data, std::size_t size) {
                text.append(data, size);
                return text.find("\n\n") == std::string::npos;
            });
            return text.find("event: update") != std::string::npos;
        });
        EXPECT_TRUE(event_ok);
        EXPECT_LT(event_time, limits_.request_deadline / 2);
    }
    // One client past its cap.
    std::vector<int> one;
    for (std::size_t i = 0; i < limits_.per_client; ++i) one.push_back(connect_from("127.0.0.5", port_));
    const int extra = connect_from("127.0.0.5", port_);
    const auto start = std::chrono::steady_clock::now();
    const std::string reply =
        exchange(extra, "GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", std::chrono::milliseconds(3000));
    EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 503") << reply;
    EXPECT_NE(reply.find("too many connections open from 127.0.0.5"), std::string::npos);
    EXPECT_LT(std::chrono::steady_clock::now() - start, limits_.request_deadline / 2);
    ::close(extra);
    for (int fd : one) ::close(fd);
    for (int fd : storm) ::close(fd);
}

// Over HTTP, flights are read and recordings made only as regular files in
// the flights folder: links, pipes and devices are refused unread.
TEST(RegularFilesOnly, LinksPipesAndFilesInTheWayAreRefusedUnread) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "regular_files_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "secret.txt") << "the first line of a file outside\n";
    std::filesystem::create_symlink(dir / "secret.txt", dir / "link.csv");
    std::filesystem::create_symlink(dir / "nowhere.csv", dir / "dangling.csv");
    ASSERT_EQ(::mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
    std::ofstream(dir / "good.csv") << "t,0x3d\n0,1\n1,2\n";
    const auto message = [](auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    for (const char* name : {"link.csv", "pipe.csv", "dangling.csv"}) {
        const std::string error = message([&] { (void)host::model::Flight::read(dir / name, true); });
        EXPECT_NE(error.find("a flight file is a regular file"), std::string::npos) << name << ": " << error;
        EXPECT_EQ(error.find("first line"), std::string::npos) << error;
    }
    EXPECT_EQ(host::model::Flight::read(dir / "good.csv", true).times.size(), 2u);
    host::model::FlightRecorder recorder;
    for (const char* name : {"dangling.csv", "link.csv", "good.csv"}) {
        const std::string error = message([&] { recorder.start(dir / name, {0x3d}, true); });
        EXPECT_NE(error.find("a recording does not replace a file"), std::string::npos) << name << ": " << error;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere.csv"));
    recorder.start(dir / "new.csv", {0x3d}, true);
    EXPECT_EQ(recorder.stop(), 0u);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "new.csv"));
    std::filesystem::remove_all(dir);
}

// An event stream read over its own connection, as a page reads it.
class Stream {
public:
    explicit Stream(int port, const std::string& path = "/api/events") {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        timeval timeout{0, 200'000};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return;
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        if (send(fd_, request.data(), request.size(), MSG_NOSIGNAL) < 0) return;
        const auto end = read_until("\r\n\r\n", std::chrono::seconds(5));
        if (end == std::string::npos) return;
        status_ = std::atoi(text_.substr(text_.find(' ') + 1, 3).c_str());
        text_.erase(0, end + 4);
    }
    ~Stream() {
        if (fd_ >= 0) close(fd_);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    // The status of the reply: 200 for a stream, 503 when refused, 0 when no reply.
    [[nodiscard]] int status() const { return status_; }
    [[nodiscard]] const std::string& text() const { return text_; }
    // The data of the next update event (chunk framing skipped), or null
    // when none came within `wait`.
    nlohmann::json next_update(std::chrono::milliseconds wait) {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (true) {
            const auto start = text_.find("event: update\ndata: ");
            const auto end = start == std::string::npos ? start : text_.find('\n', start + 20);
            if (end != std::string::npos) {
                auto data = nlohmann::json::parse(text_.substr(start + 20, end - start - 20));
                text_.erase(0, end + 1);
                return data;
            }
            if (std::chrono::steady_clock::now() >= until || !receive()) return nullptr;
        }
    }

private:
    bool receive() {
        char buffer[1 << 16];
        const auto n = recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) text_.append(buffer, static_cast<std::size_t>(n));
        return n != 0;  // a timeout comes back as -1: keep waiting
    }
    std::size_t read_until(const std::string& mark, std::chrono::seconds wait) {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (text_.find(mark) == std::string::npos && std::chrono::steady_clock::now() < until)
            if (!receive()) break;
        return text_.find(mark);
    }

    int fd_ = -1;
    int status_ = 0;
    std::string text_;
};

// Streams up to the limit are served, the one beyond it refused with 503; a
// page that goes away makes room for another.
TEST_F(Routes, EventStreamsAreServedUpToTheLimitExactly) {
    std::vector<std::unique_ptr<Stream>> streams;
    for (std::size_t i = 0; i < host::web::MAX_STREAMS; ++i) {
        streams.push_back(std::make_unique<Stream>(port_));
        ASSERT_EQ(streams.back()->status(), 200) << "stream " << i + 1;
        EXPECT_FALSE(streams.back()->next_update(std::chrono::seconds(5)).is_null()) << "stream " << i + 1;
    }
    Stream refused(port_);
    EXPECT_EQ(refused.status(), 503);
    EXPECT_NE(refused.text().find("too many event streams open (32)"), std::string::npos) << refused.text();
    streams.pop_back();  // a page closed: the server finds out at its next write
    int admitted = 0;
    for (int i = 0; i < 50 && admitted != 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        admitted = Stream(port_).status();
    }
    EXPECT_EQ(admitted, 200);
    EXPECT_EQ(client().Get("/api/layout")->status, 200);  // other requests go on meanwhile
}

// A gauge whose only change is a text (a transponder code set while paused)
// is sent to the pages again.
TEST_F(Routes, AChangeOfTextAloneIsSentToThePages) {
    live_->start();
    const auto transponder = view_of("transponder");
    ASSERT_TRUE(transponder.is_object());
    const int id = transponder["id"].get<int>();
    // The code window on (its click), then paused: from here on only what the
    // lines below change changes.
    script(R"({"cmd":"click","gauge":"transponder","area":5})" "\n" R"({"cmd":"pause"})" "\n");
    Stream stream(port_, "/api/events?window=" + transponder["window"].dump());
    ASSERT_EQ(stream.status(), 200);
    const auto carries = [id](const nlohmann::json& update) {
        for (const auto& v : update["views"])
            if (v[0] == id) return true;
        return false;
    };
    ASSERT_TRUE(carries(stream.next_update(std::chrono::seconds(5))));  // the first event: every image
    // Settled: what the click changed has been sent (at the first paused frame).
    while (!stream.next_update(std::chrono::milliseconds(400)).is_null()) {
    }
    for (const char* code : {"0x4321", "0x7000"}) {
        const auto replies = script(std::string(R"({"cmd":"set","tokens":{"0x26":")") + code + "\"}}\n");
        ASSERT_EQ(replies.size(), 1U);
        ASSERT_TRUE(replies[0]["ok"].get<bool>()) << replies[0];
        bool sent = false;
        for (auto u = stream.next_update(std::chrono::seconds(3)); !sent && !u.is_null();
             u = stream.next_update(std::chrono::seconds(3)))
            sent = carries(u);
        EXPECT_TRUE(sent) << "code " << code << " never reached the page";
    }
}

// A repeating knob (the heading knob's up arrow): a short press steps once; a
// held one steps at once, again after 6 frames and then every 2 frames, until
// let go. Counted against the frames the server ran, so a slow machine holds
// longer but never gets a different rule.
TEST_F(Routes, AHeldKnobRepeatsAtTheHostRateAndAShortPressStepsOnce) {
    live_->start();
    const auto mcp = view_of("mode_control_panel");
    ASSERT_TRUE(mcp.is_object());
    const auto steps = [&] {
        int n = 0;
        const auto log = script("{\"cmd\":\"log\"}\n");
        for (const auto& op : log.at(0)["ops"])
            if (op["op"] == "trigger_key_event" && op["gauge"] == "mode_control_panel" && op["event"] == "0x10157") ++n;
        return n;
    };
    // Steps a press held for `held` frames gives: the press, then a repeat
    // at frames 6, 8, 10, ... of the hold.
    const auto expected = [](long held) {
        return 1 + (held < host::web::REPEAT_DELAY_FRAMES ? 0 : 1 + (held - host::web::REPEAT_DELAY_FRAMES) / host::web::REPEAT_EVERY_FRAMES);
    };
    for (const long hold_frames : {3L, 16L}) {
        steps();  // clears the record
        const auto down = post_pointer({{"type", "down"}, {"view", mcp["id"]}, {"x", 210}, {"y", 50}});
        ASSERT_TRUE(down.contains("hold")) << down;
        const auto pressed = down["frame"].get<long>();
        long at = 0;
        while ((at = static_cast<long>(frames())) < pressed + hold_frames) {
            post_pointer({{"type", "keep"}, {"hold", down["hold"]}});
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        post_pointer({{"type", "up"}, {"hold", down["hold"]}});
        const long released = static_cast<long>(frames());  // the up came in before this
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const int n = steps();
        EXPECT_GE(n, expected(at - pressed - 1)) << "held " << at - pressed << " to " << released - pressed << " frames";
        EXPECT_LE(n, expected(released - pressed)) << "held " << at - pressed << " to " << released - pressed << " frames";
        if (hold_frames < host::web::REPEAT_DELAY_FRAMES && released - pressed < host::web::REPEAT_DELAY_FRAMES) {
            EXPECT_EQ(n, 1) << "a short press";
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(steps(), 0) << "the knob went on stepping after release";
    // A page that went away renews nothing: its hold is let go.
    const auto forgotten = post_pointer({{"type", "down"}, {"view", mcp["id"]}, {"x", 210}, {"y", 50}});
    ASSERT_TRUE(forgotten.contains("hold")) << forgotten;
    std::this_thread::sleep_for(host::web::HOLD_TIMEOUT + std::chrono::milliseconds(500));
    EXPECT_GT(steps(), 1) << "it repeated while held";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(steps(), 0) << "a hold nobody renews went on stepping";
    EXPECT_EQ(post_pointer({{"type", "keep"}, {"hold", forgotten["hold"]}})["held"], false);
}

}  // namespace

// ---- Images of the views -------------------------------------------------------------------

// The pixels of views as a page shows them: whole images replaced, changed
// rectangles drawn over them.
class Screen {
public:
    // Applies the entries of one event; returns how many were rectangles.
    int apply(const std::string& event) {
        if (event.empty()) return 0;
        const auto start = event.find("data: ");
        const auto data = nlohmann::json::parse(event.substr(start + 6, event.find("\n\n") - start - 6));
        int parts = 0;
        for (const auto& entry : data["views"]) {
            const int id = entry[0].get<int>();
            host::Surface image = decode(entry[1].get<std::string>());
            const int w = cairo_image_surface_get_width(image.get()), h = cairo_image_surface_get_height(image.get());
            const bool part = entry.size() == 4;
            if (!part) {
                views_[id] = host::make_image(w, h);
            } else {
                ++parts;
                EXPECT_TRUE(views_.count(id)) << "a rectangle of view " << id << " before its whole image";
            }
            host::Context cr = host::make_context(views_[id].get());
            const int x = part ? entry[2].get<int>() : 0, y = part ? entry[3].get<int>() : 0;
            cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(cr.get(), image.get(), x, y);
            cairo_rectangle(cr.get(), x, y, w, h);
            cairo_fill(cr.get());
            last_[id] = {part, w * h};
        }
        return parts;
    }
    // Whether every view shows the same pixels on both screens.
    [[nodiscard]] bool same_as(const Screen& other) const {
        if (views_.size() != other.views_.size()) return false;
        for (const auto& [id, image] : views_) {
            const host::Pixels a = host::pixels_of(image.get());
            const host::Pixels b = host::pixels_of(other.views_.at(id).get());
            if (a.width != b.width || a.height != b.height) return false;
            for (int y = 0; y < a.height; ++y)
                if (std::memcmp(a.data + y * a.stride, b.data + y * b.stride, sizeof(std::uint32_t) * a.width) != 0)
                    return false;
        }
        return true;
    }
    // The last entry of view `id`: a rectangle or not, and its pixels.
    std::map<int, std::pair<bool, int>> last_;

private:
    static host::Surface decode(const std::string& text) {
        static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string bytes;
        std::uint32_t bits = 0;
        int count = 0;
        for (const char c : text) {
            if (c == '=') break;
            bits = bits << 6 | static_cast<std::uint32_t>(alphabet.find(c));
            if ((count += 6) >= 8) bytes.push_back(static_cast<char>(bits >> (count -= 8) & 0xFF));
        }
        struct Reader {
            const std::string* bytes;
            std::size_t at = 0;
        } reader{&bytes};
        host::Surface s(cairo_image_surface_create_from_png_stream(
            [](void* closure, unsigned char* data, unsigned int length) {
                auto* r = static_cast<Reader*>(closure);
                if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
                std::memcpy(data, r->bytes->data() + r->at, length);
                r->at += length;
                return CAIRO_STATUS_SUCCESS;
            },
            &reader));
        EXPECT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS);
        return s;
    }
    std::map<int, host::Surface> views_;
};

TEST_F(Routes, ChangedRectanglesOfViewsAddUpToTheirWholeImages) {
    const auto layout = nlohmann::json::parse(client().Get("/api/layout")->body);
    nlohmann::json lights;  // a switch: a press changes a small part of the gauge
    for (const auto& v : layout["views"])
        if (v["gauge"] == "landing_lights") lights = v;
    const int id = lights["id"].get<int>();
    const int window = lights["window"].get<int>();
    const auto& box = lights["areas"][0]["box"];
    const std::string press = R"({"type":"down","view":)" + std::to_string(id) + R"(,"x":)" +
                              std::to_string(box[0].get<int>() + box[2].get<int>() / 2) + R"(,"y":)" +
                              std::to_string(box[1].get<int>() + box[3].get<int>() / 2) + "}";
    const auto drain = [&](host::web::LivePanel::Cursor& cursor, Screen& screen) {
        int parts = 0;
        for (std::optional<std::string> e; (e = live_->next_event(cursor, std::chrono::milliseconds(0))) && !e->empty();)
            parts += screen.apply(*e);
        return parts;
    };
    const auto fresh = [&] {
        Screen s;
        auto cursor = live_->new_cursor(window);
        drain(cursor, s);
        return s;
    };
    const auto cruise = client().Post("/api/script", R"({"cmd":"model","on":true,"preset":"cruise"})" "\n",
                                      "application/json");
    ASSERT_NE(cruise->body.find("\"ok\":true"), std::string::npos) << cruise->body;
    auto cursor = live_->new_cursor(window);
    Screen screen;
    EXPECT_EQ(drain(cursor, screen), 0);  // whole images first

    // A press shows at once, as a rectangle smaller than the gauge's image.
    ASSERT_EQ(client().Post("/api/pointer", press, "application/json")->status, 200);
    EXPECT_GT(drain(cursor, screen), 0);
    ASSERT_TRUE(screen.last_[id].first);
    EXPECT_LT(screen.last_[id].second, lights["pixel_width"].get<int>() * lights["pixel_height"].get<int>() / 4);
    EXPECT_TRUE(screen.same_as(fresh()));

    // So does a click sent as a scenario line.
    const auto script = client().Post(
        "/api/script", R"({"cmd":"click","gauge":"landing_lights","area":1})" "\n", "application/json");
    ASSERT_EQ(script->status, 200);
    EXPECT_NE(script->body.find("\"ok\":true"), std::string::npos) << script->body;
    EXPECT_GT(drain(cursor, screen), 0);
    EXPECT_TRUE(screen.same_as(fresh()));

    // A reader further behind than the changes kept gets whole images.
    for (std::size_t i = 0; i <= host::web::MAX_KEPT_CHANGES; ++i)
        ASSERT_EQ(client().Post("/api/pointer", press, "application/json")->status, 200);
    drain(cursor, screen);
    EXPECT_FALSE(screen.last_[id].first);
    EXPECT_TRUE(screen.same_as(fresh()));
}

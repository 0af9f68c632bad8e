// The live server's routes on a loopback port, and what a client's scenario
// lines may name of the server's files.
#include "host/web/routes.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "host/panel/panel_file.h"

namespace {

using web::BadRequest;
using web::confine_files;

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
        live_ = std::make_unique<web::LivePanel>(*host_, *runner_, panel_);
        std::vector<int> windows;
        for (const auto& w : panel_.windows) windows.push_back(w.number);
        web::add_routes(server_, web::Site{*live_, VORTANE_PANEL_DIR, windows, std::chrono::milliseconds(100)});
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        server_.stop();
        if (thread_.joinable()) thread_.join();
        live_->stop();
    }
    httplib::Client client() { return httplib::Client("127.0.0.1", port_); }

    std::unique_ptr<host::Host> host_;
    host::Panel panel_;
    std::unique_ptr<host::ScenarioRunner> runner_;
    std::unique_ptr<web::LivePanel> live_;
    httplib::Server server_;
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
    };
    for (const auto& k : cases) {
        const auto res = std::string(k.method) == "GET" ? c.Get(k.path) : c.Post(k.path, k.body, "application/json");
        ASSERT_TRUE(res) << k.path;
        EXPECT_EQ(res->status, k.status) << k.path << " " << k.body;
        EXPECT_NE(res->body.find(k.says), std::string::npos) << k.path << " " << k.body << " -> " << res->body;
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/routes_test.csv"));
    // A request runs as one block: its frames are bounded.
    const auto frames =
        c.Post("/api/script",
               "{\"cmd\":\"frame\",\"n\":1000}\n{\"cmd\":\"frame\",\"n\":1000}\n{\"cmd\":\"frame\",\"n\":800}\n",
               "application/json");
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->body,
              "{\"ok\":true}\n"
              "{\"ok\":false,\"error\":\"line 2 would run frames beyond the limit of 1800 a request (1000 run so far): "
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

}  // namespace

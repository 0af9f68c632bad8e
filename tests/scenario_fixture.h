// Drives a host through scenario lines, as a panel developer's script would.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/core/host.h"
#include "host/protocol/scenario.h"

namespace testing_support {

using json = nlohmann::ordered_json;

class Scenario {
public:
    explicit Scenario(const char* module_dir = VORTANE_MODULE_DIR) : host_(module_dir), runner_(host_) {}

    // The reply to one command line; a line that must succeed.
    json ok(const std::string& line) {
        json reply = send(line);
        EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
        return reply;
    }
    json send(const std::string& line) {
        auto reply = runner_.handle(line);
        return reply ? *reply : json();
    }
    // The operations recorded since the last call.
    json ops() { return ok(R"({"cmd":"log"})")["ops"]; }
    json element(const std::string& gauge, std::size_t i) {
        return ok(R"({"cmd":"eval","gauge":")" + gauge + "\"}")["elements"][i];
    }
    host::Host& host() { return host_; }

private:
    host::Host host_;
    host::ScenarioRunner runner_;
};

// The operations of `ops` whose "op" is `kind`.
inline json only(const json& ops, const std::string& kind) {
    json out = json::array();
    for (const auto& op : ops)
        if (op["op"] == kind) out.push_back(op);
    return out;
}

}  // namespace testing_support

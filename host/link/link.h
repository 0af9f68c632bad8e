// A link to a simulator that flies the aircraft while the panel shows it
// (`panelhost serve --link`).
//
// Data in: datagrams over UDP, read by a thread of the link. FlightGear sends
// one line of the fields of its generic protocol (panels/flightgear/vortane.xml,
// see table.h) a datagram; any other simulator's adapter sends JSON objects of
// tokens (`{"0x3d":250.0,"airspeed":250.0}`). Datagrams from another address
// than the simulator's, short, malformed or oversized ones are counted and
// dropped. The newest good datagram's values go into the panel's values once
// a frame (`frame`), with the simulation lock held; the tokens it does not give
// keep the panel's own values. While linked the aircraft model is off: the
// simulator moves the aircraft.
//
// Commands out: an event a gauge sends becomes property changes in FlightGear
// (`set PATH VALUE` lines on its telnet/props server, sent by a second thread
// that connects, and reconnects with backoff), or a JSON datagram of the event
// back to the adapter's address. What a press changes shows on the panel when
// the simulator's next datagram carries it; presses that follow one another
// faster than that build on the value last commanded.
//
// State: "waiting" until the first good datagram, "receiving", "lost" when
// none came for a second; it comes back by itself.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "host/core/host.h"

namespace host::link {

enum class Kind { flightgear, udp };

struct Options {
    Kind kind = Kind::flightgear;
    int udp_port = 5501;     // where the datagrams come in; 0: any free port
    int telnet_port = 5401;  // FlightGear's telnet/props server
    // The simulator's address: datagrams from it are taken, the telnet server
    // is reached at it. A name is looked up once.
    std::string from = "127.0.0.1";
    std::string bind = "0.0.0.0";  // the address the datagrams are received on
};

// "flightgear", "flightgear:UDP_PORT:TELNET_PORT", "udp" or "udp:PORT".
// Throws HostError naming what is wrong.
Options parse_spec(std::string_view spec);

inline constexpr std::size_t MAX_DATAGRAM = 8192;  // bytes; longer ones are dropped
inline constexpr std::chrono::milliseconds LOST_AFTER{1000};
// A command FlightGear was not reached for within this time is dropped: a
// press is not carried out long after it was made.
inline constexpr std::chrono::milliseconds COMMAND_TIMEOUT{2000};
inline constexpr std::size_t MAX_QUEUED_COMMANDS = 256;
// Reconnecting to the telnet server: the first wait, doubled up to the last.
inline constexpr std::chrono::milliseconds RECONNECT_FIRST{250};
inline constexpr std::chrono::milliseconds RECONNECT_MAX{8000};

// A datagram read into token values, or why it is refused.
struct Reading {
    std::vector<std::pair<UINT32, double>> tokens;
    std::string problem;  // empty when good
};
// A FlightGear datagram (one line of the protocol's fields).
Reading read_flightgear(std::string_view datagram);
// A JSON datagram of tokens by hexadecimal number ("0x3d") or catalogue name.
Reading read_json(std::string_view datagram);

class Link {
public:
    // Binds the UDP port and starts the threads. Throws HostError when the
    // port cannot be bound or the simulator's address cannot be found.
    explicit Link(Options options);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Once a frame, with the simulation lock held: the newest datagram's
    // values into the panel's values; the aircraft model kept off.
    void frame(Host& host);
    // An event a gauge sent (the host's event sink), with the simulation lock held.
    void on_event(Host& host, UINT32 event, UINT32 param, model::EventSource source);

    // {"kind","state","packets","bad_packets","age_ms","commands",...}
    [[nodiscard]] nlohmann::ordered_json status() const;
    [[nodiscard]] std::string state() const;
    [[nodiscard]] int udp_port() const { return port_; }
    [[nodiscard]] const Options& options() const { return options_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        std::string line;
        Clock::time_point made;
        std::uint64_t number;
    };
    struct Shadow {
        double value;
        Clock::time_point made;
    };

    void receive_loop();
    void telnet_loop();
    void take(const char* data, std::size_t size, const sockaddr_in& from);
    void send_set(const std::string& property, const std::string& value);
    double commanded(const ValueStore& values, UINT32 token) const;
    void command_flightgear(Host& host, UINT32 event, UINT32 param);
    void command_udp(Host& host, UINT32 event, UINT32 param);
    // The model's effect of `event` on the panel's values; the tokens the
    // simulator gives are put back as they were. Returns those it changed,
    // with their new values.
    std::vector<std::pair<UINT32, double>> panel_effect(Host& host, UINT32 event, UINT32 param);

    Options options_;
    in_addr simulator_{};
    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    const Clock::time_point started_ = Clock::now();

    // Shared with the receiving thread, under mutex_.
    mutable std::mutex mutex_;
    std::vector<std::pair<UINT32, double>> latest_;
    std::uint64_t sequence_ = 0;
    std::optional<Clock::time_point> last_good_;
    std::uint64_t packets_ = 0;
    std::uint64_t bad_packets_ = 0;
    std::uint64_t refused_ = 0;
    std::string problem_;
    std::optional<sockaddr_in> reply_to_;  // the adapter's address (udp)

    // The simulation thread's own.
    std::uint64_t applied_ = 0;
    std::set<UINT32> fed_;              // tokens the simulator gives
    std::map<UINT32, Shadow> shadows_;  // values commanded, not yet carried by a datagram

    // Commands, shared with the telnet thread under queue_mutex_.
    mutable std::mutex queue_mutex_;
    std::condition_variable queue_cv_;
    std::deque<Pending> queue_;
    std::uint64_t queued_ = 0;
    std::uint64_t commands_ = 0;
    std::uint64_t dropped_commands_ = 0;
    bool connected_ = false;

    std::thread receiver_;
    std::thread telnet_;
};

}  // namespace host::link

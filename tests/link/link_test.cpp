// The simulator link against a fake FlightGear: the recorded datagrams of the
// real program replayed over UDP, a telnet server recording the `set` lines.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "fake_flightgear.h"
#include "frame/events.h"
#include "frame/tokens.h"
#include "host/base/errors.h"
#include "host/link/link.h"
#include "host/link/table.h"
#include "host/model/effects.h"

namespace {

using namespace std::chrono_literals;
using host::link::Do;
using host::link::FieldValue;
using host::link::Link;
using host::link::Unit;

// Built by joining string literals onto VORTANE_SOURCE_DIR, so the capture is found by an absolute
// path whatever directory the tests run in.
const std::string CAPTURE = VORTANE_SOURCE_DIR "/tests/link/flightgear_capture.txt";

// Splits one datagram into its comma fields after removing one trailing newline. Empty fields in
// the middle are kept, and an empty line gives no fields at all.
std::vector<std::string> split_fields(std::string line) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, ',');) out.push_back(f);
    // getline gives nothing for an empty last field, so "1,2," would come back as two fields.
    // Adding it here keeps the count equal to the number of commas plus one.
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

// Finds the index of `property` in the link's field layout and parses the datagram's field at that
// same index. fields.at throws if the datagram is shorter than the layout, and stod throws on a
// text field.
double field(const std::vector<std::string>& fields, const std::string& property) {
    const auto& layout = host::link::fields();
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout[i].property == property) return std::stod(fields.at(i));
    throw std::runtime_error("no field " + property);
}

// Waits for `done` up to `ms`.
template <class F>
bool eventually(F done, int ms = 2000) {
    // Polls every 5 ms for ms/5 tries. With ms below 5 the loop never runs and only the last check
    // counts.
    for (int i = 0; i < ms / 5; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    // One more check after the loop, so a condition that turns true right at the deadline still
    // passes.
    return done();
}

// The members are built in declaration order, so the telnet server exists and has a port before
// the constructor fills in the options. They are destroyed in reverse order, so the link goes
// before the host and the telnet server it talks to.
struct Linked {
    fake::TelnetServer telnet;
    host::Host host{VORTANE_MODULE_DIR};
    std::unique_ptr<Link> link;
    fake::Sender simulator;
    explicit Linked(host::link::Kind kind = host::link::Kind::flightgear) {
        host::link::Options o;
        o.kind = kind;
        // 0 rather than a fixed port: send always uses link->udp_port(), so the port the link
        // reports is the one the tests use.
        o.udp_port = 0;
        o.telnet_port = telnet.port();
        o.bind = "127.0.0.1";
        link = std::make_unique<Link>(o);
    }
    std::uint64_t packets() const { return link->status()["packets"].get<std::uint64_t>(); }
    std::uint64_t bad() const { return link->status()["bad_packets"].get<std::uint64_t>(); }
    // Sends a datagram and waits until the link has counted it.
    void send(const std::string& datagram) {
        // Counts good and bad datagrams together, so a datagram the link rejects also ends the
        // wait. Counting only packets would make every bad case wait out the full timeout and
        // fail.
        const auto before = packets() + bad();
        simulator.send(link->udp_port(), datagram);
        // ASSERT_TRUE in a void helper returns from send only. The test goes on, but it is already
        // marked failed.
        ASSERT_TRUE(eventually([&] { return packets() + bad() > before; }));
        // Runs a frame after the datagram is counted, so the tokens can be read from host straight
        // after send returns.
        link->frame(host);
    }
    double value(UINT32 token) { return host.values().get(token); }
    void press(UINT32 event, UINT32 param = 0) {
        // Every press in these tests comes in as a control event.
        link->on_event(host, event, param, host::model::EventSource::control);
    }
};

// The shipped protocol file must match the generated text byte for byte. The failure message names
// the command that writes it again.
TEST(LinkTable, ShippedProtocolFileIsTheTables) {
    std::ifstream in(VORTANE_SOURCE_DIR "/panels/flightgear/vortane.xml");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), host::link::protocol_xml())
        << "panels/flightgear/vortane.xml is written by: panelhost link-table --protocol";
}

// Each case gives a feed (token, a placeholder property, a unit and, for scale and lock units, a
// scale or lock name), the FlightGear value with its text, and the token value expected.
TEST(LinkTable, UnitConversions) {
    using host::link::Feed;
    struct Case {
        Feed feed;
        double in;
        const char* text;
        double out;
    };
    // For example, 118.3 MHz becomes the digits 0x1830. 1520.5 kHz splits into 0x520 for the main
    // token and 0x105 for the extension. A heading of -10 wraps to 350. flag_not turns 1 into 0.
    // lock_is gives 1 only when the text equals the feed's lock name.
    const Case cases[] = {
        {{tok::com1_active, "/p", Unit::bcd_mhz}, 118.3, "", 0x1830},
        {{tok::nav1_active, "/p", Unit::bcd_mhz}, 110.35, "", 0x1035},
        {{tok::transponder_code, "/p", Unit::bcd_squawk}, 1200, "", 0x1200},
        {{tok::transponder_code, "/p", Unit::bcd_squawk}, 7777, "", 0x7777},
        {{tok::adf_frequency, "/p", Unit::adf_main}, 379, "", 0x379},
        {{tok::adf_frequency, "/p", Unit::adf_main}, 1520.5, "", 0x520},
        {{tok::adf_extension, "/p", Unit::adf_extra}, 1520.5, "", 0x105},
        {{tok::left_egt, "/p", Unit::rankine}, 1400, "", 1860},  // 760 C: (1860 - 492) x 5/9
        {{tok::left_oil_pressure, "/p", Unit::scale, 144}, 60, "", 8640},
        {{tok::present_latitude, "/p", Unit::latitude}, 45, "", 40007000.0 / 8},
        {{tok::present_longitude, "/p", Unit::longitude}, -90, "", -281474976710656.0 / 4},
        {{tok::heading, "/p", Unit::degrees}, -10, "", 350},
        {{tok::glideslope_deviation, "/p", Unit::scale, -127}, 0.5, "", -63.5},
        {{tok::left_fuel_control, "/p", Unit::flag_not}, 1, "", 0},
        {{tok::nav1_reception, "/p", Unit::in_range}, 1, "", 1000},
        {{tok::heading_hold, "/p", Unit::lock_is, 1, nullptr, "dg-heading-hold"}, 0, "dg-heading-hold", 1},
        {{tok::heading_hold, "/p", Unit::lock_is, 1, nullptr, "dg-heading-hold"}, 0, "wing-leveler", 0},
    };
    const auto& layout = host::link::fields();
    for (const Case& c : cases) {
        // The value at the place of the token's property in the datagram.
        Feed feed = c.feed;
        // Replaces "/p" with the property of the shipped feed for the token, so the value lands at
        // the index convert reads for it.
        feed.property = host::link::find_feed(c.feed.token)->property;
        // Every other field keeps a default FieldValue. Only the fields whose property matches get
        // the case's number and text.
        std::vector<FieldValue> values(layout.size());
        for (std::size_t i = 0; i < layout.size(); ++i)
            if (layout[i].property == feed.property) values[i] = {c.in, c.text};
        // convert returns an empty optional when it rejects a value. The ASSERT stops the loop
        // there, because dereferencing an empty optional is undefined.
        const auto out = host::link::convert(feed, values);
        ASSERT_TRUE(out) << c.feed.token;
        EXPECT_NEAR(*out, c.out, 1e-6) << "token " << c.feed.token << " from " << c.in;
    }
    // And back, as a press sets the property.
    struct Back {
        // value is the token's value. other is its partner's: the ADF main and extension tokens
        // each need the other to make "1520.5".
        Feed feed;
        double value;
        double other;
        const char* text;
    };
    // For example, scale 16384 turns 4096 into 0.25, a full-scale gear handle prints as "true",
    // and a selected heading of 360 comes back as "0".
    const Back backs[] = {
        {{tok::com1_standby, "/p", Unit::bcd_mhz}, 0x1830, 0, "118.3"},
        {{tok::transponder_code, "/p", Unit::bcd_squawk}, 0x7001, 0, "7001"},
        {{tok::adf_frequency, "/p", Unit::adf_main}, 0x520, 0x105, "1520.5"},
        {{tok::adf_extension, "/p", Unit::adf_extra}, 0x105, 0x520, "1520.5"},
        {{tok::left_throttle, "/p", Unit::scale, 16384}, 4096, 0, "0.25"},
        {{tok::gear_handle, "/p", Unit::scale, 16384}, 16384, 0, "true"},
        {{tok::left_fuel_control, "/p", Unit::flag_not}, 1, 0, "false"},
        {{tok::selected_heading, "/p", Unit::degrees}, 360, 0, "0"},
    };
    for (const Back& b : backs)
        EXPECT_EQ(host::link::property_text(b.feed, b.value, b.other).value_or("none"), b.text) << b.feed.token;
    // A lock_is feed only compares text, so property_text has nothing to write for it and returns
    // an empty optional.
    EXPECT_FALSE(host::link::property_text({tok::heading_hold, "/p", Unit::lock_is, 1, nullptr, "x"}, 1));
    // Out of range or not finite: the token keeps the panel's value.
    const host::link::Feed com{tok::com1_active, "/instrumentation/comm[0]/frequencies/selected-mhz", Unit::bcd_mhz};
    // Every field is NaN, so the COM feed finds a non-finite value wherever it reads.
    std::vector<FieldValue> values(host::link::fields().size(), FieldValue{NAN, ""});
    EXPECT_FALSE(host::link::convert(com, values));
    // 1e6 is finite but out of range for a frequency, so it is rejected the same way.
    values.assign(values.size(), FieldValue{1e6, ""});
    EXPECT_FALSE(host::link::convert(com, values));
}

// Checks each event's row in the command table. A model row needs an effect to send. A panel or
// none row must carry a note. Any property must be an absolute path.
TEST(LinkTable, EveryEventHasARowAndEveryPropertyIsStandard) {
    for (const evt::Event& e : evt::EVENTS) {
        const auto c = host::link::command_for(e.id);
        if (c.what == Do::model) {
            EXPECT_NE(host::model::find_effect(e.id), nullptr) << e.name << ": the model has no effect to send";
        }
        if (c.what == Do::panel || c.what == Do::none) {
            EXPECT_NE(c.note, nullptr) << e.name << " says why";
        }
        if (c.property != nullptr) {
            EXPECT_EQ(c.property[0], '/') << e.name;
        }
    }
}

TEST(Link, ParsesTheLinkOption) {
    EXPECT_EQ(host::link::parse_spec("flightgear").udp_port, 5501);
    EXPECT_EQ(host::link::parse_spec("flightgear").telnet_port, 5401);
    const auto o = host::link::parse_spec("flightgear:6000:6001");
    EXPECT_EQ(o.udp_port, 6000);
    EXPECT_EQ(o.telnet_port, 6001);
    EXPECT_EQ(host::link::parse_spec("udp:7000").kind, host::link::Kind::udp);
    EXPECT_EQ(host::link::parse_spec("udp:7000").udp_port, 7000);
    // Rejected specs: an empty spec, an unknown kind, flightgear with one port, ports that are not
    // numbers, a UDP port over 65535, udp with two ports, and a negative port. All of them must
    // throw HostError.
    for (const char* bad : {"", "xplane", "flightgear:1", "flightgear:a:b", "udp:70000", "udp:1:2", "flightgear:-1:5"})
        EXPECT_THROW(host::link::parse_spec(bad), host::HostError) << bad;
}

// Replays the whole capture and compares tokens with the last datagram. Pitch and bank have their
// sign flipped. EGT in °F gains 460 to become Rankine. Latitude becomes degrees / 360 × 40007000.
// COM is compared in whole kHz.
TEST(Link, RecordedDatagramsSetTheTokensInTheirUnits) {
    Linked l;
    const auto datagrams = fake::capture(CAPTURE);
    ASSERT_GE(datagrams.size(), 10U);
    EXPECT_EQ(l.link->state(), "waiting");
    for (const auto& d : datagrams) l.send(d);
    EXPECT_EQ(l.packets(), datagrams.size());
    EXPECT_EQ(l.bad(), 0U) << l.link->status()["problem"];
    EXPECT_EQ(l.link->state(), "receiving");
    const auto f = split_fields(datagrams.back());
    EXPECT_NEAR(l.value(tok::airspeed), field(f, "/instrumentation/airspeed-indicator/indicated-speed-kt"), 1e-6);
    EXPECT_NEAR(l.value(tok::altitude), field(f, "/instrumentation/altimeter/indicated-altitude-ft"), 1e-6);
    EXPECT_NEAR(l.value(tok::heading), field(f, "/orientation/heading-magnetic-deg"), 1e-6);
    EXPECT_NEAR(l.value(tok::pitch), -field(f, "/orientation/pitch-deg"), 1e-6);
    EXPECT_NEAR(l.value(tok::bank), -field(f, "/orientation/roll-deg"), 1e-6);
    EXPECT_NEAR(l.value(tok::vertical_speed), field(f, "/velocities/vertical-speed-fps"), 1e-6);
    EXPECT_NEAR(l.value(tok::left_egt), field(f, "/engines/engine[0]/egt-degf") + 460, 1e-6);
    EXPECT_NEAR(l.value(tok::present_latitude), field(f, "/position/latitude-deg") / 360 * 40007000, 1e-3);
    EXPECT_EQ(host::model::bcd_to_khz(static_cast<UINT32>(l.value(tok::com1_active))),
              std::lround(field(f, "/instrumentation/comm[0]/frequencies/selected-mhz") * 1000));
    EXPECT_NEAR(l.value(tok::selected_heading), field(f, "/autopilot/settings/heading-bug-deg"), 1e-6);
    EXPECT_EQ(l.value(tok::battery_master), field(f, "/controls/electric/battery-switch") != 0 ? 1.0 : 0.0);
    // The panel's own values stay: FlightGear has no flight director.
    l.host.values().set(tok::flight_director, 1);
    // The first datagram again, after flight_director was set by hand: the link carries no feed
    // for it, so the value set here survives.
    l.send(datagrams.front());
    EXPECT_EQ(l.value(tok::flight_director), 1);
    // The model is off: FlightGear moves the aircraft.
    l.host.model().enable(true);
    l.link->frame(l.host);
    EXPECT_FALSE(l.host.model().enabled());
}

TEST(Link, BadDatagramsAreCountedAndDropped) {
    Linked l;
    const auto good = fake::capture(CAPTURE).front();
    l.send(good);
    const double airspeed = l.value(tok::airspeed);
    auto fields = split_fields(good);
    std::string nonsense = good;
    // Puts 'x' at the first character of the second field, so that field no longer parses as a
    // number.
    nonsense[nonsense.find(',') + 1] = 'x';
    std::string wrong_lock;
    // Rebuilds the datagram with every text field replaced by "a b". The numbers stay valid, and
    // only the locks are wrong.
    for (std::size_t i = 0; i < fields.size(); ++i)
        wrong_lock += (i ? "," : "") + (host::link::fields()[i].type == host::link::FieldType::text ? "a b" : fields[i]);
    const std::string cases[] = {
        "",                                            // empty
        good.substr(0, good.size() / 2),               // short: fields missing
        good.substr(0, good.size() - 1) + ",1\n",      // a field too many
        nonsense,                                      // not a number
        wrong_lock + "\n",                             // a lock that is not one
        std::string(host::link::MAX_DATAGRAM + 10, '1'),  // oversized
        "1,2\n3,4\n",
    };
    // The last case holds two lines in one datagram. Every case must count as bad, and none may
    // change airspeed.
    for (const auto& bad : cases) l.send(bad);
    EXPECT_EQ(l.bad(), std::size(cases));
    EXPECT_EQ(l.packets(), 1U);
    EXPECT_EQ(l.value(tok::airspeed), airspeed);
    EXPECT_FALSE(l.link->status()["problem"].get<std::string>().empty());

    // Another address than the simulator's is refused.
    fake::Sender stranger("127.0.0.2");
    // Sent directly rather than through l.send, because a refused datagram moves neither packets
    // nor bad_packets. Only the refused counter grows.
    stranger.send(l.link->udp_port(), good);
    ASSERT_TRUE(eventually([&] { return l.link->status()["refused"] == 1; }));
    EXPECT_EQ(l.packets(), 1U);
}

TEST(Link, LostAfterASecondWithoutDataAndBackByItself) {
    Linked l;
    const auto datagrams = fake::capture(CAPTURE);
    l.send(datagrams[0]);
    EXPECT_EQ(l.link->state(), "receiving");
    // Sleeps 200 ms past the link's limit for silence. One new datagram is then enough to return
    // to receiving, with no reset step.
    std::this_thread::sleep_for(host::link::LOST_AFTER + 200ms);
    EXPECT_EQ(l.link->state(), "lost");
    EXPECT_GE(l.link->status()["age_ms"].get<long>(), 1000);
    l.send(datagrams[1]);
    EXPECT_EQ(l.link->state(), "receiving");
    EXPECT_LT(l.link->status()["age_ms"].get<long>(), 1000);
}

// Every event: the `set` lines it sends FlightGear from the panel's values.
TEST(Link, EveryEventBecomesItsCommand) {
    const std::string datagram = fake::capture(CAPTURE).front();
    // The values are chosen so each result can be traced. Heading 359 going up wraps to 0. In
    // squawk 1277 the digit 7 going up becomes 0, giving 1270. ADF 379 becomes 370 the same way.
    // Throttle 0 steps to 0.0625.
    const auto setup = [](host::ValueStore& v) {
        v.set(tok::selected_heading, 359);
        v.set(tok::selected_altitude, 3000);
        v.set(tok::com1_active, 0x1830);
        v.set(tok::com1_standby, 0x2270);
        v.set(tok::battery_master, 1);
        v.set(tok::transponder_code, 0x1277);
        v.set(tok::nav1_standby, 0x1030);
        v.set(tok::adf_frequency, 0x379);
        v.set(tok::adf_extension, 0);
        v.set(tok::left_fuel_control, 1);
        v.set(tok::parking_brake, 0);
        v.set(tok::heading_hold, 0);
        v.set(tok::left_throttle, 0);
        v.set(tok::barometer, 29.92);
        v.set(tok::autopilot, 0);
    };
    const std::map<UINT32, std::vector<std::string>> expected = {
        {evt::heading_up, {"set /autopilot/settings/heading-bug-deg 0"}},
        {evt::altitude_up, {"set /autopilot/settings/target-altitude-ft 3100"}},
        {evt::com1_transfer,
         {"set /instrumentation/comm[0]/frequencies/selected-mhz 122.7",
          "set /instrumentation/comm[0]/frequencies/standby-mhz 118.3"}},
        {evt::toggle_battery, {"set /controls/electric/battery-switch false"}},
        {evt::transponder_digit_0_up, {"set /instrumentation/transponder/id-code 1270"}},
        {evt::nav1_tune_right_up, {"set /instrumentation/nav[0]/frequencies/standby-mhz 110.35"}},
        {evt::adf_tune_right_up, {"set /instrumentation/adf/frequencies/selected-khz 370"}},
        {evt::flip_left_fuel_control, {"set /controls/engines/engine[0]/cutoff true"}},
        {evt::parking_brake, {"set /controls/gear/brake-parking true"}},
        {evt::heading_hold_button, {"set /autopilot/locks/heading dg-heading-hold"}},
        {evt::approach_button, {"set /autopilot/locks/altitude gs1-hold", "set /autopilot/locks/heading nav1-hold"}},
        {evt::autopilot_button,
         {"set /autopilot/locks/heading dg-heading-hold", "set /autopilot/locks/altitude altitude-hold"}},
        {evt::autopilot_disengage,
         {"set /autopilot/locks/heading ", "set /autopilot/locks/altitude ", "set /autopilot/locks/speed "}},
        {evt::left_throttle_forward, {"set /controls/engines/engine[0]/throttle 0.0625"}},
        {evt::barometer_increase, {"set /instrumentation/altimeter/setting-inhg 29.93"}},
        {evt::gear_up, {"set /controls/gear/gear-down false"}},
        {evt::gear_down, {"set /controls/gear/gear-down true"}},
        {evt::toggle_landing_lights, {"set /controls/lighting/landing-lights true"}},
    };
    // Each event gets a fresh Linked. The lines and the commands count must then come from this
    // one press only.
    for (const evt::Event& e : evt::EVENTS) {
        // A link of its own: no press before it left a value commanded.
        Linked l;
        l.send(datagram);
        auto& v = l.host.values();
        setup(v);
        // Landing lights start off, so the toggle must send true.
        v.set(tok::landing_lights, 0);
        const double clock_window = v.get(tok::clock_lower_window);
        l.press(e.id, e.id == evt::set_flap_handle ? 8192 : 0);
        const auto c = host::link::command_for(e.id);
        const auto* effect = host::model::find_effect(e.id);
        const auto* feed = effect != nullptr ? host::link::find_feed(effect->token) : nullptr;
        // The kinds of command that write to FlightGear. A model row sends only when the effect's
        // token has a feed with a property and that feed is not a lock comparison.
        const bool sends = c.what == Do::set || c.what == Do::step || c.what == Do::toggle || c.what == Do::mode ||
                           c.what == Do::engage || c.what == Do::disengage ||
                           (c.what == Do::model && feed != nullptr && feed->property != nullptr &&
                            feed->unit != Unit::lock_is);
        const auto it = expected.find(e.id);
        // Listed events expect their own count. Unlisted ones expect at least one line if they
        // send, and none if they don't.
        const std::size_t n = it != expected.end() ? it->second.size() : sends ? 1 : 0;
        // Events that send nothing still get a short 50 ms wait, to catch a stray line.
        auto lines = l.telnet.wait_sets(n, sends ? 3000 : 50);
        // wait_sets returns once one line is in, so a second line of an unlisted event may still
        // be on its way. It is collected after 30 ms.
        if (it == expected.end() && sends) {  // a swap sends two
            std::this_thread::sleep_for(30ms);
            for (auto& more : l.telnet.take_sets()) lines.push_back(more);
        }
        if (it != expected.end()) {
            EXPECT_EQ(lines, it->second) << e.name;
        } else if (sends) {
            EXPECT_FALSE(lines.empty()) << e.name << " sends nothing";
        } else {
            // gtest builds this message only when the check fails, so lines.front() is reached
            // only when lines is not empty.
            EXPECT_TRUE(lines.empty()) << e.name << " sends " << lines.front();
        }
        if (e.id == evt::set_flap_handle) {
            ASSERT_EQ(lines.size(), 1U);
            // Parses the number after the last space of the single set line.
            EXPECT_NEAR(std::stod(lines[0].substr(lines[0].rfind(' '))), 0.5, 1e-3);
        }
        // The panel shows what FlightGear sends back, not the press.
        EXPECT_EQ(v.get(tok::selected_heading), 359) << e.name;
        // The clock's window changes on the panel at once, because FlightGear has no feed for it.
        if (e.id == evt::clock_rightmost_area) {
            EXPECT_NE(v.get(tok::clock_lower_window), clock_window) << "the clock's window is the panel's";
        }
        // Each set line counts as one command in the link's status.
        EXPECT_TRUE(eventually([&] { return l.link->status()["commands"] == lines.size(); })) << e.name;
    }
}

// Three presses before any new datagram each build on the last value commanded, not on the panel's
// value. The third line is round(bug)+3 mod 360; for example, 358 gives 1.
TEST(Link, PressesFasterThanTheDatagramsBuildOnEachOther) {
    Linked l;
    const auto d = fake::capture(CAPTURE).front();
    l.send(d);
    const double bug = l.value(tok::selected_heading);
    for (int i = 0; i < 3; ++i) l.press(evt::heading_up);
    const auto lines = l.telnet.wait_sets(3);
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[2], "set /autopilot/settings/heading-bug-deg " +
                            host::link::number_text(std::fmod(std::round(bug) + 3, 360)));
    EXPECT_EQ(l.value(tok::selected_heading), bug);  // until FlightGear says so
}

// Sets refuse before drop: the server thread checks both at the top of its loop, so the link's
// reconnect attempts find no listener. The gear_up press while disconnected is dropped after
// COMMAND_TIMEOUT. Only the later gear_down may arrive after the reconnect.
TEST(Link, TelnetReconnectsAndDropsStaleCommands) {
    Linked l;
    l.send(fake::capture(CAPTURE).front());
    l.press(evt::gear_down);
    ASSERT_EQ(l.telnet.wait_sets(1).size(), 1U);
    EXPECT_EQ(l.telnet.connections(), 1);
    l.telnet.refuse(true);
    l.telnet.drop();
    // Commands while FlightGear is away wait a little, then are dropped.
    ASSERT_TRUE(eventually([&] { return !l.link->status()["connected"].get<bool>(); }));
    l.press(evt::gear_up);
    std::this_thread::sleep_for(host::link::COMMAND_TIMEOUT + 300ms);
    EXPECT_GE(l.link->status()["dropped_commands"].get<std::uint64_t>(), 1U);
    // FlightGear back: the link reconnects by itself (waiting longer each try).
    l.telnet.refuse(false);
    // Up to 10 s, because the link's retries are spaced further apart each time.
    ASSERT_TRUE(eventually([&] { return l.link->status()["connected"].get<bool>(); }, 10000));
    l.press(evt::gear_down);
    const auto lines = l.telnet.wait_sets(1);
    EXPECT_EQ(lines, std::vector<std::string>{"set /controls/gear/gear-down true"});
    EXPECT_GE(l.telnet.connections(), 2);
}

// In udp mode, JSON keys are token numbers in hex or token names. A datagram is rejected for an
// unknown key, a string value, a negative frequency, an array, broken JSON, or 1e999, which
// overflows to infinity.
TEST(Link, JsonDatagramsOfAnySimulatorAndEventsBack) {
    Linked l(host::link::Kind::udp);
    l.send(R"({"0x3d":250.5,"altitude":12000,"com1_active":6192})");
    EXPECT_EQ(l.bad(), 0U) << l.link->status()["problem"];
    EXPECT_EQ(l.value(tok::airspeed), 250.5);
    EXPECT_EQ(l.value(tok::altitude), 12000);
    EXPECT_EQ(l.value(tok::com1_active), 6192);
    for (const char* bad : {R"({"nothing":1})", R"({"0x3d":"fast"})", R"({"com1_active":-1})", "[1,2]", "{",
                            R"({"0x3d":1e999})"})
        l.send(bad);
    EXPECT_EQ(l.bad(), 6U);
    EXPECT_EQ(l.value(tok::airspeed), 250.5);
    // A press goes back to the sender as the event.
    l.press(evt::toggle_battery);
    // The event goes back as JSON with its id in hex, its name and its param.
    EXPECT_EQ(l.simulator.receive(), R"({"event":"0x102c1","name":"toggle_battery","param":0})");
    l.press(evt::set_flap_handle, 4096);
    EXPECT_EQ(l.simulator.receive(), R"({"event":"0x100a2","name":"set_flap_handle","param":4096})");
    // The tokens the adapter gives stay as it gives them; the others are the panel's.
    l.press(evt::flip_flight_director);
    // Takes the event's datagram off the socket before checking the token.
    l.simulator.receive();
    EXPECT_EQ(l.value(tok::flight_director), 1);
    l.host.values().set(tok::selected_heading, 10);
    l.press(evt::heading_up);
    // Unlike the flightgear kind, a token the adapter does not feed changes on the panel at once:
    // 10 becomes 11.
    EXPECT_EQ(l.value(tok::selected_heading), 11);
}

}  // namespace

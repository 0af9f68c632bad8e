/*
 * Links the host to a flight simulator over UDP. A receiving thread takes datagrams only from the
 * simulator's address and parses them, either as the FlightGear comma-separated layout or as a
 * JSON object of tokens. It keeps the latest good reading under mutex_. frame() applies a new
 * reading to the host's value store, once for each sequence number. Panel events go the other way:
 * in udp mode as a JSON datagram to the last sender, in flightgear mode as telnet "set" lines
 * queued for a second thread. Shadows hold commanded values until the simulator reports them or
 * LOST_AFTER passes.
 */
#include "host/link/link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "frame/events.h"
#include "frame/tokens.h"
#include "host/base/errors.h"
#include "host/base/json_input.h"
#include "host/base/text.h"
#include "host/link/table.h"
#include "host/model/effects.h"

namespace host::link {

namespace {

// A datagram's JSON may nest only two deep, an object of scalars, with at most 1024 values and
// keys.
constexpr InputLimits DATAGRAM_LIMITS{"datagram", MAX_DATAGRAM, 2, 1024};
constexpr std::size_t MAX_LOCK_TEXT = 64;

int port_number(std::string_view text, std::string_view spec) {
    int port = -1;
    // from_chars takes no sign or spaces, and the end check refuses trailing text. "5500" passes,
    // while "5500x", "" and "70000" are refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
        throw HostError("link " + in_quotes(spec) + ": " + in_quotes(text) + " is not a port number (0 to 65535)");
    return port;
}

// Empty parts are kept, so "a::b" gives "a", "", "b" and "" gives one empty part; parts[0]
// therefore exists for any input.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

bool lock_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::string address_text(const in_addr& a) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

in_addr resolve(const std::string& name) {
    in_addr a{};
    // A dotted IPv4 address is used as it is; otherwise the name is looked up and the first IPv4
    // result is taken.
    if (inet_pton(AF_INET, name.c_str(), &a) == 1) return a;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        throw HostError("link: cannot find the simulator's address " + in_quotes(name));
    a = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return a;
}

const tok::Token* token_named(std::string_view key) {
    UINT32 id = 0;
    bool by_number = false;
    // A key such as "0x3d" is matched by id. "0x" alone is too short for this branch and is
    // compared as a name, while "0xzz" matches nothing.
    if (key.size() > 2 && key[0] == '0' && (key[1] == 'x' || key[1] == 'X')) {
        const auto [end, error] = std::from_chars(key.data() + 2, key.data() + key.size(), id, 16);
        by_number = error == std::errc() && end == key.data() + key.size();
        if (!by_number) return nullptr;
    }
    for (const tok::Token& t : tok::TOKENS)
        if (by_number ? t.id == id : key == t.name) return &t;
    return nullptr;
}

}  // namespace

Options parse_spec(std::string_view spec) {
    Options o;
    const auto parts = split(spec, ':');
    // "flightgear" alone keeps the default ports of Options; "flightgear:5500:5501" sets the UDP
    // port and then the telnet port. Any other count of parts is refused.
    if (parts[0] == "flightgear") {
        if (parts.size() == 3) {
            o.udp_port = port_number(parts[1], spec);
            o.telnet_port = port_number(parts[2], spec);
        } else if (parts.size() != 1) {
            throw HostError("link " + in_quotes(spec) + ": give flightgear or flightgear:UDP_PORT:TELNET_PORT");
        }
        return o;
    }
    if (parts[0] == "udp") {
        o.kind = Kind::udp;
        if (parts.size() == 2) o.udp_port = port_number(parts[1], spec);
        else if (parts.size() != 1) throw HostError("link " + in_quotes(spec) + ": give udp or udp:PORT");
        return o;
    }
    throw HostError("link " + in_quotes(spec) + ": the links are flightgear[:UDP_PORT:TELNET_PORT] and udp[:PORT]");
}

Reading read_flightgear(std::string_view datagram) {
    Reading r;
    // Length is checked before anything is split or parsed.
    if (datagram.size() > MAX_DATAGRAM) {
        r.problem = "datagram of " + std::to_string(datagram.size()) + " bytes, more than " +
                    std::to_string(MAX_DATAGRAM);
        return r;
    }
    // One trailing "\n" and then one "\r" are removed, so "1,2\r\n" becomes "1,2".
    if (!datagram.empty() && datagram.back() == '\n') datagram.remove_suffix(1);
    if (!datagram.empty() && datagram.back() == '\r') datagram.remove_suffix(1);
    const auto& layout = fields();
    const auto parts = split(datagram, ',');
    // The datagram must have exactly one field for each entry of the layout, in the same order.
    if (parts.size() != layout.size()) {
        r.problem = "datagram of " + std::to_string(parts.size()) + " fields, not the " +
                    std::to_string(layout.size()) + " of panels/flightgear/vortane.xml";
        return r;
    }
    std::vector<FieldValue> values(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string_view p = parts[i];
        if (layout[i].type == FieldType::text) {
            // A text field must have at most 64 letters, digits, '-' or '_'.
            if (p.size() > MAX_LOCK_TEXT || !std::all_of(p.begin(), p.end(), lock_character)) {
                r.problem = "field " + std::to_string(i + 1) + " (" + layout[i].property + ") " + in_quotes(p) +
                            " is not an autopilot lock";
                return r;
            }
            values[i].text = p;
            continue;
        }
        double v = 0;
        const auto [end, error] = std::from_chars(p.data(), p.data() + p.size(), v);
        if (p.empty() || error != std::errc() || end != p.data() + p.size()) {
            r.problem = "field " + std::to_string(i + 1) + " (" + layout[i].property + ") " + in_quotes(p) +
                        " is not a number";
            return r;
        }
        values[i].number = v;  // not finite: the tokens it gives keep their values
    }
    for (const Feed& f : feeds()) {
        const auto v = convert(f, values);
        // A feed whose conversion gives no value is skipped, and a BCD token is dropped when its
        // value is not valid BCD.
        if (v && (!is_bcd_token(f.token) || ValueStore::valid_bcd(*v))) r.tokens.emplace_back(f.token, *v);
    }
    return r;
}

Reading read_json(std::string_view datagram) {
    Reading r;
    nlohmann::json doc;
    try {
        // Limit errors and syntax errors alike become the reading's problem.
        doc = parse_input(datagram, DATAGRAM_LIMITS);
    } catch (const std::exception& e) {
        r.problem = std::string("datagram is not JSON: ") + e.what();
        return r;
    }
    if (!doc.is_object()) {
        r.problem = "datagram is not a JSON object of tokens";
        return r;
    }
    for (const auto& [key, value] : doc.items()) {
        const tok::Token* t = token_named(key);
        if (t == nullptr) {
            r.problem = "no token " + in_quotes(key) + " (a catalogue name or a number such as \"0x3d\")";
            // One bad key rejects the whole datagram: the tokens are cleared so none of it is
            // applied.
            r.tokens.clear();
            return r;
        }
        // A value that is not a number becomes NaN and is refused just below.
        const double v = value.is_number() ? value.get<double>() : NAN;
        if (!std::isfinite(v) || (t->kind == tok::Kind::BCD && !ValueStore::valid_bcd(v))) {
            r.problem = "token " + in_quotes(key) + ": " + excerpt(value.dump()) +
                        (t->kind == tok::Kind::BCD ? " is not a BCD value (an integer of 0 to 0xffffffff)"
                                                   : " is not a number");
            r.tokens.clear();
            return r;
        }
        r.tokens.emplace_back(t->id, v);
    }
    return r;
}

Link::Link(Options options) : options_(std::move(options)) {
    simulator_ = resolve(options_.from);
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) throw HostError(std::string("link: cannot open a UDP socket: ") + std::strerror(errno));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(options_.udp_port));
    // Binding to port 0 lets the system choose a port; getsockname then reads the one actually
    // bound into port_.
    if (inet_pton(AF_INET, options_.bind.c_str(), &a.sin_addr) != 1 ||
        ::bind(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        const std::string why = std::strerror(errno);
        ::close(socket_);
        throw HostError("link: cannot receive on UDP " + options_.bind + " port " +
                        std::to_string(options_.udp_port) + ": " + why);
    }
    socklen_t length = sizeof a;
    getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    // The threads start only after the socket is bound; the telnet thread exists only for the
    // flightgear kind.
    receiver_ = std::thread([this] { receive_loop(); });
    if (options_.kind == Kind::flightgear) telnet_ = std::thread([this] { telnet_loop(); });
}

Link::~Link() {
    // stopping_ is set first; both loops check it at least every 100 ms.
    stopping_ = true;
    {
        std::lock_guard lock(queue_mutex_);  // the telnet thread is waiting, or sees stopping_ before it waits
    }
    queue_cv_.notify_all();
    ::shutdown(socket_, SHUT_RDWR);  // wakes the receiving thread's poll
    if (receiver_.joinable()) receiver_.join();
    // The socket is closed only after both threads have finished with it.
    if (telnet_.joinable()) telnet_.join();
    ::close(socket_);
}

void Link::receive_loop() {
    // The buffer holds one byte more than the limit. With MSG_TRUNC, Linux recvfrom returns a
    // datagram's real length even when it did not fit, so oversized datagrams are counted rather
    // than parsed cut short.
    std::vector<char> buffer(MAX_DATAGRAM + 1);
    while (!stopping_) {
        pollfd p{socket_, POLLIN, 0};
        // The 100 ms timeout lets the loop see stopping_ even while no datagrams come.
        if (::poll(&p, 1, 100) <= 0) continue;
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(socket_, buffer.data(), buffer.size(), MSG_TRUNC,
                                     reinterpret_cast<sockaddr*>(&from), &length);
        if (n < 0) continue;
        const auto size = static_cast<std::size_t>(n);
        if (size > MAX_DATAGRAM) {
            std::lock_guard lock(mutex_);
            ++bad_packets_;
            problem_ = "datagram of " + std::to_string(size) + " bytes, more than " + std::to_string(MAX_DATAGRAM);
            continue;
        }
        take(buffer.data(), size, from);
    }
}

void Link::take(const char* data, std::size_t size, const sockaddr_in& from) {
    // Only the source address is compared; any port on the simulator's host is accepted.
    if (from.sin_addr.s_addr != simulator_.s_addr) {
        std::lock_guard lock(mutex_);
        ++bad_packets_;
        ++refused_;
        problem_ = "datagram from " + address_text(from.sin_addr) + " refused: the simulator is at " +
                   address_text(simulator_) + " (--link-from)";
        return;
    }
    const std::string_view text(data, size);
    // Parsing runs before the lock is taken, so frame() and status() do not wait on it.
    Reading r = options_.kind == Kind::flightgear ? read_flightgear(text) : read_json(text);
    std::lock_guard lock(mutex_);
    if (!r.problem.empty()) {
        ++bad_packets_;
        problem_ = std::move(r.problem);
        return;
    }
    ++packets_;
    // A new sequence number tells frame() that there is a reading it has not yet applied.
    ++sequence_;
    last_good_ = Clock::now();
    latest_ = std::move(r.tokens);
    // The last good sender becomes the address command_udp replies to.
    reply_to_ = from;
}

std::string Link::state() const {
    std::lock_guard lock(mutex_);
    if (!last_good_) return "waiting";
    // "waiting" lasts until the first good datagram; after that, a gap longer than LOST_AFTER
    // shows "lost".
    return Clock::now() - *last_good_ > LOST_AFTER ? "lost" : "receiving";
}

nlohmann::ordered_json Link::status() const {
    nlohmann::ordered_json s;
    s["kind"] = options_.kind == Kind::flightgear ? "flightgear" : "udp";
    // state() takes mutex_ itself, so it is called before this function locks mutex_.
    s["state"] = state();
    std::lock_guard lock(mutex_);
    s["packets"] = packets_;
    s["bad_packets"] = bad_packets_;
    s["age_ms"] = last_good_ ? std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *last_good_).count()
                             : -1;
    {
        std::lock_guard queue_lock(queue_mutex_);
        s["commands"] = commands_;
        if (options_.kind == Kind::flightgear) {
            s["connected"] = connected_;
            s["dropped_commands"] = dropped_commands_;
        }
    }
    // The refused count and the last problem are read while mutex_ is still held.
    s["refused"] = refused_;
    s["problem"] = problem_;
    s["udp_port"] = port_;
    s["from"] = address_text(simulator_);
    return s;
}

void Link::frame(Host& host) {
    // The host's own model is switched off while the link feeds values.
    if (host.model().enabled()) host.model().enable(false);  // the simulator moves the aircraft
    std::vector<std::pair<UINT32, double>> values;
    {
        std::lock_guard lock(mutex_);
        // An already applied reading is not applied again, so values the panel changed stand until
        // the next datagram.
        if (sequence_ == applied_) return;
        applied_ = sequence_;
        // The reading is copied under the lock and applied to the store after the lock is
        // released.
        values = latest_;
    }
    const auto now = Clock::now();
    ValueStore& store = host.values();
    for (const auto& [token, value] : values) {
        store.set(token, value);
        fed_.insert(token);
        const auto s = shadows_.find(token);
        // A shadow ends once the simulator reports its value within 1e-6, or once it is older than
        // LOST_AFTER.
        if (s != shadows_.end() && (std::abs(s->second.value - value) < 1e-6 || now - s->second.made > LOST_AFTER))
            shadows_.erase(s);
    }
}

double Link::commanded(const ValueStore& values, UINT32 token) const {
    const auto s = shadows_.find(token);
    // A fresh shadow wins over the store, so a second toggle right after a first starts from the
    // value already commanded, not from the simulator's stale one.
    if (s != shadows_.end() && Clock::now() - s->second.made <= LOST_AFTER) return s->second.value;
    return values.get(token);
}

std::vector<std::pair<UINT32, double>> Link::panel_effect(Host& host, UINT32 event, UINT32 param) {
    const model::Effect* effect = model::find_effect(event);
    if (effect == nullptr) return {};
    ValueStore& store = host.values();
    // The effect works on the values last commanded; what it leaves on the
    // tokens the simulator gives is put back (the simulator's next datagram
    // shows what it took).
    struct Before {
        UINT32 token;
        double real;
        double base;
    };
    std::vector<Before> before;
    // Each token the simulator has fed is saved and then set to its commanded value, so the effect
    // starts from what was last asked for.
    for (UINT32 t : fed_) {
        before.push_back({t, store.get(t), commanded(store, t)});
        store.set(t, before.back().base);
    }
    model::apply(*effect, param, host.model().aircraft(), store);
    std::vector<std::pair<UINT32, double>> changed;
    for (const Before& b : before) {
        const double now = store.get(b.token);
        // Exact comparison collects each fed token the effect moved, and then the simulator's
        // value is put back. Tokens the simulator never fed keep the effect's result.
        if (now != b.base) changed.emplace_back(b.token, now);
        store.set(b.token, b.real);
    }
    return changed;
}

void Link::on_event(Host& host, UINT32 event, UINT32 param, model::EventSource source) {
    // A gauge's start-up events set its initial state on the panel: the
    // simulator's switches stay as they are.
    if (source == model::EventSource::start_up) return;
    if (options_.kind == Kind::udp) command_udp(host, event, param);
    else command_flightgear(host, event, param);
}

void Link::command_udp(Host& host, UINT32 event, UINT32 param) {
    (void)panel_effect(host, event, param);  // the panel's own values
    const char* name = "";
    // The last event with a matching id names it; with no match the name stays empty.
    for (const evt::Event& e : evt::EVENTS)
        if (e.id == event) name = e.name;
    std::optional<sockaddr_in> to;
    {
        std::lock_guard lock(mutex_);
        to = reply_to_;
    }
    // With no reply address yet, the panel's own values still changed above, but nothing is sent.
    if (!to) return;  // no adapter heard from yet
    const std::string text =
        nlohmann::ordered_json{{"event", hex_string(event)}, {"name", name}, {"param", param}}.dump();
    if (::sendto(socket_, text.data(), text.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&*to),
                 sizeof *to) == static_cast<ssize_t>(text.size())) {
        std::lock_guard lock(queue_mutex_);
        ++commands_;
    }
}

void Link::command_flightgear(Host& host, UINT32 event, UINT32 param) {
    const Command c = command_for(event);
    ValueStore& store = host.values();
    const auto shadow = [&](UINT32 token, double value) { shadows_[token] = {value, Clock::now()}; };
    switch (c.what) {
        case Do::model: {
            const auto changed = panel_effect(host, event, param);
            for (const auto& [token, value] : changed) {
                const Feed* f = find_feed(token);
                double other = 0;
                // ADF frequency and extension go into one property text, so the other half is
                // taken from its commanded value.
                if (token == tok::adf_frequency) other = commanded(store, tok::adf_extension);
                if (token == tok::adf_extension) other = commanded(store, tok::adf_frequency);
                const auto text = f != nullptr ? property_text(*f, value, other) : std::nullopt;
                if (!text) continue;
                send_set(f->property, *text);
                shadow(token, value);
            }
            break;
        }
        case Do::panel:
            (void)panel_effect(host, event, param);
            break;
        case Do::set:
            if (c.value != nullptr) send_set(c.property, c.value);
            else send_set(c.property, number_text(std::clamp(param * c.amount, c.lo, c.hi)));
            break;
        case Do::step: {
            const Feed* f = find_feed(c.token);
            // The step works in property units: the commanded value is divided by the feed's
            // factor and rounded to four decimals after the step. 0.3 plus 0.1 sends 0.4, and the
            // shadow is kept in store units.
            const double now = commanded(store, c.token) / f->factor;
            const double next = std::clamp(std::round((now + c.amount) * 10000) / 10000, c.lo, c.hi);
            send_set(c.property, number_text(next));
            shadow(c.token, next * f->factor);
            break;
        }
        case Do::toggle: {
            // A toggle sends the opposite of the commanded state and shadows it at once, so a
            // quick second toggle flips back.
            const bool on = commanded(store, c.token) != 0;
            send_set(c.property, on ? "false" : "true");
            shadow(c.token, on ? 0 : 1);
            break;
        }
        case Do::mode: {
            const bool on = commanded(store, c.token) == 1;
            // When the mode is on (exactly 1), the lock is cleared with an empty value; otherwise
            // it is set, along with the second property when there is one.
            send_set(c.property, on ? "" : c.value);
            if (!on && c.property2 != nullptr) send_set(c.property2, c.value2);
            shadow(c.token, on ? 0 : 1);
            break;
        }
        case Do::engage:
            // Engage acts as a toggle: with the autopilot on, it clears all three locks; with it
            // off, it sets heading and altitude hold.
            if (commanded(store, tok::autopilot) == 1) {
                for (const char* lock : {HEADING_LOCK, ALTITUDE_LOCK, SPEED_LOCK}) send_set(lock, "");
                shadow(tok::autopilot, 0);
            } else {
                send_set(HEADING_LOCK, "dg-heading-hold");
                send_set(ALTITUDE_LOCK, "altitude-hold");
                shadow(tok::autopilot, 1);
            }
            break;
        case Do::disengage:
            for (const char* lock : {HEADING_LOCK, ALTITUDE_LOCK, SPEED_LOCK}) send_set(lock, "");
            shadow(tok::autopilot, 0);
            break;
        case Do::none:
            break;
    }
}

void Link::send_set(const std::string& property, const std::string& value) {
    {
        std::lock_guard lock(queue_mutex_);
        // The queue is bounded: the oldest command gives way and is counted as dropped.
        if (queue_.size() >= MAX_QUEUED_COMMANDS) {
            queue_.pop_front();
            ++dropped_commands_;
        }
        // Each line gets a growing number, so the telnet thread can remove exactly the lines it
        // sent even when more were queued meanwhile.
        queue_.push_back({"set " + property + " " + value + "\r\n", Clock::now(), ++queued_});
    }
    queue_cv_.notify_all();
}

void Link::telnet_loop() {
    int fd = -1;
    // Failed connections wait longer each time, doubling up to RECONNECT_MAX; a successful
    // connection resets the wait.
    auto wait = RECONNECT_FIRST;
    auto next_try = Clock::now();
    const auto disconnect = [&] {
        if (fd >= 0) ::close(fd);
        fd = -1;
        std::lock_guard lock(queue_mutex_);
        connected_ = false;
    };
    const auto write_all = [&](const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 1000) <= 0) return false;
            const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    };
    while (!stopping_) {
        if (fd < 0 && Clock::now() >= next_try) {
            // The socket is non-blocking, so connect waits at most 1 s in poll, and SO_ERROR tells
            // whether the connection came up.
            fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<std::uint16_t>(options_.telnet_port));
            a.sin_addr = simulator_;
            bool up = false;
            if (fd >= 0) {
                const int r = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
                if (r == 0) {
                    up = true;
                } else if (errno == EINPROGRESS) {
                    pollfd p{fd, POLLOUT, 0};
                    int error = 0;
                    socklen_t length = sizeof error;
                    up = ::poll(&p, 1, 1000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
                         error == 0;
                }
            }
            // Data mode: no prompts, no replies to "set".
            if (up && write_all("data\r\n")) {
                wait = RECONNECT_FIRST;
                std::lock_guard lock(queue_mutex_);
                connected_ = true;
            } else {
                disconnect();
                next_try = Clock::now() + wait;
                wait = std::min(wait * 2, RECONNECT_MAX);
            }
        }
        std::vector<Pending> batch;
        {
            std::unique_lock lock(queue_mutex_);
            // The thread wakes for a new command or for stopping, and otherwise every 100 ms, so
            // reconnection attempts still happen.
            queue_cv_.wait_for(lock, std::chrono::milliseconds(100), [&] { return stopping_ || !queue_.empty(); });
            const auto now = Clock::now();
            // Commands older than COMMAND_TIMEOUT are dropped even while disconnected, so a
            // reconnection does not replay stale switch changes.
            while (!queue_.empty() && now - queue_.front().made > COMMAND_TIMEOUT) {
                queue_.pop_front();
                ++dropped_commands_;
            }
            // The batch is copied so it can be sent without the lock; while disconnected the queue
            // is kept as it is.
            if (fd >= 0) batch.assign(queue_.begin(), queue_.end());
        }
        if (fd < 0) continue;
        // Whatever the server says (an error line) is read and let go; a
        // closed connection is noticed here or by the next write.
        char discard[512];
        ssize_t n = 0;
        while ((n = ::recv(fd, discard, sizeof discard, MSG_DONTWAIT)) > 0) {
        }
        // recv returning 0 means the server closed the connection.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            disconnect();
            next_try = Clock::now() + wait;
            continue;
        }
        std::size_t sent = 0;
        for (const Pending& p : batch) {
            if (!write_all(p.line)) break;
            ++sent;
        }
        {
            std::lock_guard lock(queue_mutex_);
            // Lines are removed only up to the last one sent. If a batch numbered 7 to 9 sent 2
            // lines, lines up to 8 go and 9 stays for the next connection.
            const std::uint64_t last = sent > 0 ? batch[sent - 1].number : 0;
            while (!queue_.empty() && queue_.front().number <= last) queue_.pop_front();
            commands_ += sent;
        }
        // A partial send closes the connection and waits before reconnecting; the unsent lines
        // stay queued.
        if (sent < batch.size()) {
            disconnect();
            next_try = Clock::now() + wait;
        }
    }
    // The connection is closed when the thread stops.
    disconnect();
}

}  // namespace host::link

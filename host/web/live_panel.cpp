#include "host/web/live_panel.h"

#include <png.h>
#include <time.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "host/base/errors.h"
#include "host/protocol/json_forms.h"
#include "host/web/sounds.h"

namespace web {

using json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::chrono::nanoseconds FRAME_PERIOD{1'000'000'000 / FRAMES_PER_SECOND};
constexpr std::size_t MAX_SOUNDS_KEPT = 64;

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

template <class T>
void append_raw(std::string& out, const T& v) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    out.append(bytes, sizeof(T));
}

// What the drawing of a gauge depends on, as bytes: for every element its
// image flags and the results its callbacks left (a string's text, not its
// number, which is not drawn). Two equal snapshots draw the same picture.
void snapshot(const host::Gauge& gauge, std::string& out) {
    out.clear();
    // Through the record layer, so emulated modules (whose records are in
    // guest memory) are seen the same way as native ones.
    const host::ElementRecords& records = *gauge.records;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const host::ElementFields e = records.read(i);
        append_raw(out, e.flags);
        if (e.kind == ELEMENT_TYPE_STRING) {
            out.append(e.text);
            out.push_back('\0');
            continue;
        }
        const host::ElementKind* kind = host::element_kind(e.kind);
        for (std::size_t c = 0; kind != nullptr && c < kind->channels; ++c) append_raw(out, e.results[c]);
    }
}

std::string base64(const std::string& in) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const auto v = static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << 16 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(in[i + 1])) << 8 |
                       static_cast<unsigned char>(in[i + 2]);
        out += {ALPHABET[v >> 18], ALPHABET[v >> 12 & 63], ALPHABET[v >> 6 & 63], ALPHABET[v & 63]};
    }
    if (i + 1 == in.size()) {
        const auto v = static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << 16;
        out += {ALPHABET[v >> 18], ALPHABET[v >> 12 & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        const auto v = static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << 16 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(in[i + 1])) << 8;
        out += {ALPHABET[v >> 18], ALPHABET[v >> 12 & 63], ALPHABET[v >> 6 & 63], '='};
    }
    return out;
}

// The image as PNG, written for speed rather than size (zlib level 1): the
// gauges are redrawn many times a second and the bytes travel over a LAN.
std::string png_bytes(cairo_surface_t* image) {
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw host::HostError("cannot encode a gauge image: out of memory");
    }
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw host::HostError("cannot encode a gauge image");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep bytes, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(bytes), length);
        },
        nullptr);
    // Gauge pictures are flat colours and sharp edges: run-length deflate of
    // the difference to the pixel on the left is nearly as small as the
    // general one at level 1 and half the time. An image without a
    // transparent pixel (a display) goes as RGB, a quarter less to deflate.
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    bool opaque = true;
    for (int y = 0; y < height && opaque; ++y) {
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            if (pixels[x] >> 24 != 0xFF) {
                opaque = false;
                break;
            }
    }
    const int channels = opaque ? 3 : 4;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        if (opaque) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = pixels[x];
                unsigned char* o = &row[static_cast<std::size_t>(x) * 3];
                o[0] = static_cast<unsigned char>(p >> 16);
                o[1] = static_cast<unsigned char>(p >> 8);
                o[2] = static_cast<unsigned char>(p);
            }
            png_write_row(png, row.data());
            continue;
        }
        for (int x = 0; x < width; ++x) {
            // Cairo's ARGB32 is premultiplied; PNG's RGBA is not.
            const std::uint32_t p = pixels[x];
            const unsigned a = p >> 24;
            unsigned char* o = &row[static_cast<std::size_t>(x) * channels];
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            const auto channel = [&](unsigned c) {
                return static_cast<unsigned char>(a == 255 ? c : (c * 255 + a / 2) / a);
            };
            o[0] = channel(p >> 16 & 0xFF);
            o[1] = channel(p >> 8 & 0xFF);
            o[2] = channel(p & 0xFF);
            o[3] = static_cast<unsigned char>(a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

const char* cursor_name(SINT32 cursor) {
    switch (cursor) {
        case CURSOR_HAND:
            return "hand";
        case CURSOR_UPARROW:
            return "up";
        case CURSOR_DOWNARROW:
            return "down";
        default:
            return "none";
    }
}

std::string colour(std::uint32_t rgb) {
    char s[8];
    std::snprintf(s, sizeof s, "#%06x", rgb & 0xFFFFFF);
    return s;
}

// The operation record in the form of the scenario command "log".
json ops_json(const host::Host& host, const std::deque<host::Operation>& ops) {
    using Kind = host::Operation::Kind;
    json out = json::array();
    for (const host::Operation& op : ops) {
        const std::string gauge = op.gauge < host.gauges().size() ? host.gauges()[op.gauge]->name : "";
        json o;
        switch (op.kind) {
            case Kind::lookup_var:
                o = {{"op", "lookup_var"}, {"gauge", gauge}, {"token", host::hex_string(op.number)}};
                break;
            case Kind::trigger_key_event:
                o = {{"op", "trigger_key_event"},
                     {"gauge", gauge},
                     {"event", host::hex_string(op.number)},
                     {"param", op.param}};
                break;
            case Kind::register_var_by_name:
                o = {{"op", "register_var_by_name"},
                     {"gauge", gauge},
                     {"name", op.text},
                     {"type", host::hex_string(op.number)}};
                break;
            case Kind::initialize_var_by_name:
                o = {{"op", "initialize_var_by_name"}, {"gauge", gauge}, {"name", op.text}};
                break;
            case Kind::unregister_var_by_name:
                o = {{"op", "unregister_var_by_name"}, {"gauge", gauge}, {"name", op.text}};
                break;
            case Kind::play_sound:
                o = {{"op", "play_sound"}, {"gauge", gauge}, {"path", op.text}, {"flags", host::hex_string(op.number)}};
                break;
        }
        out.push_back(std::move(o));
    }
    return out;
}

int read_int(const nlohmann::ordered_json& request, const char* field) {
    const auto it = request.find(field);
    if (it == request.end()) throw BadRequest(std::string("missing field \"") + field + "\"");
    if (!it->is_number()) throw BadRequest(std::string("field \"") + field + "\" must be a number");
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < -1e6 || v > 1e6)
        throw BadRequest(std::string("field \"") + field + "\" is out of range");
    return static_cast<int>(std::floor(v));
}

// A plain file name of a flight: letters, digits, '_', '-' and '.', not
// starting with '.', ending in ".csv".
bool plain_flight_name(const std::string& name) {
    return name.size() > 4 && name.size() <= 64 && name.front() != '.' && name.ends_with(".csv") &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-' || c == '.';
           });
}

}  // namespace

std::string confine_files(const std::string& line, const std::filesystem::path& flights) {
    nlohmann::json command;
    try {
        command = host::parse_input(line, host::SCENARIO_LINE_LIMITS);
    } catch (const std::exception&) {
        return line;  // the runner gives the error
    }
    if (!command.is_object() || !command.contains("cmd") || !command["cmd"].is_string()) return line;
    const std::string cmd = command["cmd"].get<std::string>();
    if (cmd == "load")
        throw BadRequest(
            "over HTTP \"load\" is not offered (it loads module code into the server): load the "
            "gauges with the panel file");
    if (cmd == "model" && command.contains("preset") && command["preset"].is_string()) {
        const std::string preset = command["preset"].get<std::string>();
        if (preset.find('/') != std::string::npos || preset.find('\\') != std::string::npos ||
            preset.ends_with(".json"))
            throw BadRequest("preset " + host::in_quotes(preset) + ": over HTTP a preset is named, not a file");
        return line;
    }
    if ((cmd != "flight" && cmd != "record") || !command.contains("path") || !command["path"].is_string()) return line;
    std::string name = command["path"].get<std::string>();
    const std::string listed = flights.string() + "/";
    if (name.rfind(listed, 0) == 0) name = name.substr(listed.size());  // as /api/status lists it
    if (!plain_flight_name(name))
        throw BadRequest("path " + host::in_quotes(command["path"].get<std::string>()) +
                         ": over HTTP a flight file is a plain name (letters, digits, '_', '-', '.', ending in "
                         "\".csv\") in " +
                         listed);
    const std::filesystem::path file = flights / name;
    std::error_code ec;
    if (cmd == "record" && std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
        throw BadRequest("path " + host::in_quotes(file.string()) + ": a recording does not replace a file");
    if (cmd == "record") {
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(flights, ec)) {
            (void)entry;
            if (++files >= MAX_FLIGHT_FILES) break;
        }
        if (files >= MAX_FLIGHT_FILES)
            throw BadRequest(listed + " holds " + std::to_string(MAX_FLIGHT_FILES) +
                             " files, the most a recording over HTTP adds to: remove some first");
    }
    command["path"] = file.string();
    return command.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

LivePanel::LivePanel(host::Host& host, host::ScenarioRunner& runner, host::Panel panel)
    : host_(host),
      runner_(runner),
      panel_(std::move(panel)),
      flights_(std::filesystem::path(panel_.file).parent_path() / "flights") {
    // Checks every placement (loaded, the gauge name its module declares).
    (void)host::PanelRenderer(host_, panel_);

    json windows = json::array();
    json views = json::array();
    int right = 0;
    int bottom = 0;
    for (const auto& w : panel_.windows) {
        json ids = json::array();
        for (const auto& g : w.gauges) {
            host::Gauge* gauge = host_.find(g.module);
            auto& renderer = renderers_[gauge];
            if (!renderer) renderer = std::make_unique<host::GaugeRenderer>(*gauge);
            View v;
            v.id = static_cast<int>(views_.size());
            v.window = w.number;
            v.gauge = gauge;
            v.x = g.x;
            v.y = g.y;
            v.width = g.width ? *g.width : renderer->width();
            v.height = g.height ? *g.height : v.width * renderer->height() / std::max(renderer->width(), 1);
            v.pixel_width = std::max(1, static_cast<int>(std::ceil(v.width)));
            v.pixel_height = std::max(1, static_cast<int>(std::ceil(v.height)));
            json areas = json::array();
            for (std::size_t i = 0; i < gauge->areas.size(); ++i) {
                const MOUSERECT& a = *gauge->areas[i];
                areas.push_back({{"n", i + 1},
                                 {"box", {a.box.x, a.box.y, a.box.w, a.box.h}},
                                 {"cursor", cursor_name(a.cursor)},
                                 {"repeat", (a.flags & MOUSE_DOWN_REPEAT) != 0},
                                 {"drag", (a.flags & MOUSE_LEFTDRAG) != 0}});
            }
            views.push_back({{"id", v.id},
                             {"window", v.window},
                             {"gauge", gauge->name},
                             {"x", v.x},
                             {"y", v.y},
                             {"width", v.width},
                             {"height", v.height},
                             {"pixel_width", v.pixel_width},
                             {"pixel_height", v.pixel_height},
                             {"gauge_width", renderer->width()},
                             {"gauge_height", renderer->height()},
                             {"areas", std::move(areas)}});
            ids.push_back(v.id);
            views_.push_back(v);
        }
        right = std::max(right, w.x + w.width);
        bottom = std::max(bottom, w.y + w.height);
        windows.push_back({{"number", w.number},
                           {"title", w.title},
                           {"x", w.x},
                           {"y", w.y},
                           {"width", w.width},
                           {"height", w.height},
                           {"background", colour(w.background)},
                           {"views", std::move(ids)}});
    }
    layout_ = json{{"panel", {{"width", right}, {"height", bottom}}},
                   {"frames_per_second", FRAMES_PER_SECOND},
                   {"repeat",
                    {{"delay_ms", 1000 * REPEAT_DELAY_FRAMES / FRAMES_PER_SECOND},
                     {"interval_ms", 1000 * REPEAT_EVERY_FRAMES / FRAMES_PER_SECOND}}},
                   {"hold_renew_ms", HOLD_TIMEOUT.count() / 3},
                   {"sounds", cue_names()},
                   {"windows", std::move(windows)},
                   {"views", std::move(views)}}
                  .dump(-1, ' ', false, json::error_handler_t::replace);

    published_.resize(views_.size());
    status_json_ = json{{"paused", false}, {"note", ""}}.dump();
    add_commands();
    std::lock_guard lock(sim_mutex_);
    for (auto& g : host_.gauges()) host_.evaluate(*g);
    publish_changes();
}

LivePanel::~LivePanel() { stop(); }

void LivePanel::add_commands() {
    // The live host drains the operation record at every step for the sound
    // cues; "log" replies with what was kept since the last "log".
    runner_.add_command("log", [this](const nlohmann::json&) {
        drain_log();
        json reply{{"ok", true}, {"ops", ops_json(host_, kept_ops_)}};
        if (dropped_ops_ > 0) reply["dropped"] = dropped_ops_;
        kept_ops_.clear();
        dropped_ops_ = 0;
        return reply;
    });
    runner_.add_command("pause", [this](const nlohmann::json&) {
        paused_ = true;
        note("");
        return json{{"ok", true}};
    });
    runner_.add_command("resume", [this](const nlohmann::json&) {
        paused_ = false;
        note("");
        return json{{"ok", true}};
    });
}

void LivePanel::start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { run(); });
}

void LivePanel::stop() {
    {
        std::lock_guard lock(pub_mutex_);
        stopping_ = true;
    }
    pub_cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool LivePanel::stopping() const {
    std::lock_guard lock(pub_mutex_);
    return stopping_;
}

void LivePanel::run() {
    auto next = Clock::now();
    while (true) {
        {
            std::unique_lock lock(pub_mutex_);
            if (pub_cv_.wait_until(lock, next, [this] { return stopping_; })) return;
        }
        tick();
        next += FRAME_PERIOD;
        const auto now = Clock::now();
        if (now - next > std::chrono::seconds(1)) next = now;  // far behind (a long script): do not race to catch up
    }
}

void LivePanel::tick() {
    std::lock_guard lock(sim_mutex_);
    const double start = thread_cpu_ms();
    const auto now = Clock::now();
    try {
        for (auto it = holds_.begin(); it != holds_.end();) {
            Hold& h = it->second;
            if (now - h.seen > HOLD_TIMEOUT) {
                it = holds_.erase(it);
                continue;
            }
            ++h.frames;
            if ((h.flags & MOUSE_DOWN_REPEAT) != 0 && h.frames >= REPEAT_DELAY_FRAMES &&
                (h.frames - REPEAT_DELAY_FRAMES) % REPEAT_EVERY_FRAMES == 0)
                host_.hold(*h.gauge, h.area, MOUSE_DOWN_REPEAT, h.point);
            if ((h.flags & MOUSE_LEFTDRAG) != 0 && h.moved) {
                host_.hold(*h.gauge, h.area, MOUSE_LEFTDRAG, h.point);
                h.moved = false;
            }
            ++it;
        }
        if (frame_brought_forward_) {
            frame_brought_forward_ = false;  // a press ran this frame already
            for (auto& g : host_.gauges())
                if (!host::Host::stopped(*g)) host_.evaluate(*g);
        } else if (!paused_) {
            host_.run_frame();
            ++frames_;
        } else {
            for (auto& g : host_.gauges())
                if (!host::Host::stopped(*g)) host_.evaluate(*g);
        }
        publish_changes();
    } catch (const std::exception& e) {
        note(std::string("frame failed: ") + e.what());
    }
    const double used = thread_cpu_ms() - start;
    frame_cpu_total_ms_ += used;
    frame_cpu_max_ms_ = std::max(frame_cpu_max_ms_, used);
}

void LivePanel::drain_log() {
    for (host::Operation& op : host_.take_log()) {
        if (op.kind == host::Operation::Kind::play_sound)
            if (auto cue = cue_of_path(op.text)) new_sounds_.push_back(*cue);
        kept_ops_.push_back(std::move(op));
    }
    while (kept_ops_.size() > MAX_KEPT_OPERATIONS) {
        kept_ops_.pop_front();
        ++dropped_ops_;
    }
}

std::string LivePanel::render(const View& view) {
    host::Surface image = host::make_image(view.pixel_width, view.pixel_height);
    host::Context cr = host::make_context(image.get());
    renderers_.at(view.gauge)->draw_at(cr.get(), 0, 0, view.width, view.height);
    cairo_surface_flush(image.get());
    return base64(png_bytes(image.get()));
}

void LivePanel::publish_changes(const host::Gauge* first) {
    drain_log();
    std::map<const host::Gauge*, bool> changed;
    std::string now;
    for (const View& v : views_) {
        if (changed.count(v.gauge) != 0) continue;
        snapshot(*v.gauge, now);
        std::string& last = evaluations_[v.gauge];
        const bool differs = now != last;
        if (differs) last.swap(now);
        changed[v.gauge] = differs;
    }
    std::vector<std::pair<std::size_t, std::shared_ptr<const std::string>>> images;
    const auto publish = [&] {
        if (images.empty() && new_sounds_.empty()) return;
        {
            std::lock_guard lock(pub_mutex_);
            published_frame_ = frames_;
            for (auto& [id, image] : images) published_[id] = {++version_, std::move(image)};
            for (auto& s : new_sounds_) sounds_.emplace_back(++sound_count_, std::move(s));
            while (sounds_.size() > MAX_SOUNDS_KEPT) sounds_.pop_front();
            ++publish_count_;
        }
        images.clear();
        new_sounds_.clear();
        pub_cv_.notify_all();
    };
    if (first != nullptr && changed[first]) {
        for (const View& v : views_)
            if (v.gauge == first) images.emplace_back(v.id, std::make_shared<const std::string>(render(v)));
        publish();
    }
    for (const View& v : views_)
        if (changed[v.gauge] && v.gauge != first)
            images.emplace_back(v.id, std::make_shared<const std::string>(render(v)));
    publish();
}

void LivePanel::note(const std::string& text) {
    {
        std::lock_guard lock(pub_mutex_);
        json status{{"paused", paused_}, {"note", text}};
        json stopped = json::array();
        for (const auto& g : host_.gauges())
            if (host::Host::stopped(*g)) stopped.push_back(g->name);
        if (!stopped.empty()) status["stopped"] = stopped;
        status_json_ = host::ScenarioRunner::dump(status);
        ++status_version_;
        ++publish_count_;
    }
    pub_cv_.notify_all();
    note_ = text;
}

json LivePanel::status() {
    std::lock_guard lock(sim_mutex_);
    // Modules stopped for a fault or for overrunning their budget.
    json stopped = json::array();
    for (const auto& g : host_.gauges())
        if (host::Host::stopped(*g)) stopped.push_back({{"gauge", g->name}, {"error", host::Host::stop_reason(*g)}});
    return {{"paused", paused_},
            {"frames", frames_},
            {"note", note_},
            {"model", host_.model().enabled()},
            {"stopped", stopped}};
}

json LivePanel::stats() {
    std::uint64_t frames = 0;
    double total = 0;
    double max = 0;
    {
        std::lock_guard lock(sim_mutex_);
        frames = frames_;
        total = frame_cpu_total_ms_;
        max = frame_cpu_max_ms_;
    }
    std::lock_guard lock(pub_mutex_);
    return {{"frames", frames},          {"frame_cpu_ms_mean", frames > 0 ? total / static_cast<double>(frames) : 0.0},
            {"frame_cpu_ms_max", max},   {"streams", streams_},
            {"bytes_sent", bytes_sent_}, {"images_published", version_}};
}

std::string LivePanel::script(const std::string& body) {
    std::string out;
    std::istringstream in(body);
    std::string line;
    std::lock_guard lock(sim_mutex_);
    std::size_t number = 0;
    // The runner spends the request's frames as they run, whatever form a
    // line gives their count in; files stay regular files.
    runner_.set_request_rules({MAX_SCRIPT_FRAMES, 0, true});
    struct Reset {
        host::ScenarioRunner& runner;
        ~Reset() { runner.set_request_rules({}); }
    } reset{runner_};
    while (std::getline(in, line)) {
        if (out.size() >= MAX_SCRIPT_REPLY) {
            out += host::ScenarioRunner::dump(
                json{{"ok", false},
                     {"error", "the reply reached the limit of " + std::to_string(MAX_SCRIPT_REPLY) + " bytes: line " +
                                   std::to_string(number + 1) + " and those after it did not run"}});
            out += '\n';
            break;
        }
        ++number;
        if (line.size() > MAX_SCRIPT_LINE) {
            out += host::ScenarioRunner::dump(json{{"ok", false},
                                                   {"error", "line " + std::to_string(number) + " is longer than " +
                                                                 std::to_string(MAX_SCRIPT_LINE) + " bytes"}});
            out += '\n';
            continue;
        }
        std::string confined;
        try {
            confined = confine_files(line, flights_);
        } catch (const BadRequest& e) {
            out += host::ScenarioRunner::dump(json{{"ok", false}, {"error", e.what()}});
            out += '\n';
            continue;
        }
        if (auto reply = runner_.handle(confined)) {
            out += host::ScenarioRunner::dump(*reply);
            out += '\n';
        }
    }
    // What the lines changed is drawn with the next frame (evaluated then
    // even while paused), so a tool that drives the panel at the frame rate
    // does not double the drawing.
    drain_log();
    return out;
}

json LivePanel::pointer(const nlohmann::ordered_json& request) {
    if (!request.is_object()) throw BadRequest("a pointer event must be a JSON object");
    const auto type_it = request.find("type");
    if (type_it == request.end() || !type_it->is_string())
        throw BadRequest("field \"type\" must be \"down\", \"move\", \"keep\" or \"up\"");
    const std::string type = type_it->get<std::string>();
    std::lock_guard lock(sim_mutex_);
    if (type == "down") {
        const int id = read_int(request, "view");
        if (id < 0 || static_cast<std::size_t>(id) >= views_.size())
            throw BadRequest("no view " + std::to_string(id) + " (the panel has " + std::to_string(views_.size()) +
                             ")");
        host::Gauge& gauge = *views_[static_cast<std::size_t>(id)].gauge;
        const PIXPOINT point{read_int(request, "x"), read_int(request, "y")};
        const auto area = host::Host::hit(gauge, point.x, point.y);
        if (!area) return {{"ok", true}, {"area", nullptr}};
        const std::uint64_t pressed_at = frames_;
        host_.click(gauge, *area, 0, 0, point);
        // The press brings the frame that was due next forward, so what it
        // changed shows now; the frame clock keeps 18 frames a second.
        if (!paused_ && !frame_brought_forward_) {
            host_.run_frame();
            ++frames_;
            frame_brought_forward_ = true;
        } else {
            for (auto& g : host_.gauges()) host_.evaluate(*g);
        }
        publish_changes(&gauge);
        json reply{{"ok", true}, {"area", *area}, {"frame", pressed_at}};
        const UINT32 flags = gauge.areas[*area - 1]->flags & (MOUSE_DOWN_REPEAT | MOUSE_LEFTDRAG);
        if (flags != 0) {
            if (holds_.size() >= MAX_HOLDS) throw BadRequest("too many buttons held at once");
            const int hold = next_hold_++;
            holds_[hold] = Hold{&gauge, *area, flags, point, false, 0, Clock::now()};
            reply["hold"] = hold;
        }
        return reply;
    }
    if (type == "move" || type == "keep" || type == "up") {
        const int id = read_int(request, "hold");
        const auto it = holds_.find(id);
        // A hold that timed out or was let go: nothing to do, and no error (the
        // page may send its last move after the release).
        if (it == holds_.end()) return {{"ok", true}, {"held", false}};
        if (type == "up") {
            holds_.erase(it);
            return {{"ok", true}, {"held", false}};
        }
        it->second.seen = Clock::now();
        if (type == "move") {
            const PIXPOINT point{read_int(request, "x"), read_int(request, "y")};
            if (point.x != it->second.point.x || point.y != it->second.point.y) it->second.moved = true;
            it->second.point = point;
        }
        return {{"ok", true}, {"held", true}};
    }
    throw BadRequest("field \"type\" must be \"down\", \"move\", \"keep\" or \"up\", not \"" + type + "\"");
}

LivePanel::Cursor LivePanel::new_cursor(std::optional<int> window) {
    Cursor c;
    if (window) {
        c.wanted.assign(views_.size(), false);
        bool any = false;
        for (const View& v : views_)
            if (v.window == *window) c.wanted[static_cast<std::size_t>(v.id)] = any = true;
        if (!any) throw BadRequest("the panel has no window " + std::to_string(*window) + " with gauges");
    }
    std::lock_guard lock(pub_mutex_);
    c.versions.assign(published_.size(), 0);
    c.sounds = sound_count_;
    c.status = 0;
    c.published = 0;  // the first event carries every image
    return c;
}

std::optional<std::string> LivePanel::next_event(Cursor& cursor, std::chrono::milliseconds timeout) {
    std::vector<std::pair<std::size_t, std::shared_ptr<const std::string>>> images;
    std::vector<std::string> sounds;
    std::string status;
    std::uint64_t frame = 0;
    {
        std::unique_lock lock(pub_mutex_);
        frame = published_frame_;
        pub_cv_.wait_for(lock, timeout, [&] { return stopping_ || publish_count_ != cursor.published; });
        if (stopping_) return std::nullopt;
        if (publish_count_ == cursor.published) return std::string();
        cursor.published = publish_count_;
        for (std::size_t i = 0; i < published_.size(); ++i) {
            if (published_[i].version > cursor.versions[i] && (cursor.wanted.empty() || cursor.wanted[i])) {
                cursor.versions[i] = published_[i].version;
                images.emplace_back(i, published_[i].image);
            }
        }
        for (const auto& [n, cue] : sounds_)
            if (n > cursor.sounds) sounds.push_back(cue);
        cursor.sounds = sound_count_;
        if (cursor.status != status_version_ && !status_json_.empty()) status = status_json_;
        cursor.status = status_version_;
    }
    if (images.empty() && sounds.empty() && status.empty()) return std::string();
    std::size_t size = 64;
    for (const auto& [id, image] : images) size += image->size() + 16;
    std::string event;
    event.reserve(size);
    event += "event: update\ndata: {\"frame\":";
    event += std::to_string(frame);
    event += ",\"views\":[";
    for (std::size_t k = 0; k < images.size(); ++k) {
        if (k > 0) event += ',';
        event += '[';
        event += std::to_string(images[k].first);
        event += ",\"";
        event += *images[k].second;
        event += "\"]";
    }
    event += "],\"sounds\":";
    event += json(sounds).dump();
    if (!status.empty()) {
        event += ",\"status\":";
        event += status;
    }
    event += "}\n\n";
    return event;
}

void LivePanel::count_sent(std::size_t bytes) {
    std::lock_guard lock(pub_mutex_);
    bytes_sent_ += bytes;
}

bool LivePanel::open_stream(std::size_t limit) {
    std::lock_guard lock(pub_mutex_);
    if (streams_ >= limit) return false;
    ++streams_;
    return true;
}

void LivePanel::close_stream() {
    std::lock_guard lock(pub_mutex_);
    --streams_;
}

}  // namespace web

/*
 * Runs the panel's simulation on its own thread at a fixed frame rate, draws the canvas after each
 * frame and publishes, per view, what changed as versioned image entries (a whole PNG or the
 * changed rectangles) that event streams read through a Cursor in next_event. Two mutexes split
 * the state: sim_mutex_ guards the host, holds, frame counters and shown_ (the pixels last
 * published per view), while pub_mutex_ guards the published versions, sounds, status and stream
 * counters. Where both are held, sim_mutex_ is taken first, which is why next_event lets go of
 * pub_mutex_ before wholes_of. The HTTP entry points (script, pointer, status, stats) take
 * sim_mutex_ and share the publishing path with tick, and confine_files limits which files a
 * script line may name.
 */
#include "host/web/live_panel.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "host/base/errors.h"
#include "host/protocol/json_forms.h"
#include "host/render/encode.h"
#include "host/web/sounds.h"

namespace host::web {

using json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

namespace {

// Integer nanoseconds, with the remainder dropped: for example, at 18 frames a second this is
// 55,555,555 ns.
constexpr std::chrono::nanoseconds FRAME_PERIOD{1'000'000'000 / FRAMES_PER_SECOND};
// publish_changes trims sounds_ to this many cues, dropping the oldest, so a reader whose cursor
// lags further behind misses the older cues.
constexpr std::size_t MAX_SOUNDS_KEPT = 64;

// CPU time used so far by the calling thread, in milliseconds; tick subtracts two readings. For
// example, 2 s and 500,000 ns give 2000.5.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Throws BadRequest when the field is missing, not a number, not finite or outside ±1e6, which
// keeps the cast to int defined; otherwise it floors, so -2.5 gives -3 and 7.9 gives 7.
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
    // More than 4 characters means something comes before ".csv". Since '/' and '\\' are not in
    // the allowed set, the name stays a single entry of the flights directory, and a leading '.'
    // refuses names such as "..csv".
    return name.size() > 4 && name.size() <= 64 && name.front() != '.' && name.ends_with(".csv") &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-' || c == '.';
           });
}

}  // namespace

namespace {

// Whether a scenario line is a "click" command.
bool is_click(const std::string& line) {
    // Any parse failure counts as "not a click" rather than an error; the runner reports bad lines
    // itself.
    try {
        const nlohmann::json command = host::parse_input(line, host::SCENARIO_LINE_LIMITS);
        // value() gives null when "cmd" is missing, and null never equals "click".
        return command.is_object() && command.value("cmd", nlohmann::json()) == "click";
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// Returns the line unchanged for commands that name no file, throws BadRequest for refused ones,
// and for "flight" and "record" returns the command re-serialised with its path resolved under
// `flights`.
std::string confine_files(const std::string& line, const std::filesystem::path& flights) {
    nlohmann::json command;
    try {
        command = host::parse_input(line, host::SCENARIO_LINE_LIMITS);
    } catch (const std::exception&) {
        // Left as it is, so that runner_.handle produces the parse error in its own reply form.
        return line;  // the runner gives the error
    }
    // Lines without a string "cmd" pass through untouched; the runner decides what to do with
    // them.
    if (!command.is_object() || !command.contains("cmd") || !command["cmd"].is_string()) return line;
    const std::string cmd = command["cmd"].get<std::string>();
    // What the command table flags as loading code is not offered over HTTP.
    if (const host::CommandEntry* entry = host::find_command(cmd); entry && (entry->flags & host::LOADS_CODE))
        throw BadRequest("over HTTP " + host::in_quotes(cmd) +
                         " is not offered (it loads module code into the server): load the gauges with the panel file");
    // A preset must be a bare name: any slash, backslash or ".json" suffix is refused, and
    // anything else passes through unchanged.
    if (cmd == "model" && command.contains("preset") && command["preset"].is_string()) {
        const std::string preset = command["preset"].get<std::string>();
        if (preset.find('/') != std::string::npos || preset.find('\\') != std::string::npos ||
            preset.ends_with(".json"))
            throw BadRequest("preset " + host::in_quotes(preset) + ": over HTTP a preset is named, not a file");
        return line;
    }
    // From here on, only "flight" and "record" with a string path are rewritten.
    if ((cmd != "flight" && cmd != "record") || !command.contains("path") || !command["path"].is_string()) return line;
    std::string name = command["path"].get<std::string>();
    const std::string listed = flights.string() + "/";
    // For example, with flights "/p/flights", a path "/p/flights/a.csv" becomes "a.csv", while a
    // bare "a.csv" is left as it is.
    if (name.rfind(listed, 0) == 0) name = name.substr(listed.size());  // as /api/status lists it
    if (!plain_flight_name(name))
        throw BadRequest("path " + host::in_quotes(command["path"].get<std::string>()) +
                         ": over HTTP a flight file is a plain name (letters, digits, '_', '-', '.', ending in "
                         "\".csv\") in " +
                         listed);
    // Built from the checked plain name, so the file lies directly in `flights`.
    const std::filesystem::path file = flights / name;
    std::error_code ec;
    // symlink_status, unlike status, also counts a dangling symlink as an existing entry. When the
    // call fails, ec is set, the status type is none and exists is false.
    if (cmd == "record" && std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
        throw BadRequest("path " + host::in_quotes(file.string()) + ": a recording does not replace a file");
    if (cmd == "record") {
        // Counting stops at MAX_FLIGHT_FILES, so a large directory is not walked in full. If the
        // directory cannot be opened, ec is set, the loop is empty and the count stays 0.
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(flights, ec)) {
            (void)entry;
            if (++files >= MAX_FLIGHT_FILES) break;
        }
        if (files >= MAX_FLIGHT_FILES)
            throw BadRequest(listed + " holds " + std::to_string(MAX_FLIGHT_FILES) +
                             " files, the most a recording over HTTP adds to: remove some first");
    }
    // The path is replaced by the full path under flights_, and the replace error handler keeps
    // dump from throwing on invalid UTF-8.
    command["path"] = file.string();
    return command.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

LivePanel::LivePanel(host::Host& host, host::ScenarioRunner& runner, host::Panel panel)
    : host_(host),
      runner_(runner),
      panel_(std::move(panel)),
      flights_(std::filesystem::path(panel_.file).parent_path() / "flights") {
    // Resolves every placement (loaded, the gauge name its module declares).
    canvas_ = std::make_unique<host::PanelCanvas>(host_, panel_);
    // Every view derives its position, visible part and pixel size from this layout.
    const host::PanelLayout& layout = canvas_->layout();
    // The whole panel image; each view's box is clipped to it to give the part that is drawn.
    const host::Area image{0, 0, layout.width, layout.height};

    json windows = json::array();
    json views = json::array();
    int right = 0;
    int bottom = 0;
    // Views are pushed in window order and place order. Indexing views_, shown_ and published_ by
    // v.id requires the place ids to be 0..n-1 in this same order.
    for (const auto& lw : layout.windows) {
        const host::PanelWindow& w = *lw.window;
        json ids = json::array();
        for (const std::size_t index : lw.places) {
            const host::GaugePlace& place = layout.places[index];
            host::Gauge* gauge = place.gauge;
            View v;
            v.id = place.id;
            v.window = w.number;
            v.gauge = gauge;
            v.box = place.box;
            // Can have zero width or height when the gauge lies fully off the panel image; such a
            // view is never reached by a draw.
            v.visible = host::intersection(place.box, image);
            // The view's position inside its window, which is what the page lays out.
            v.x = place.box.x - lw.area.x;
            v.y = place.box.y - lw.area.y;
            v.width = place.width;
            v.height = place.height;
            // At least one pixel in each direction, so shown_ and the PNG of every view have a
            // non-zero size.
            v.pixel_width = std::max(1, place.box.width);
            v.pixel_height = std::max(1, place.box.height);
            json areas = json::array();
            // Area numbers start at 1, matching what Host::hit returns and how pointer indexes
            // areas[*area - 1].
            for (std::size_t i = 0; i < gauge->areas.size(); ++i) {
                const MOUSERECT& a = *gauge->areas[i];
                areas.push_back({{"n", i + 1},
                                 {"box", {a.box.x, a.box.y, a.box.w, a.box.h}},
                                 {"cursor", host::cursor_name(a.cursor)},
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
                             {"gauge_width", place.gauge_width},
                             {"gauge_height", place.gauge_height},
                             {"areas", std::move(areas)}});
            ids.push_back(v.id);
            views_.push_back(v);
        }
        // The panel size sent to pages is the furthest right and bottom edges over all windows.
        right = std::max(right, w.x + w.width);
        bottom = std::max(bottom, w.y + w.height);
        windows.push_back({{"number", w.number},
                           {"title", w.title},
                           {"x", w.x},
                           {"y", w.y},
                           {"width", w.width},
                           {"height", w.height},
                           {"background", host::colour_text(w.background)},
                           {"views", std::move(ids)}});
    }
    // hold_renew_ms is a third of HOLD_TIMEOUT, so a page that sends "keep" at that interval can
    // miss two renewals before tick drops the hold.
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

    // Both are indexed by view id; shown_ starts all zero, so the first publish_changes sends
    // whatever the drawing differs from a clear image.
    published_.resize(views_.size());
    shown_.resize(views_.size());
    for (const View& v : views_)
        shown_[static_cast<std::size_t>(v.id)].assign(
            static_cast<std::size_t>(v.pixel_width) * static_cast<std::size_t>(v.pixel_height), 0);
    // Status as it stands before any note; note() replaces it.
    status_json_ = json{{"paused", false}, {"note", ""}}.dump();
    runner_.attach_live(this);
    // The frame thread has not started yet, but publish_changes still expects sim_mutex_ to be
    // held, as in tick.
    std::lock_guard lock(sim_mutex_);
    for (auto& g : host_.gauges()) host_.evaluate(*g);
    publish_changes();
    // A view with no pixel on the panel still has an image, all clear.
    std::lock_guard published(pub_mutex_);
    for (const View& v : views_) {
        Published& p = published_[static_cast<std::size_t>(v.id)];
        // Views that already got a version from publish_changes are skipped. The others, whose
        // drawing matched the clear buffer or which are off the panel, get a whole clear image, so
        // that a new reader's first event covers every view.
        if (p.version != 0) continue;
        // version_ is one counter for all views, so versions strictly increase across the panel.
        p.version = ++version_;
        p.whole = std::make_shared<WholeImage>(v, p.version, shown_[static_cast<std::size_t>(v.id)]);
    }
}

LivePanel::~LivePanel() {
    // The frame thread is joined before the runner is detached, so no tick runs afterwards.
    stop();
    runner_.attach_live(nullptr);
}

// The live host drains the operation record at every step for the sound
// cues; "log" replies with what was kept since the last "log".
std::vector<host::Operation> LivePanel::take_log(std::size_t& dropped) {
    // Draining first includes the operations since the last step. The kept record then moves out
    // and is cleared, and `dropped` reports how many were discarded by the cap in the meantime.
    drain_log();
    std::vector<host::Operation> ops(std::make_move_iterator(kept_ops_.begin()),
                                     std::make_move_iterator(kept_ops_.end()));
    dropped = dropped_ops_;
    kept_ops_.clear();
    dropped_ops_ = 0;
    return ops;
}

void LivePanel::pause(bool paused) {
    // note("") republishes the status with the new paused flag and clears any note.
    paused_ = paused;
    note("");
}

void LivePanel::start() {
    // A second call while the thread runs does nothing.
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { run(); });
}

void LivePanel::stop() {
    {
        std::lock_guard lock(pub_mutex_);
        // Set under pub_mutex_, the mutex that run and next_event wait on, so neither misses the
        // wake-up that follows.
        stopping_ = true;
    }
    pub_cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool LivePanel::stopping() const {
    std::lock_guard lock(pub_mutex_);
    return stopping_;
}

// Frames follow a fixed schedule (next += FRAME_PERIOD) rather than a sleep after each tick, so
// the average rate holds even when tick times vary. The wait returns early only for stop.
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

// The whole frame runs under sim_mutex_, so HTTP handlers never see a half-run frame.
void LivePanel::tick() {
    std::lock_guard lock(sim_mutex_);
    const double start = thread_cpu_ms();
    const auto now = Clock::now();
    try {
        // A hold not renewed within HOLD_TIMEOUT is dropped. Otherwise h.frames counts the frames
        // since the press.
        for (auto it = holds_.begin(); it != holds_.end();) {
            Hold& h = it->second;
            if (now - h.seen > HOLD_TIMEOUT) {
                it = holds_.erase(it);
                continue;
            }
            ++h.frames;
            // The first repeat comes at REPEAT_DELAY_FRAMES, then one every REPEAT_EVERY_FRAMES.
            // For example, a delay of 9 and an interval of 3 repeat on frames 9, 12, 15 and so on.
            if ((h.flags & MOUSE_DOWN_REPEAT) != 0 && h.frames >= REPEAT_DELAY_FRAMES &&
                (h.frames - REPEAT_DELAY_FRAMES) % REPEAT_EVERY_FRAMES == 0)
                host_.hold(*h.gauge, h.area, MOUSE_DOWN_REPEAT, h.point);
            // A drag is sent at most once per frame, and only when a move changed the point since
            // the last one.
            if ((h.flags & MOUSE_LEFTDRAG) != 0 && h.moved) {
                host_.hold(*h.gauge, h.area, MOUSE_LEFTDRAG, h.point);
                h.moved = false;
            }
            ++it;
        }
        if (link_ != nullptr) {
            link_->frame(host_);
            // Only a change of the link's state republishes the status, keeping the current note.
            if (const std::string state = link_->state(); state != link_state_) {
                link_state_ = state;
                note(note_);  // the pages learn the link's state
            }
        }
        // When show_press already ran this period's frame, this tick only evaluates, so the
        // simulation still advances one frame per period.
        if (frame_brought_forward_) {
            frame_brought_forward_ = false;  // a press ran this frame already
            for (auto& g : host_.gauges())
                if (!host::Host::stopped(*g)) host_.evaluate(*g);
        } else if (!paused_) {
            host_.run_frame();
            ++frames_;
        } else {
            // Paused: gauges are evaluated and redrawn without advancing the simulation or
            // frames_.
            for (auto& g : host_.gauges())
                if (!host::Host::stopped(*g)) host_.evaluate(*g);
        }
        publish_changes();
    } catch (const std::exception& e) {
        // A failing frame becomes a note on the pages, and the loop keeps running on the next
        // period.
        note(std::string("frame failed: ") + e.what());
    }
    // Measured around the whole tick, failures included; stats reports the total and the maximum.
    const double used = thread_cpu_ms() - start;
    frame_cpu_total_ms_ += used;
    frame_cpu_max_ms_ = std::max(frame_cpu_max_ms_, used);
}

// Cues come only from play_sound operations whose path cue_of_path recognises; every operation is
// kept for "log".
void LivePanel::drain_log() {
    for (host::Operation& op : host_.take_log()) {
        if (op.kind == host::Operation::Kind::play_sound)
            if (auto cue = cue_of_path(op.text)) new_sounds_.push_back(*cue);
        kept_ops_.push_back(std::move(op));
    }
    // The oldest operations go first, and each one is counted so take_log can report how many were
    // lost.
    while (kept_ops_.size() > MAX_KEPT_OPERATIONS) {
        kept_ops_.pop_front();
        ++dropped_ops_;
    }
}

namespace {

// The event entry of a view's image: [id,"base64"], or [id,"base64",x,y] for
// a rectangle of it with its top left at (x, y) of the view's image.
std::shared_ptr<const std::string> image_entry(int id, const host::Pixels& pixels, std::optional<host::Area> part) {
    // The base64 PNG goes inside JSON string quotes, which needs no escaping since base64 uses no
    // quote or backslash.
    std::string entry = "[" + std::to_string(id) + ",\"" + host::base64(host::png_bytes(pixels)) + "\"";
    if (part) entry += "," + std::to_string(part->x) + "," + std::to_string(part->y);
    entry += "]";
    return std::make_shared<const std::string>(std::move(entry));
}

}  // namespace

// Keeps the pixels and encodes the PNG only when entry() is first called.
LivePanel::WholeImage::WholeImage(const View& v, std::uint64_t at, std::vector<std::uint32_t> p)
    : view(v), version(at), pixels(std::move(p)) {}

// Used when encode_change already encoded a whole image, so that image is not encoded twice.
LivePanel::WholeImage::WholeImage(const View& v, std::uint64_t at, std::shared_ptr<const std::string> e)
    : view(v), version(at), entry_(std::move(e)) {}

// Encodes at most once under its own mutex; every later caller shares the same string. The row
// stride is pixel_width because the pixels are a packed copy.
std::shared_ptr<const std::string> LivePanel::WholeImage::entry() {
    std::lock_guard lock(mutex_);
    if (!entry_)
        entry_ = image_entry(view.id,
                             {pixels.data(), static_cast<std::size_t>(view.pixel_width), view.pixel_width,
                              view.pixel_height},
                             std::nullopt);
    return entry_;
}

namespace {

// Side of the square tiles a view's image is compared in: the changed tiles,
// joined into rectangles, travel, so two changes far apart (the speed and
// altitude tapes of a display) do not send the pixels between them.
constexpr int TILE = 32;
// More rectangles than this, or rectangles covering more than this part of
// the image, and the whole image travels instead.
constexpr std::size_t MAX_PARTS = 12;
// For example, in a 100×100 view, more than 8,000 changed pixels send the whole image.
constexpr double MOST_OF_IMAGE = 0.8;

// The rectangles of pixels that differ between `now` and `was` (of one size),
// each as tight as its changed pixels.
std::vector<host::Area> changed_parts(const host::Pixels& now, const host::Pixels& was) {
    // Rounded up so partial tiles at the right and bottom edges count. For example, 100×40 pixels
    // give 4 columns and 2 rows.
    const int columns = (now.width + TILE - 1) / TILE, rows = (now.height + TILE - 1) / TILE;
    std::vector<char> tiles(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    for (int y = 0; y < now.height; ++y) {
        const std::uint32_t* a = now.data + static_cast<std::size_t>(y) * now.stride;
        const std::uint32_t* b = was.data + static_cast<std::size_t>(y) * was.stride;
        // An unchanged pixel row skips the per-tile checks altogether.
        if (std::memcmp(a, b, static_cast<std::size_t>(now.width) * sizeof *a) == 0) continue;
        for (int c = 0; c < columns; ++c) {
            const int x = c * TILE, w = std::min(TILE, now.width - x);
            // Pixel row y falls in tile row y / TILE.
            char& tile = tiles[static_cast<std::size_t>(y / TILE * columns + c)];
            // A tile already marked is not compared again on later rows.
            if (tile == 0 && std::memcmp(a + x, b + x, static_cast<std::size_t>(w) * sizeof *a) != 0) tile = 1;
        }
    }
    // Runs of changed tiles in a row of tiles, joined with the run of the
    // same columns in the rows below.
    std::vector<host::Area> parts;
    // Indices into parts of the runs that ended on the previous tile row, which are the only ones
    // a run may extend.
    std::vector<std::size_t> open;  // parts that reach the row above
    for (int r = 0; r < rows; ++r) {
        std::vector<std::size_t> reaching;
        for (int c = 0; c < columns;) {
            if (tiles[static_cast<std::size_t>(r * columns + c)] == 0) {
                ++c;
                continue;
            }
            int end = c;
            while (end < columns && tiles[static_cast<std::size_t>(r * columns + end)] != 0) ++end;
            // Clipped to the image. For example, with a width of 100, a run of tile columns 2 to 3
            // starts at x 64 and is min(128, 100) − 64 = 36 wide.
            const host::Area run{c * TILE, r * TILE, std::min(end * TILE, now.width) - c * TILE,
                                 std::min(TILE, now.height - r * TILE)};
            // Only a run with exactly the same x and width extends a part from the row above; an
            // L-shaped change therefore becomes two parts.
            const auto above = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
                return parts[i].x == run.x && parts[i].width == run.width;
            });
            if (above != open.end()) {
                parts[*above].height += run.height;
                reaching.push_back(*above);
            } else {
                reaching.push_back(parts.size());
                parts.push_back(run);
            }
            c = end;
        }
        // A part not continued on this row drops out of open and stops growing.
        open = std::move(reaching);
    }
    // Each as tight as its pixels.
    for (host::Area& part : parts) {
        // Starts inverted (x0, y0 past the far edge, x1, y1 at −1) so the first changed row sets
        // all four.
        int x0 = part.x + part.width, y0 = part.y + part.height, x1 = -1, y1 = -1;
        for (int y = part.y; y < part.y + part.height; ++y) {
            const std::uint32_t* a = now.data + static_cast<std::size_t>(y) * now.stride;
            const std::uint32_t* b = was.data + static_cast<std::size_t>(y) * was.stride;
            int first = part.x, last = part.x + part.width - 1;
            while (first <= last && a[first] == b[first]) ++first;
            if (first > last) continue;
            while (a[last] == b[last]) --last;
            x0 = std::min(x0, first);
            x1 = std::max(x1, last);
            y0 = std::min(y0, y);
            // Rows go downward, so the last changed row seen is the bottom one.
            y1 = y;
        }
        // Every part covers whole tiles that a differing pixel marked, so x1 and y1 are always set
        // here.
        part = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    return parts;
}

}  // namespace

// Compares the view's visible part of the canvas with shown_ and copies the changed pixels into
// shown_, so shown_ always holds what readers have at the view's newest version. It then appends
// one Change, with a matching entry in `wholes` (empty unless the whole image travels).
void LivePanel::encode_change(const View& v, std::vector<std::pair<std::size_t, Change>>& out,
                              std::vector<std::shared_ptr<const std::string>>& wholes) {
    std::vector<std::uint32_t>& shown = shown_[static_cast<std::size_t>(v.id)];
    const host::Pixels image{shown.data(), static_cast<std::size_t>(v.pixel_width), v.pixel_width, v.pixel_height};
    // The visible part in the view's own coordinates. For example, a box at x −10 whose visible
    // part starts at 0 gives an inside.x of 10.
    const host::Area inside{v.visible.x - v.box.x, v.visible.y - v.box.y, v.visible.width, v.visible.height};
    std::vector<host::Area> parts =
        changed_parts(host::pixels_of(canvas_->image()).part(v.visible), image.part(inside));
    if (parts.empty()) return;  // redrawn, and the same pixels
    std::int64_t changed = 0;
    for (host::Area& part : parts) {
        // changed_parts returns coordinates relative to the visible part; shifting by inside makes
        // them view coordinates.
        part.x += inside.x;
        part.y += inside.y;
        changed += std::int64_t{part.width} * part.height;
    }
    const host::Pixels panel = host::pixels_of(canvas_->image());
    for (const host::Area& part : parts)
        for (int y = part.y; y < part.y + part.height; ++y)
            std::memcpy(&shown[static_cast<std::size_t>(y) * image.stride + static_cast<std::size_t>(part.x)],
                        panel.data + static_cast<std::size_t>(v.box.y + y) * panel.stride +
                            static_cast<std::size_t>(v.box.x + part.x),
                        static_cast<std::size_t>(part.width) * sizeof(std::uint32_t));
    // The whole image travels when there are more than MAX_PARTS rectangles or they cover more
    // than MOST_OF_IMAGE of the view, for example 13 parts, or 8,100 of 10,000 pixels.
    const bool whole = parts.size() > MAX_PARTS ||
                       static_cast<double>(changed) > MOST_OF_IMAGE * v.pixel_width * v.pixel_height;
    Change c;
    if (whole) {
        c.entry = image_entry(v.id, image, std::nullopt);
        // Also kept in wholes, so publish can store it as this version's WholeImage for readers
        // that need the whole image.
        wholes.push_back(c.entry);
    } else {
        // An empty slot keeps wholes aligned index for index with changes.
        wholes.emplace_back();
        std::string entries;
        for (const host::Area& part : parts) {
            if (!entries.empty()) entries += ',';
            // Each rectangle is its own [id,"png",x,y] entry, joined with commas, so one Change
            // can add several entries to the event.
            entries += *image_entry(v.id, image.part(part), part);
        }
        c.entry = std::make_shared<const std::string>(std::move(entries));
    }
    out.emplace_back(static_cast<std::size_t>(v.id), std::move(c));
}

// Expects sim_mutex_ to be held. The views of `first` (the pressed gauge) are encoded and
// published in a publish call of their own before the others are encoded, so readers get the
// press's image without waiting for the rest.
void LivePanel::publish_changes(const host::Gauge* first) {
    drain_log();
    const host::FrameChanges drawn = canvas_->draw();
    // A view counts as reached only when a drawn area overlaps its visible part.
    const auto reached = [&](const View& v) {
        return std::any_of(drawn.areas.begin(), drawn.areas.end(),
                           [&](const host::Area& a) { return host::intersection(a, v.visible).width > 0; });
    };
    std::vector<std::pair<std::size_t, Change>> changes;
    std::vector<std::shared_ptr<const std::string>> wholes;
    const auto publish = [&] {
        // With nothing new, readers are not woken.
        if (changes.empty() && new_sounds_.empty()) return;
        {
            std::lock_guard lock(pub_mutex_);
            // The frame number sent with each event; next_event reads it under this lock.
            published_frame_ = frames_;
            for (std::size_t k = 0; k < changes.size(); ++k) {
                Published& p = published_[changes[k].first];
                Change& c = changes[k].second;
                // base is the version this change applies on; next_event follows the chain of
                // changes from the reader's version by matching base.
                c.base = p.version;
                c.version = p.version = ++version_;
                // Without a whole entry, p.whole is cleared, since an older WholeImage no longer
                // matches p.version; wholes_of builds one from shown_ when a reader needs it.
                p.whole = wholes[k] ? std::make_shared<WholeImage>(views_[changes[k].first], p.version, wholes[k])
                                    : nullptr;
                p.changes.push_back(std::move(c));
                while (p.changes.size() > MAX_KEPT_CHANGES) p.changes.pop_front();
            }
            // Each cue gets the next number, so a cursor takes exactly the cues numbered above its
            // own count.
            for (auto& s : new_sounds_) sounds_.emplace_back(++sound_count_, std::move(s));
            while (sounds_.size() > MAX_SOUNDS_KEPT) sounds_.pop_front();
            ++publish_count_;
        }
        changes.clear();
        wholes.clear();
        new_sounds_.clear();
        pub_cv_.notify_all();
    };
    // Even without a draw, sounds queued by drain_log are still published.
    if (drawn.areas.empty()) return publish();
    if (first != nullptr) {
        for (const View& v : views_)
            if (v.gauge == first && reached(v)) encode_change(v, changes, wholes);
        publish();
    }
    for (const View& v : views_)
        if (v.gauge != first && reached(v)) encode_change(v, changes, wholes);
    publish();
}

void LivePanel::show_press(const host::Gauge* pressed) {
    // The press brings the frame that was due next forward, so what it
    // changed shows now; the frame clock keeps 18 frames a second.
    if (!paused_ && !frame_brought_forward_) {
        host_.run_frame();
        ++frames_;
        frame_brought_forward_ = true;
    } else {
        // Paused, or a frame already brought forward this period: gauges are evaluated only, so a
        // press never runs two frames in one period.
        for (auto& g : host_.gauges()) host_.evaluate(*g);
    }
    publish_changes(pressed);
}

// Rebuilds the status sent to pages with the paused flag, the note, the names of stopped gauges
// and the link's status. status_version_ makes each cursor send it once, and publish_count_ wakes
// waiting readers.
void LivePanel::note(const std::string& text) {
    {
        std::lock_guard lock(pub_mutex_);
        json status{{"paused", paused_}, {"note", text}};
        json stopped = json::array();
        for (const auto& g : host_.gauges())
            if (host::Host::stopped(*g)) stopped.push_back(g->name);
        if (!stopped.empty()) status["stopped"] = stopped;
        if (link_ != nullptr) status["link"] = link_->status();
        status_json_ = host::ScenarioRunner::dump(status);
        ++status_version_;
        ++publish_count_;
    }
    pub_cv_.notify_all();
    note_ = text;
}

// The fuller status for requests, taken under sim_mutex_, with each stopped gauge's reason.
json LivePanel::status() {
    std::lock_guard lock(sim_mutex_);
    // Modules stopped for a fault or for overrunning their budget.
    json stopped = json::array();
    for (const auto& g : host_.gauges())
        if (host::Host::stopped(*g)) stopped.push_back({{"gauge", g->name}, {"error", host::Host::stop_reason(*g)}});
    json s{{"paused", paused_},
           {"frames", frames_},
           {"note", note_},
           {"model", host_.model().enabled()},
           {"stopped", stopped}};
    if (link_ != nullptr) s["link"] = link_->status();
    return s;
}

void LivePanel::attach_link(host::link::Link* link) {
    std::lock_guard lock(sim_mutex_);
    // The next tick compares against an empty state, so it notes the new link's state.
    link_ = link;
    link_state_.clear();
}

// Copies the frame figures under sim_mutex_ and lets go before taking pub_mutex_, so the two locks
// are never held together here. The mean is total CPU over frames_, or 0 while no frame has run.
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

// Runs each line of the body under sim_mutex_ and returns one JSON reply per line, each ended by
// '\n'. Reset restores the runner's request rules on every exit, exceptions included.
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
    bool ran = false;      // a command line ran
    bool pressed = false;  // one of them pressed a gauge
    while (std::getline(in, line)) {
        // Checked before each line, so the reply passes the limit by at most one line's reply plus
        // this error. The remaining lines do not run.
        if (out.size() >= MAX_SCRIPT_REPLY) {
            out += host::ScenarioRunner::dump(
                json{{"ok", false},
                     {"error", "the reply reached the limit of " + std::to_string(MAX_SCRIPT_REPLY) + " bytes: line " +
                                   std::to_string(number + 1) + " and those after it did not run"}});
            out += '\n';
            break;
        }
        ++number;
        // Too long a line gets an error reply and is skipped; numbering still counts it.
        if (line.size() > MAX_SCRIPT_LINE) {
            out += host::ScenarioRunner::dump(json{{"ok", false},
                                                   {"error", "line " + std::to_string(number) + " is longer than " +
                                                                 std::to_string(MAX_SCRIPT_LINE) + " bytes"}});
            out += '\n';
            continue;
        }
        std::string confined;
        try {
            // A refused file or command gives an error line and the script goes on with the next
            // line.
            confined = confine_files(line, flights_);
        } catch (const BadRequest& e) {
            out += host::ScenarioRunner::dump(json{{"ok", false}, {"error", e.what()}});
            out += '\n';
            continue;
        }
        // A line for which handle returns no reply adds nothing to the output and does not count
        // as run.
        if (auto reply = runner_.handle(confined)) {
            ran = true;
            pressed = pressed || is_click(confined);
            out += host::ScenarioRunner::dump(*reply);
            out += '\n';
        }
    }
    // What the lines changed shows at once: a press brings the next frame
    // forward, as a page's does; other lines are evaluated and drawn.
    if (pressed) {
        // nullptr: no gauge's views are published ahead of the others.
        show_press(nullptr);
    } else if (ran) {
        for (auto& g : host_.gauges()) host_.evaluate(*g);
        publish_changes();
    } else {
        // Nothing ran, but operations recorded meanwhile are still drained, so the log and cues
        // stay current.
        drain_log();
    }
    return out;
}

// "down" presses an area and may start a hold; "move", "keep" and "up" act on a hold by its
// number.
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
        // A point on no area is not an error: the reply has a null area and nothing is pressed.
        const auto area = host::Host::hit(gauge, point.x, point.y);
        if (!area) return {{"ok", true}, {"area", nullptr}};
        // Read before show_press, which may advance frames_, so the reply names the frame the
        // press came in.
        const std::uint64_t pressed_at = frames_;
        host_.click(gauge, *area, 0, 0, point);
        show_press(&gauge);
        json reply{{"ok", true}, {"area", *area}, {"frame", pressed_at}};
        // Area numbers start at 1, hence the − 1. Only repeat and drag areas keep a hold.
        const UINT32 flags = gauge.areas[*area - 1]->flags & (MOUSE_DOWN_REPEAT | MOUSE_LEFTDRAG);
        if (flags != 0) {
            if (holds_.size() >= MAX_HOLDS) throw BadRequest("too many buttons held at once");
            // Hold numbers only grow, so a stale number from a page never matches a newer hold.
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
        // "keep" and "move" renew the hold, so tick does not time it out.
        it->second.seen = Clock::now();
        if (type == "move") {
            const PIXPOINT point{read_int(request, "x"), read_int(request, "y")};
            // Repeating the same point marks no move, so tick sends no extra drag.
            if (point.x != it->second.point.x || point.y != it->second.point.y) it->second.moved = true;
            it->second.point = point;
        }
        return {{"ok", true}, {"held", true}};
    }
    throw BadRequest("field \"type\" must be \"down\", \"move\", \"keep\" or \"up\", not \"" + type + "\"");
}

// An empty `wanted` means every view. Versions at 0 make every published view new to this cursor,
// while the sound count starts at the current one, so past cues are not replayed.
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

// Waits up to `timeout`. It returns nullopt on stop, and an empty string when nothing new reached
// this reader, which the caller can send as a keep-alive. Otherwise it returns one server-sent
// "update" event.
std::optional<std::string> LivePanel::next_event(Cursor& cursor, std::chrono::milliseconds timeout) {
    std::vector<std::shared_ptr<const std::string>> entries;
    std::vector<std::shared_ptr<WholeImage>> wholes;  // encoded after the lock is let go
    std::vector<std::size_t> whole_views;             // of the entries still to take, in order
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
            const Published& p = published_[i];
            std::uint64_t& seen = cursor.versions[i];
            // Skipped when the reader already has this version, or when the view is outside its
            // window filter.
            if (p.version <= seen || (!cursor.wanted.empty() && !cursor.wanted[i])) continue;
            // The changes since the version the reader has, while they are
            // all kept; else the whole image.
            const auto from = std::find_if(p.changes.begin(), p.changes.end(),
                                           [&](const Change& c) { return c.base == seen; });
            // A reader with version 0 has never had this view's image, so it gets the whole one.
            if (seen != 0 && from != p.changes.end()) {
                for (auto c = from; c != p.changes.end(); ++c) entries.push_back(c->entry);
            } else {
                entries.emplace_back();
                wholes.push_back(p.whole);
                whole_views.push_back(i);
            }
            seen = p.version;
        }
        for (const auto& [n, cue] : sounds_)
            if (n > cursor.sounds) sounds.push_back(cue);
        cursor.sounds = sound_count_;
        // Status goes out only when it changed since this cursor last sent it.
        if (cursor.status != status_version_ && !status_json_.empty()) status = status_json_;
        cursor.status = status_version_;
    }
    // Whole images no longer kept are taken now, at the version published
    // by then, which the reader then has.
    std::vector<std::size_t> missing;
    // Whole images not kept are made by wholes_of, which takes sim_mutex_ before pub_mutex_, so
    // this runs only after pub_mutex_ was let go above.
    for (std::size_t k = 0; k < wholes.size(); ++k)
        if (!wholes[k]) missing.push_back(whole_views[k]);
    if (!missing.empty()) {
        auto taken = wholes_of(missing);
        for (std::size_t k = 0, m = 0; k < wholes.size(); ++k)
            if (!wholes[k]) wholes[k] = std::move(taken[m++]);
    }
    // A whole image taken later can be newer than the version recorded at 835; the cursor records
    // the version it actually gets, so later chains start from it.
    for (std::size_t k = 0; k < wholes.size(); ++k) cursor.versions[whole_views[k]] = wholes[k]->version;
    std::size_t next_whole = 0;
    // The empty slots are filled in order with the whole images, encoded here outside pub_mutex_.
    for (auto& e : entries)
        if (!e) e = wholes[next_whole++]->entry();
    if (entries.empty() && sounds.empty() && status.empty()) return std::string();
    // Room for the fixed text plus each entry and its comma, so the event is built with one
    // allocation.
    std::size_t size = 64;
    for (const auto& e : entries) size += e->size() + 1;
    std::string event;
    event.reserve(size);
    // Server-sent event form: an event line, a data line, and a blank line ending the event.
    event += "event: update\ndata: {\"frame\":";
    event += std::to_string(frame);
    event += ",\"views\":[";
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k > 0) event += ',';
        event += *entries[k];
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

// Takes sim_mutex_ so shown_ cannot change while it is copied: under that lock shown_ matches
// p.version. A kept WholeImage is reused only when its version is current.
std::vector<std::shared_ptr<LivePanel::WholeImage>> LivePanel::wholes_of(const std::vector<std::size_t>& views) {
    std::lock_guard simulation(sim_mutex_);  // shown_ holds what was published at each view's version
    std::lock_guard lock(pub_mutex_);
    std::vector<std::shared_ptr<WholeImage>> taken;
    for (std::size_t i : views) {
        Published& p = published_[i];
        if (!p.whole || p.whole->version != p.version)
            p.whole = std::make_shared<WholeImage>(views_[i], p.version, shown_[i]);
        taken.push_back(p.whole);
    }
    return taken;
}

// Added to stats as bytes_sent.
void LivePanel::count_sent(std::size_t bytes) {
    std::lock_guard lock(pub_mutex_);
    bytes_sent_ += bytes;
}

// Refuses a stream when `limit` are already open; each true result must be paired with
// close_stream.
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

}  // namespace host::web

// The live panel: one simulation that many browser views watch and work.
//
// A simulation thread runs host frames at 18 a simulated second in real time
// (paused on request). Everything that touches the host (frames, presses,
// scenario lines) runs under one lock. After each frame, press or script the
// panel canvas (host/render/canvas.h) redraws the gauges whose evaluation
// changed, with the layers it keeps; each gauge place (a view) whose pixels
// the redraw reached is compared with what was last published of it, and only
// the rectangle of pixels that changed is encoded (PNG, for speed) and
// published, so a gauge that did not change costs one fingerprint a frame. A
// press, from a page or a script, is evaluated, drawn and published at once.
// The sound cues the gauges played are taken from the host's operation
// record, which is drained at each step so it never grows.
//
// Readers (the event streams of the pages) never take the simulation lock:
// they wait on the published images and cues, each with its own cursor, and
// take only what changed since their last look: the changed rectangles in
// order while they keep up, else the view's whole image (encoded once, when a
// reader first needs it). A slow reader skips to the latest images and costs
// the simulation nothing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/core/host.h"
#include "host/link/link.h"
#include "host/render/canvas.h"
#include "host/protocol/scenario.h"

namespace host::web {

// A request the live panel refuses: the message goes back with a 4xx status.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Frames a simulated second, and the host's repeat rate for held buttons: the
// first repeat after REPEAT_DELAY_FRAMES frames, then one every
// REPEAT_EVERY_FRAMES frames (a third of a second, then nine a second).
inline constexpr int FRAMES_PER_SECOND = 18;
inline constexpr int REPEAT_DELAY_FRAMES = 6;
inline constexpr int REPEAT_EVERY_FRAMES = 2;
// A held button or drag the page has not renewed for this long is let go (the
// page renews it twice a second; a page that went away stops renewing).
inline constexpr std::chrono::milliseconds HOLD_TIMEOUT{1500};
inline constexpr std::size_t MAX_HOLDS = 64;
// Operations kept for the scenario command "log" between two calls.
inline constexpr std::size_t MAX_KEPT_OPERATIONS = 50000;
// Longest scenario line /api/script takes.
inline constexpr std::size_t MAX_SCRIPT_LINE = 8192;
// Frames one /api/script body may run (100 simulated seconds): a body runs as
// one block, and the live panel waits for it.
inline constexpr long MAX_SCRIPT_FRAMES = 1800;
// Bytes of replies one /api/script body gets: lines after the reply reached
// it do not run.
inline constexpr std::size_t MAX_SCRIPT_REPLY = 8u << 20;
// Files in the flights folder beyond which a recording over HTTP is refused.
inline constexpr std::size_t MAX_FLIGHT_FILES = 1000;

// One place of a gauge on the panel (a gauge line of a window): its image is
// the panel's pixels of the gauge's rectangle (host/panel/layout.h).
struct View {
    int id = 0;      // the pages' name for it: order of the gauge lines over all windows
    int window = 0;  // NN of [WindowNN]
    host::Gauge* gauge = nullptr;
    host::Area box;       // its image on the panel
    host::Area visible;   // the part of box inside the panel image
    int x = 0;            // the image's top left in window pixels
    int y = 0;
    double width = 0;     // the gauge's size as placed
    double height = 0;
    int pixel_width = 0;  // size of its image, whole pixels
    int pixel_height = 0;
};

// Most changed rectangles of a view kept for readers: a reader further behind
// gets the view's whole image.
inline constexpr std::size_t MAX_KEPT_CHANGES = 8;

// A scenario line as the live panel runs it for a client: the file names it
// gives stay in the panel's flights folder `flights`. A flight is played from
// it and a recording written to it, named by a plain file name (or as
// /api/status lists it), and a recording never replaces a file; a preset is
// named, not given as a file. Lines with other commands come back as they
// are. Throws BadRequest naming what is refused.
std::string confine_files(const std::string& line, const std::filesystem::path& flights);

class LivePanel : private host::LiveSession {
public:
    // The gauges of the panel must be loaded; the host is evaluated and drawn
    // as it is now. Attaches itself to the runner: the lines it runs then get
    // the live panel's "pause", "resume" and "log" (host/protocol/commands.h).
    LivePanel(host::Host& host, host::ScenarioRunner& runner, host::Panel panel);
    ~LivePanel() override;
    LivePanel(const LivePanel&) = delete;
    LivePanel& operator=(const LivePanel&) = delete;

    // Starts and stops the simulation thread; stop also wakes every reader.
    void start();
    void stop();
    [[nodiscard]] bool stopping() const;

    // The panel's windows, gauge places and mouse areas, as JSON text.
    [[nodiscard]] const std::string& layout() const { return layout_; }
    // Paused or running, frames run, the last note (a preset or flight the
    // host refused), the host's repeat rate.
    nlohmann::ordered_json status();
    // Counters for measurement: frames, simulation CPU time per frame, streams.
    nlohmann::ordered_json stats();

    // Scenario lines, one command a line, against the live simulation; the
    // replies, one a line. Blank and comment lines get none.
    std::string script(const std::string& body);
    // A pointer event of a page: {"type":"down","view":V,"x":X,"y":Y} presses
    // at gauge pixel (X, Y) of view V; "move" (with "hold", "x", "y"), "keep"
    // and "up" (with "hold") go on with a held press. Throws BadRequest.
    nlohmann::ordered_json pointer(const nlohmann::ordered_json& request);
    // Sets the note the status shows (for example a preset the host refused).
    void note(const std::string& text);
    // A simulator flying the panel: its values go in before every frame, its
    // state is in the status (and pushed to the pages as it changes). Null
    // detaches it.
    void attach_link(host::link::Link* link);

    // What a reader has seen.
    struct Cursor {
        std::vector<std::uint64_t> versions;  // per view
        std::vector<bool> wanted;             // per view: its images are sent (all when empty)
        std::uint64_t sounds = 0;             // sound cues up to this number
        std::uint64_t status = 0;
        std::uint64_t published = 0;
    };
    // A cursor that has seen nothing of the images (the first event carries
    // every view) and every sound cue played so far.
    // With a window number, the cursor takes only the images of that
    // window's views (a page showing one window); throws BadRequest when the
    // panel has no such window.
    Cursor new_cursor(std::optional<int> window = std::nullopt);
    // Waits up to `timeout` for anything newer than the cursor and returns it
    // as one server-sent event, moving the cursor; an empty string when there
    // was nothing; nothing once stopping.
    std::optional<std::string> next_event(Cursor& cursor, std::chrono::milliseconds timeout);
    // Counts bytes written to pages' streams.
    void count_sent(std::size_t bytes);
    // Admits one more event stream, or refuses when `limit` are open.
    bool open_stream(std::size_t limit);
    void close_stream();

private:
    struct Hold {
        host::Gauge* gauge = nullptr;
        std::size_t area = 0;
        UINT32 flags = 0;
        PIXPOINT point{};
        bool moved = false;
        int frames = 0;
        std::chrono::steady_clock::time_point seen;
    };
    // A view's whole image at one version: its pixels, encoded when a reader
    // first needs them, or the entry already encoded.
    struct WholeImage {
        WholeImage(const View& view, std::uint64_t version, std::vector<std::uint32_t> pixels);
        WholeImage(const View& view, std::uint64_t version, std::shared_ptr<const std::string> entry);
        // The event entry [id,"PNG in base64"]; encodes it on the first call.
        std::shared_ptr<const std::string> entry();

        const View& view;
        const std::uint64_t version;
        const std::vector<std::uint32_t> pixels;  // pixel_width x pixel_height, or none with the entry

    private:
        std::mutex mutex_;
        std::shared_ptr<const std::string> entry_;
    };
    // The changed rectangles of a view, from version `base` to `version`: the
    // event entries [id,"PNG in base64",x,y], or its whole image.
    struct Change {
        std::uint64_t base = 0;
        std::uint64_t version = 0;
        std::shared_ptr<const std::string> entry;
    };
    struct Published {
        std::uint64_t version = 0;
        // The whole image at `version`; null until a reader needs it (taken
        // from shown_ then), unless the last change sent the whole anyway.
        std::shared_ptr<WholeImage> whole;
        std::deque<Change> changes;
    };

    void run();
    void tick();
    // With the simulation lock held: drain the host's record, compare every
    // gauge's evaluation and publish what changed.
    // The places of `first` (the gauge just pressed) are drawn and published
    // before the others.
    void publish_changes(const host::Gauge* first = nullptr);
    void drain_log();
    // Compares view `v` on the canvas with what was last published of it and
    // adds the entries of its changed rectangles to `out`, with the whole
    // image's entry in `wholes` when the whole image travels (else null).
    void encode_change(const View& v, std::vector<std::pair<std::size_t, Change>>& out,
                       std::vector<std::shared_ptr<const std::string>>& wholes);
    // The whole image of every view in `views` as last published, taken from
    // the shown pixels where none is kept. Takes the simulation lock.
    std::vector<std::shared_ptr<WholeImage>> wholes_of(const std::vector<std::size_t>& views);
    // Runs the frame a press brings forward (or evaluates, paused) and
    // publishes what changed, `pressed`'s places first.
    void show_press(const host::Gauge* pressed);
    // The runner's live commands: under the simulation lock, as every line runs.
    void pause(bool paused) override;
    std::vector<host::Operation> take_log(std::size_t& dropped) override;

    host::Host& host_;
    host::ScenarioRunner& runner_;
    host::Panel panel_;
    std::filesystem::path flights_;  // flights played and recorded over HTTP
    std::vector<View> views_;
    std::string layout_;

    // Simulation state, under sim_mutex_.
    std::mutex sim_mutex_;
    std::unique_ptr<host::PanelCanvas> canvas_;
    std::vector<std::vector<std::uint32_t>> shown_;  // per view: its pixels as last published
    std::map<int, Hold> holds_;
    int next_hold_ = 1;
    bool paused_ = false;
    bool frame_brought_forward_ = false;  // a press ran the frame due next
    std::uint64_t frames_ = 0;
    std::deque<host::Operation> kept_ops_;
    std::uint64_t dropped_ops_ = 0;
    std::vector<std::string> new_sounds_;
    std::string note_;
    host::link::Link* link_ = nullptr;
    std::string link_state_;
    double frame_cpu_total_ms_ = 0;
    double frame_cpu_max_ms_ = 0;

    // Published state, under pub_mutex_.
    mutable std::mutex pub_mutex_;
    std::condition_variable pub_cv_;
    std::vector<Published> published_;
    std::deque<std::pair<std::uint64_t, std::string>> sounds_;
    std::uint64_t sound_count_ = 0;
    std::uint64_t version_ = 0;
    std::uint64_t publish_count_ = 0;
    std::uint64_t published_frame_ = 0;  // frames run when the images were last published
    std::uint64_t status_version_ = 1;
    std::string status_json_;
    bool stopping_ = false;
    std::size_t streams_ = 0;
    std::uint64_t bytes_sent_ = 0;

    std::thread thread_;
};

}  // namespace host::web

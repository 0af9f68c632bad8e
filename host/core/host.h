// The panel host: loads gauge modules, gives them the table of host
// operations, keeps the simulator values and the named variables, records
// every operation the modules call, evaluates element chains and routes clicks.
//
// Every call into a module goes through `Host::call`, which marks the calling
// gauge so that the operations it makes are recorded under its name. Calls run
// one at a time on the thread that owns the host.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/element_kinds.h"
#include "host/model/model.h"
#include "host/core/gauge_backend.h"
#include "host/core/native_gauge.h"
#include "host/core/named_variables.h"
#include "host/model/values.h"

namespace host {

struct Gauge {
    std::string name;
    std::size_t index = 0;  // place in Host::gauges(), load order
    std::unique_ptr<GaugeModule> module;
    GAUGEHDR* header = nullptr;              // the header as the host reads it (version, name, default width)
    std::vector<ELEMENT_HEADER*> elements;   // chain order, 0 = root; native modules only
    ElementRecords* records = nullptr;       // the module's elements, read and run through their kinds
    std::vector<UINT32> declared_flags;      // image flags as loaded
    std::vector<const MOUSERECT*> areas;     // child areas, 1 = areas[0]
    std::filesystem::path bitmaps;           // folder of the module's bitmaps
    int width = 0;                           // background bitmap size, 0 when unknown
    int height = 0;
    bool drawn = false;  // has been through a host frame (its first draw is behind it)
};

class Host final : private GaugeServices {
public:
    // The modules of `module_dir`, opened by `backend` (null: this platform's
    // own modules, NativeBackend).
    explicit Host(std::filesystem::path module_dir, std::unique_ptr<GaugeBackend> backend = nullptr);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Deliverables whose modules can be loaded, sorted.
    [[nodiscard]] std::vector<std::string> available() const;
    // Loads the gauges, then sends PRE_INSTALL to each in order, then
    // PRE_INITIALIZE to each. Throws HostError (nothing loaded) for an unknown,
    // repeated or already loaded name or a bad module file.
    void load(const std::vector<std::string>& names);
    [[nodiscard]] Gauge* find(const std::string& name);
    [[nodiscard]] const std::vector<std::unique_ptr<Gauge>>& gauges() const { return gauges_; }

    ValueStore& values() { return values_; }
    // Every event a gauge sends also goes to `sink` (a link to a simulator),
    // after the model; an empty sink stops that.
    using EventSink = std::function<void(UINT32 event_id, UINT32 param, model::EventSource source)>;
    void set_event_sink(EventSink sink) { event_sink_ = std::move(sink); }
    [[nodiscard]] const NamedVariables& named() const { return named_; }
    Model& model() { return model_; }

    void service(Gauge& gauge, SINT32 id);
    // One host frame: PRE_UPDATE to all, PRE_DRAW to all, a preset's clicks on
    // the gauges drawn for the first time, then every chain evaluated.
    void run_frame();
    // Refreshes source variables and calls every element callback in chain order.
    void evaluate(Gauge& gauge);
    // The gauge's module was stopped (an emulated module that faulted or
    // overran its budget): frames pass it by; calls to it are refused.
    [[nodiscard]] static bool stopped(const Gauge& gauge);
    [[nodiscard]] static std::string stop_reason(const Gauge& gauge);  // empty unless stopped

    // A press of child area `area` (1-based), then `repeat` repeats (areas with
    // MOUSE_DOWN_REPEAT) and `drag` drag calls (areas with MOUSE_LEFTDRAG). The
    // callbacks get `point` (gauge pixels) relative to the area, or the area's
    // centre when no point is given.
    void click(Gauge& gauge, std::size_t area, int repeat = 0, int drag = 0,
               std::optional<PIXPOINT> point = std::nullopt);
    // One further call of child area `area` (1-based) while the button stays
    // down: `flags` MOUSE_DOWN_REPEAT for a repeat of an area that repeats,
    // MOUSE_LEFTDRAG for a drag step of an area that takes drags; an area
    // without that flag is not called. `point` in gauge pixels. The live
    // panel's held buttons and drags.
    void hold(Gauge& gauge, std::size_t area, UINT32 flags, PIXPOINT point);

    // Plays the sound cues the gauges ask for, besides recording them (on
    // Windows; the native host records only).
    static void play_sounds(bool on) { NativeBackend::play_sounds(on); }
    // The first area in list order containing the point, 1-based.
    [[nodiscard]] static std::optional<std::size_t> hit(const Gauge& gauge, int x, int y);

    // The recorded operations since the last call, and clears the record. The
    // record keeps the newest `log_limit()` operations: older ones are dropped,
    // and their number since the last call is stored in `*dropped` if given.
    std::vector<Operation> take_log(std::size_t* dropped = nullptr);
    void clear_log() {
        log_.clear();
        dropped_ = 0;
    }
    static constexpr std::size_t DEFAULT_LOG_LIMIT = 100000;
    [[nodiscard]] std::size_t log_limit() const { return log_limit_; }
    void set_log_limit(std::size_t limit) { log_limit_ = limit; }

private:
    template <class Fn>
    auto call(Gauge& gauge, Fn&& fn);
    std::unique_ptr<Gauge> open_gauge(const std::string& name);

    // What the gauges ask of the host (GaugeServices).
    [[nodiscard]] bool calling() const override { return caller_ != nullptr; }
    [[nodiscard]] const std::string& caller_name() const override { return caller_->name; }
    void record(Operation op) override;
    SINT32 trigger_key_event(UINT32 event_id, UINT32 param) override;
    [[nodiscard]] FLOAT64 value(UINT32 token) const override { return values_.read(token); }
    NamedVariables& named_variables() override { return named_; }

    std::unique_ptr<GaugeBackend> backend_;
    std::filesystem::path module_dir_;
    std::vector<std::unique_ptr<Gauge>> gauges_;
    Gauge* caller_ = nullptr;
    SINT32 service_ = -1;  // the service being sent, -1 outside the gauge callback
    ValueStore values_;
    NamedVariables named_;
    Model model_;
    EventSink event_sink_;
    std::deque<Operation> log_;
    std::size_t log_limit_ = DEFAULT_LOG_LIMIT;
    std::size_t dropped_ = 0;  // operations dropped from the log since it was last taken
};

}  // namespace host

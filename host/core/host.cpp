/*
 * Implements the host. Loading checks every requested name and opens every module before adding
 * any of them, so a failure leaves the loaded gauges unchanged. Every call into a module goes
 * through call(), which makes this host the active services and the gauge the caller for the
 * length of the call, then restores both even when the call throws. That way, whatever a module
 * asks of the host is logged under its index. run_frame drives a frame's services, preset clicks
 * and evaluation, click and hold route mouse input, and record keeps the log within its limit.
 */
#include "host/core/host.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <utility>

#include "host/base/errors.h"
#include "host/base/text.h"

namespace host {

namespace {

// A click point relative to its area's origin, kept within 32 bits for a
// point far outside the area.
SINT32 offset_in(SINT32 p, SINT32 origin) {
    // The subtraction is done in 64 bits: p = INT32_MAX with origin = -10 gives INT32_MAX instead
    // of overflowing.
    return static_cast<SINT32>(std::clamp<std::int64_t>(std::int64_t{p} - origin, INT32_MIN, INT32_MAX));
}

bool valid_deliverable_name(const std::string& name) {
    // The name is 1 to 64 letters, digits or underscores, so once it is joined to the module
    // folder it cannot contain a path separator or a dot.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace

Host::Host(std::filesystem::path module_dir, std::unique_ptr<GaugeBackend> backend)
    : backend_(backend != nullptr ? std::move(backend) : std::make_unique<NativeBackend>()),
      module_dir_(std::move(module_dir)) {}

Host::~Host() {
    // Each gauge's name goes to named_.forget before clearing gauges_ destroys the modules.
    for (auto& g : gauges_) named_.forget(g->name);
    gauges_.clear();
    // The static active pointer is cleared only if it still points at this host, so another host's
    // pointer is left alone.
    if (active() == this) set_active(nullptr);
}

std::vector<std::string> Host::available() const {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code, a missing or unreadable folder makes the iterator empty instead of
    // throwing, so the list comes back empty.
    for (const auto& entry : std::filesystem::directory_iterator(module_dir_, ec)) {
        const auto& path = entry.path();
        if (entry.is_regular_file(ec) && path.extension() == backend_->extension() &&
            valid_deliverable_name(path.stem().string()))
            names.push_back(path.stem().string());
    }
    // Sorted so that load can check names with binary_search.
    std::sort(names.begin(), names.end());
    return names;
}

Gauge* Host::find(const std::string& name) {
    for (auto& g : gauges_)
        if (g->name == name) return g.get();
    return nullptr;
}

std::unique_ptr<Gauge> Host::open_gauge(const std::string& name) {
    auto gauge = std::make_unique<Gauge>();
    gauge->name = name;
    gauge->module = backend_->open(module_dir_, name, *this);
    GaugeModule& module = *gauge->module;
    // header, records and areas point into the module, which the Gauge owns, so they stay valid as
    // long as the Gauge does.
    gauge->header = &module.header();
    gauge->elements = module.native_elements();
    gauge->records = &module.records();
    // A copy of each element's flags as loaded, taken before any service or frame can change them.
    for (std::size_t i = 0; i < gauge->records->size(); ++i) gauge->declared_flags.push_back(gauge->records->flags(i));
    gauge->areas = module.areas();
    gauge->bitmaps = module.bitmap_folder();
    // The first record's bitmap sets the gauge size. When bitmap_size finds nothing, width and
    // height stay 0.
    if (const auto size = module.bitmap_size(gauge->records->read(0).bitmap)) {
        gauge->width = size->first;
        gauge->height = size->second;
    }
    return gauge;
}

void Host::load(const std::vector<std::string>& names) {
    std::vector<std::string> known = available();
    std::set<std::string> in_list;
    for (const auto& name : names) {
        // Every name is checked before any module is opened. A name that is not a valid file stem
        // cannot be in the known list, so both conditions refuse it alike.
        if (!valid_deliverable_name(name) || !std::binary_search(known.begin(), known.end(), name))
            throw HostError("unknown gauge " + in_quotes(name));
        if (find(name) != nullptr) throw HostError("gauge " + in_quotes(name) + " is already loaded");
        if (!in_list.insert(name).second) throw HostError("gauge " + in_quotes(name) + " is named twice");
    }
    std::vector<std::unique_ptr<Gauge>> opened;
    opened.reserve(names.size());
    for (const auto& name : names) opened.push_back(open_gauge(name));  // throws before anything changes

    const std::size_t first = gauges_.size();
    for (auto& g : opened) {
        // index matches the gauge's place in gauges_, and record copies it into each operation.
        g->index = gauges_.size();
        gauges_.push_back(std::move(g));
    }
    // All new gauges get PRE_INSTALL before any of them gets PRE_INITIALIZE, each pass in load
    // order.
    for (std::size_t i = first; i < gauges_.size(); ++i) service(*gauges_[i], PANEL_SERVICE_PRE_INSTALL);
    for (std::size_t i = first; i < gauges_.size(); ++i) service(*gauges_[i], PANEL_SERVICE_PRE_INITIALIZE);
}

template <class Fn>
auto Host::call(Gauge& gauge, Fn&& fn) {
    // Scope's destructor runs on return and on a throw alike. It calls after_call, then puts back
    // the previous caller and active host, so a call made inside another call restores the outer
    // one.
    struct Scope {
        GaugeServices* previous_host;
        Gauge* previous_caller;
        Host& self;
        Gauge& gauge;
        ~Scope() {
            gauge.module->after_call();
            self.caller_ = previous_caller;
            set_active(previous_host);
        }
    } scope{active(), caller_, *this, gauge};
    set_active(this);
    caller_ = &gauge;
    return fn();
}

void Host::service(Gauge& gauge, SINT32 id) {
    // trigger_key_event reads service_. The old value is put back on both the normal and the
    // throwing path, so nested service calls unwind correctly.
    const SINT32 previous = std::exchange(service_, id);
    try {
        call(gauge, [&] { gauge.module->service(id); });
    } catch (...) {
        service_ = previous;
        throw;
    }
    service_ = previous;
}

void Host::run_frame() {
    // Every module hears start_frame before any service, so per-frame time counting starts
    // together.
    for (auto& g : gauges_) g->module->start_frame();
    if (model_.active()) model_.frame(values_);  // the aircraft moves by one frame first
    for (auto& g : gauges_)
        if (!stopped(*g)) service(*g, PANEL_SERVICE_PRE_UPDATE);
    for (auto& g : gauges_)
        if (!stopped(*g)) service(*g, PANEL_SERVICE_PRE_DRAW);
    // A preset's clicks set the switches only a gauge keeps (a head's power
    // knob, a page switch), after the gauge's initial state at its first draw.
    // A gauge drawn before keeps its switches as they are: its clicks toggle.
    for (const model::PanelClick& c : model_.take_clicks()) {
        Gauge* g = find(c.gauge);
        // Only gauges not yet drawn take preset clicks; clicks naming an unknown gauge, or an area
        // past the end, are skipped.
        if (g != nullptr && !g->drawn && c.area <= g->areas.size()) click(*g, c.area);
    }
    // Set after the clicks, so a later preset finds these gauges drawn and leaves their switches
    // alone.
    for (auto& g : gauges_) g->drawn = true;
    for (auto& g : gauges_)
        if (!stopped(*g)) evaluate(*g);
}

bool Host::stopped(const Gauge& gauge) { return !stop_reason(gauge).empty(); }

std::string Host::stop_reason(const Gauge& gauge) {
    // A gauge without a module has an empty reason and counts as running.
    return gauge.module ? gauge.module->stop_reason() : std::string();
}

void Host::evaluate(Gauge& gauge) {
    call(gauge, [&] {
        ElementRecords& records = *gauge.records;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const ElementKind& kind = describe(records.kind(i));
            // Every source of an element is refreshed from the value store before any of its
            // channels runs.
            for (std::size_t s = 0; s < kind.sources; ++s) records.refresh(i, s, values_.read(records.token(i, s)));
            for (std::size_t c = 0; c < kind.channels; ++c) records.keep(i, c, records.run(i, c));
            records.end_text(i);  // a string's text ends inside its buffer
        }
    });
}

std::optional<std::size_t> Host::hit(const Gauge& gauge, int x, int y) {
    for (std::size_t i = 0; i < gauge.areas.size(); ++i) {
        const PIXBOX& b = gauge.areas[i]->box;
        // The box is half-open: with x = 10 and w = 20 it holds x from 10 to 29. The first area in
        // list order wins where areas overlap, and the result is 1-based.
        if (x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h) return i + 1;
    }
    return std::nullopt;
}

void Host::click(Gauge& gauge, std::size_t area, int repeat, int drag, std::optional<PIXPOINT> point) {
    if (area == 0 || area > gauge.areas.size())
        throw HostError("gauge \"" + gauge.name + "\" has no area " + std::to_string(area) + " (it has " +
                        std::to_string(gauge.areas.size()) + ")");
    const MOUSERECT& rect = *gauge.areas[area - 1];
    // An area without a callback takes the click silently, with no call and no error.
    if (!gauge.module->has_mouse_callback(area - 1)) return;
    // With box origin (10, 10), the point (5, 7) becomes (-5, -3). With no point, a box 20 wide
    // and 10 high gets (10, 5).
    const PIXPOINT relative = point ? PIXPOINT{offset_in(point->x, rect.box.x), offset_in(point->y, rect.box.y)}
                                    : PIXPOINT{rect.box.w / 2, rect.box.h / 2};
    const auto press = [&](UINT32 flags) {
        // Each press gets a fresh copy, so a callback's write does not carry into the next press.
        PIXPOINT given = relative;  // the callback may write through its pointer
        call(gauge, [&] { gauge.module->mouse(area - 1, given, flags); });
    };
    press(MOUSE_LEFTSINGLE);
    // repeat and drag count only when the area's own flags include that kind; otherwise they are
    // ignored.
    if ((rect.flags & MOUSE_DOWN_REPEAT) != 0)
        for (int i = 0; i < repeat; ++i) press(MOUSE_DOWN_REPEAT);
    if ((rect.flags & MOUSE_LEFTDRAG) != 0)
        for (int i = 0; i < drag; ++i) press(MOUSE_LEFTDRAG);
}

void Host::hold(Gauge& gauge, std::size_t area, UINT32 flags, PIXPOINT point) {
    if (area == 0 || area > gauge.areas.size())
        throw HostError("gauge \"" + gauge.name + "\" has no area " + std::to_string(area));
    const MOUSERECT& rect = *gauge.areas[area - 1];
    // The area is called only if its flags share a bit with the given flags.
    if (!gauge.module->has_mouse_callback(area - 1) || (rect.flags & flags) == 0) return;
    PIXPOINT given{offset_in(point.x, rect.box.x), offset_in(point.y, rect.box.y)};
    call(gauge, [&] { gauge.module->mouse(area - 1, given, flags); });
}

std::vector<Operation> Host::take_log(std::size_t* dropped) {
    // The operations are moved out, and the dropped count is reported and reset together with the
    // log.
    std::vector<Operation> out(std::make_move_iterator(log_.begin()), std::make_move_iterator(log_.end()));
    log_.clear();
    if (dropped != nullptr) *dropped = dropped_;
    dropped_ = 0;
    return out;
}

void Host::record(Operation op) {
    // This needs a call in progress, because caller_ supplies the gauge index.
    op.gauge = caller_->index;
    // The oldest entries are dropped until there is room. If the limit is lowered to 3 while 5
    // entries are held, 3 are dropped before the push, leaving 3.
    while (!log_.empty() && log_.size() >= log_limit_) {
        log_.pop_front();
        ++dropped_;
    }
    // A limit of 0 keeps nothing, and each operation only raises the dropped count.
    if (log_limit_ == 0) {
        ++dropped_;
        return;
    }
    log_.push_back(std::move(op));
}

// ---- What the gauges ask of the host ---------------------------------------------

SINT32 Host::trigger_key_event(UINT32 event_id, UINT32 param) {
    record({Operation::Kind::trigger_key_event, 0, event_id, param, {}});
    const auto source =
        service_ == PANEL_SERVICE_PRE_DRAW ? model::EventSource::start_up : model::EventSource::control;
    model_.on_event(event_id, param, values_, source);
    if (event_sink_) event_sink_(event_id, param, source);
    // The event is always reported as taken.
    return 1;
}

}  // namespace host

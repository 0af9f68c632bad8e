/*
 * Loads native gauge modules from one folder, checks their records, runs them through the panel
 * service steps, evaluates their element records against the value store each frame, delivers
 * clicks to their mouse areas, and logs each operation the modules make. Modules call back through
 * static op_ functions, which find the host through active_ and the gauge through caller_. call()
 * sets both for the length of each module call and restores the previous pair afterwards. Named
 * variables are forgotten for every gauge before the gauges are destroyed.
 */
#include "host.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <utility>

#include "errors.h"
#include "json_forms.h"

namespace host {

// One static table serves every host; each entry finds the host to act on through active_.
PANELS Host::panels_ = {
    &Host::op_trigger_key_event, &Host::op_register_var_by_name, &Host::op_initialize_var_by_name,
    &Host::op_lookup_var,        &Host::op_unregister_var_by_name,
};
// Null whenever no host is inside a module call.
Host* Host::active_ = nullptr;

namespace {

// Chains and area lists are walked with a bound, so a module whose records
// loop or never end is refused instead of hanging the host.
constexpr std::size_t MAX_ELEMENTS = 1024;
constexpr std::size_t MAX_MOUSE_RECORDS = 1024;

std::string hex(std::uint64_t v) {
    std::ostringstream s;
    s << "0x" << std::hex << v;
    return s.str();
}

bool valid_deliverable_name(const std::string& name) {
    // Accepts 1 to 64 ASCII letters, digits and underscores, so "fuel_2" passes while "fuel-2",
    // "../x" and "" are refused. A name never holds a dot or a path separator before it is joined
    // to the folder.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace

Host::Host(std::filesystem::path module_dir) : module_dir_(std::move(module_dir)) {
    Module::receive_sounds(&Host::op_play_sound);
}

Host::~Host() {
    for (auto& g : gauges_) named_.forget(g->name);
    gauges_.clear();
    if (active_ == this) active_ = nullptr;
}

std::vector<std::string> Host::available() const {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code form makes a missing or unreadable folder give an empty list instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(module_dir_, ec)) {
        const auto& path = entry.path();
        if (entry.is_regular_file(ec) && path.extension() == Module::extension() &&
            valid_deliverable_name(path.stem().string()))
            names.push_back(path.stem().string());
    }
    // Sorted so that load can use binary_search on it.
    std::sort(names.begin(), names.end());
    return names;
}

Gauge* Host::find(const std::string& name) {
    for (auto& g : gauges_)
        if (g->name == name) return g.get();
    return nullptr;
}

std::unique_ptr<Gauge> Host::open_gauge(const std::string& name) const {
    auto gauge = std::make_unique<Gauge>();
    gauge->name = name;
    gauge->module = Module::open(module_dir_ / Module::file_name(name));
    const auto bad = [&](const std::string& why) { return HostError("module " + name + ": " + why); };
    const LINKAGE& linkage = gauge->module->linkage();
    // Every refusal throws HostError naming the module and what was wrong, before the gauge is
    // returned.
    if (linkage.module_id != MODULE_ID) throw bad("module id " + hex(linkage.module_id) + ", expected 0x13");
    if (gauge->module->imports()[0].id != IMPORT_PANELS_ID) throw bad("first import entry is not the PANELS table");
    GAUGEHDR* header = linkage.gauges[0];
    if (header == nullptr) throw bad("no gauge header");
    if (header->version != GAUGE_HEADER_VERSION) throw bad("gauge header version " + std::to_string(header->version));
    if (header->element_list == nullptr || *header->element_list == nullptr) throw bad("no element chain");
    gauge->header = header;

    std::set<const ELEMENT_HEADER*> seen;
    for (ELEMENT_HEADER* e = *header->element_list; e != nullptr;
         e = e->next_list != nullptr ? e->next_list[0] : nullptr) {
        if (element_kind(e->kind) == nullptr) throw bad("element " + std::to_string(gauge->elements.size()) + " has unknown kind");
        // A revisited element means the chain loops. The size bound takes up to MAX_ELEMENTS
        // elements and throws on the next one.
        if (!seen.insert(e).second || gauge->elements.size() == MAX_ELEMENTS) throw bad("element chain does not end");
        gauge->elements.push_back(e);
        // declared_flags keeps each element's image_flags as the module declared them at load.
        gauge->declared_flags.push_back(e->image_flags);
    }
    if (header->mouse_rects != nullptr) {
        auto* rect = const_cast<MOUSERECT*>(header->mouse_rects);  // the host's own records, as in a panel
        for (std::size_t i = 0; rect[i].type != MOUSE_RECT_EOL; ++i) {
            // A list with MAX_MOUSE_RECORDS records and still no MOUSE_RECT_EOL is refused.
            if (i == MAX_MOUSE_RECORDS) throw bad("mouse-area list does not end");
            if (rect[i].type == MOUSE_RECT_CHILD) gauge->areas.push_back(&rect[i]);
        }
    }
    gauge->records = std::make_unique<NativeRecords>(gauge->elements);
    gauge->bitmaps = gauge->module->bitmap_folder();
    // The gauge's size comes from the first element's bitmap when the module knows that bitmap's
    // size; otherwise width and height keep their defaults.
    if (const auto size = gauge->module->bitmap_size(gauge->elements[0]->bitmap)) {
        gauge->width = size->first;
        gauge->height = size->second;
    }
    return gauge;
}

void Host::load(const std::vector<std::string>& names) {
    std::vector<std::string> known = available();
    std::set<std::string> in_list;
    for (const auto& name : names) {
        // Every name is checked before any module is opened. A name can be refused for not being
        // in the folder, for being loaded already, or for appearing twice in the list.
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
        g->index = gauges_.size();
        // Only gauges that passed open_gauge get the host's PANELS table.
        g->module->imports()[0].panels = &panels_;
        gauges_.push_back(std::move(g));
    }
    // All new gauges get PRE_INSTALL before any of them gets PRE_INITIALIZE. Gauges loaded earlier
    // are not serviced again.
    for (std::size_t i = first; i < gauges_.size(); ++i) service(*gauges_[i], PANEL_SERVICE_PRE_INSTALL);
    for (std::size_t i = first; i < gauges_.size(); ++i) service(*gauges_[i], PANEL_SERVICE_PRE_INITIALIZE);
}

template <class Fn>
auto Host::call(Gauge& gauge, Fn&& fn) {
    // Scope's destructor puts back the previous host and caller when fn returns or throws, so a
    // nested call leaves the outer call's context as it found it.
    struct Scope {
        Host* previous_host;
        Gauge* previous_caller;
        Host& self;
        ~Scope() {
            self.caller_ = previous_caller;
            active_ = previous_host;
        }
    } scope{active_, caller_, *this};
    active_ = this;
    caller_ = &gauge;
    return fn();
}

void Host::service(Gauge& gauge, SINT32 id) {
    // A gauge without a callback is not entered at all, so active_ and caller_ stay as they were.
    if (gauge.header->gauge_callback == nullptr) return;
    call(gauge, [&] { gauge.header->gauge_callback(gauge.header, id, 0); });
}

void Host::run_frame() {
    // Each step runs for every gauge before the next step starts, and evaluation comes last.
    for (auto& g : gauges_) service(*g, PANEL_SERVICE_PRE_UPDATE);
    for (auto& g : gauges_) service(*g, PANEL_SERVICE_PRE_DRAW);
    for (auto& g : gauges_) evaluate(*g);
}

void Host::refresh(MODULE_VAR& var) const {
    var.previous = var.value;
    var.value = values_.read(var.token);
}

void Host::evaluate(Gauge& gauge) {
    call(gauge, [&] {
        ElementRecords& records = *gauge.records;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const ElementKind& kind = describe(records.kind(i));
            // Each element's sources are read from the value store by token before its channels
            // run, so the channels see this frame's values.
            for (std::size_t s = 0; s < kind.sources; ++s) records.refresh(i, s, values_.read(records.token(i, s)));
            for (std::size_t c = 0; c < kind.channels; ++c) records.keep(i, c, records.run(i, c));
            records.end_text(i);  // a string's text ends inside its buffer
        }
    });
}

std::optional<std::size_t> Host::hit(const Gauge& gauge, int x, int y) {
    for (std::size_t i = 0; i < gauge.areas.size(); ++i) {
        const PIXBOX& b = gauge.areas[i]->box;
        // The box is half-open. With box {10,10,20,20}, the point (29,29) hits and (30,10) misses.
        // The result is the 1-based area number that click expects, and the first matching area
        // wins.
        if (x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h) return i + 1;
    }
    return std::nullopt;
}

void Host::click(Gauge& gauge, std::size_t area, int repeat, int drag, std::optional<PIXPOINT> point) {
    if (area == 0 || area > gauge.areas.size())
        throw HostError("gauge \"" + gauge.name + "\" has no area " + std::to_string(area) + " (it has " +
                        std::to_string(gauge.areas.size()) + ")");
    MOUSERECT& rect = *gauge.areas[area - 1];
    if (rect.callback == nullptr) return;
    // A point far outside the area is kept within 32 bits relative to it.
    const auto from = [](SINT32 p, SINT32 origin) {
        // For p = INT32_MIN and origin 5, the difference is computed in 64 bits and clamped to
        // INT32_MIN instead of wrapping.
        return static_cast<SINT32>(std::clamp<std::int64_t>(std::int64_t{p} - origin, INT32_MIN, INT32_MAX));
    };
    PIXPOINT relative = point ? PIXPOINT{from(point->x, rect.box.x), from(point->y, rect.box.y)}
                              : PIXPOINT{rect.box.w / 2, rect.box.h / 2};
    const auto press = [&](UINT32 flags) {
        PIXPOINT given = relative;  // the callback may write through its pointer
        call(gauge, [&] { rect.callback(&given, flags); });
    };
    // There is always one single press; the repeat and drag presses are sent only when the area's
    // flags include those kinds.
    press(MOUSE_LEFTSINGLE);
    if ((rect.flags & MOUSE_DOWN_REPEAT) != 0)
        for (int i = 0; i < repeat; ++i) press(MOUSE_DOWN_REPEAT);
    if ((rect.flags & MOUSE_LEFTDRAG) != 0)
        for (int i = 0; i < drag; ++i) press(MOUSE_LEFTDRAG);
}

std::vector<Operation> Host::take_log(std::size_t* dropped) {
    // The log is handed over and emptied, and the dropped count is reported and reset with it.
    std::vector<Operation> out(std::make_move_iterator(log_.begin()), std::make_move_iterator(log_.end()));
    log_.clear();
    if (dropped != nullptr) *dropped = dropped_;
    dropped_ = 0;
    return out;
}

// Valid only inside call(); the op_ functions check caller_ before they reach it.
Gauge& Host::caller() { return *caller_; }

void Host::record(Operation op) {
    // Each entry is stamped with the index of the gauge whose call made it.
    op.gauge = caller_->index;
    // When full, the oldest entries make room, each counted as dropped. With a limit of 3 and 3
    // entries, one is popped and the new one is appended.
    while (!log_.empty() && log_.size() >= log_limit_) {
        log_.pop_front();
        ++dropped_;
    }
    // A limit of 0 keeps nothing, and the new operation only adds to the dropped count.
    if (log_limit_ == 0) {
        ++dropped_;
        return;
    }
    log_.push_back(std::move(op));
}

// ---- Operations called by the modules -------------------------------------------

SINT32 Host::op_trigger_key_event(UINT32 event_id, UINT32 param) {
    Host* h = active_;
    if (h == nullptr || h->caller_ == nullptr) return 0;
    h->record({Operation::Kind::trigger_key_event, 0, event_id, param, {}});
    // The model turns the event into changes in the host's value store.
    h->model_.on_event(event_id, param, h->values_);
    return 1;
}

SINT32 Host::op_register_var_by_name(SINT32* var, SINT32 type, const char* name) {
    Host* h = active_;
    if (h == nullptr || h->caller_ == nullptr) return 0;
    const std::string n = name != nullptr ? name : "";
    h->record({Operation::Kind::register_var_by_name, 0, static_cast<UINT32>(type), 0, n});
    // The publisher is the gauge in the current call, so forget can later withdraw the name when
    // that gauge goes.
    h->named_.publish(n, var, h->caller().name);
    return 1;
}

void Host::op_initialize_var_by_name(MODULE_VAR* var, const char* name) {
    Host* h = active_;
    if (h == nullptr || h->caller_ == nullptr) return;
    const std::string n = name != nullptr ? name : "";
    h->record({Operation::Kind::initialize_var_by_name, 0, 0, 0, n});
    h->named_.bind(var, n, h->caller().name);
}

void Host::op_lookup_var(MODULE_VAR* var) {
    Host* h = active_;
    if (h == nullptr || h->caller_ == nullptr) return;
    h->record({Operation::Kind::lookup_var, 0, var != nullptr ? var->token : 0, 0, {}});
    // A null var is still logged with token 0, but there is nothing to refresh.
    if (var != nullptr) h->refresh(*var);
}

void Host::op_unregister_var_by_name(const char* name) {
    Host* h = active_;
    if (h == nullptr || h->caller_ == nullptr) return;
    const std::string n = name != nullptr ? name : "";
    h->record({Operation::Kind::unregister_var_by_name, 0, 0, 0, n});
    h->named_.withdraw(n);
}

void Host::op_play_sound(const char* path, UINT32 flags) {
    Host* h = active_;
    if (h == nullptr || h->caller_ == nullptr) return;
    // Sound cues are only logged here.
    h->record({Operation::Kind::play_sound, 0, flags, 0, path != nullptr ? path : ""});
}

}  // namespace host

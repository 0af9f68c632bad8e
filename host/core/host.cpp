#include "host/core/host.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <utility>

#include "host/base/errors.h"
#include "host/base/text.h"
#ifdef VORTANE_EMULATION
#include "host/win32/emulated_module.h"
#endif

namespace host {

PANELS Host::panels_ = {
    &Host::op_trigger_key_event, &Host::op_register_var_by_name,   &Host::op_initialize_var_by_name,
    &Host::op_lookup_var,        &Host::op_unregister_var_by_name,
};
Host* Host::active_ = nullptr;

namespace {

// Chains and area lists are walked with a bound, so a module whose records
// loop or never end is refused instead of hanging the host.
constexpr std::size_t MAX_ELEMENTS = 1024;
constexpr std::size_t MAX_MOUSE_RECORDS = 1024;

// A click point relative to its area's origin, kept within 32 bits for a
// point far outside the area.
SINT32 offset_in(SINT32 p, SINT32 origin) {
    return static_cast<SINT32>(std::clamp<std::int64_t>(std::int64_t{p} - origin, INT32_MIN, INT32_MAX));
}

std::string hex(std::uint64_t v) {
    std::ostringstream s;
    s << "0x" << std::hex << v;
    return s.str();
}

bool valid_deliverable_name(const std::string& name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace

Host::Host(std::filesystem::path module_dir, ModuleFormat format)
    : format_(format), module_dir_(std::move(module_dir)) {
#ifndef VORTANE_EMULATION
    if (format_ == ModuleFormat::win32) throw HostError("this host cannot run 32-bit Windows modules under emulation");
#endif
    Module::receive_sounds(&Host::op_play_sound);
}

Host::~Host() {
    for (auto& g : gauges_) named_.forget(g->name);
    guest_published_.clear();
    gauges_.clear();
    if (active_ == this) active_ = nullptr;
}

std::vector<std::string> Host::available() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(module_dir_, ec)) {
        const auto& path = entry.path();
        if (entry.is_regular_file(ec) && path.extension() == module_extension() &&
            valid_deliverable_name(path.stem().string()))
            names.push_back(path.stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

Gauge* Host::find(const std::string& name) {
    for (auto& g : gauges_)
        if (g->name == name) return g.get();
    return nullptr;
}

std::string Host::module_extension() const { return format_ == ModuleFormat::win32 ? ".gau" : Module::extension(); }

std::unique_ptr<Gauge> Host::open_gauge(const std::string& name) const {
    if (format_ == ModuleFormat::win32) return open_emulated_gauge(name);
    auto gauge = std::make_unique<Gauge>();
    gauge->name = name;
    gauge->module = Module::open(module_dir_ / Module::file_name(name));
    const auto bad = [&](const std::string& why) { return HostError("module " + name + ": " + why); };
    const LINKAGE& linkage = gauge->module->linkage();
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
        if (element_kind(e->kind) == nullptr)
            throw bad("element " + std::to_string(gauge->elements.size()) + " has unknown kind");
        if (!seen.insert(e).second || gauge->elements.size() == MAX_ELEMENTS) throw bad("element chain does not end");
        gauge->elements.push_back(e);
        gauge->declared_flags.push_back(e->image_flags);
    }
    if (header->mouse_rects != nullptr) {
        auto* rect = const_cast<MOUSERECT*>(header->mouse_rects);  // the host's own records, as in a panel
        for (std::size_t i = 0; rect[i].type != MOUSE_RECT_EOL; ++i) {
            if (i == MAX_MOUSE_RECORDS) throw bad("mouse-area list does not end");
            if (rect[i].type == MOUSE_RECT_CHILD) gauge->areas.push_back(&rect[i]);
        }
    }
    gauge->records = std::make_unique<NativeRecords>(gauge->elements);
    gauge->bitmaps = gauge->module->bitmap_folder();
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
        if (!g->guest) g->module->imports()[0].panels = &panels_;  // an emulated module has its own
        gauges_.push_back(std::move(g));
    }
    for (std::size_t i = first; i < gauges_.size(); ++i) service(*gauges_[i], PANEL_SERVICE_PRE_INSTALL);
    for (std::size_t i = first; i < gauges_.size(); ++i) service(*gauges_[i], PANEL_SERVICE_PRE_INITIALIZE);
}

template <class Fn>
auto Host::call(Gauge& gauge, Fn&& fn) {
    struct Scope {
        Host* previous_host;
        Gauge* previous_caller;
        Host& self;
        Gauge& gauge;
        ~Scope() {
            if (gauge.guest) self.exchange_named(gauge);
            self.caller_ = previous_caller;
            active_ = previous_host;
        }
    } scope{active_, caller_, *this, gauge};
    active_ = this;
    caller_ = &gauge;
    return fn();
}

void Host::service(Gauge& gauge, SINT32 id) {
#ifdef VORTANE_EMULATION
    if (gauge.guest) {
        if (gauge.guest->callback == 0) return;
        const std::uint32_t args[] = {gauge.guest->header, static_cast<std::uint32_t>(id), 0};
        call(gauge, [&] { gauge.module->emulated()->call(gauge.guest->callback, args); });
        return;
    }
#endif
    if (gauge.header->gauge_callback == nullptr) return;
    const SINT32 previous = std::exchange(service_, id);
    call(gauge, [&] { gauge.header->gauge_callback(gauge.header, id, 0); });
    service_ = previous;
}

void Host::run_frame() {
#ifdef VORTANE_EMULATION
    // Each emulated module's processor time is counted a frame at a time.
    for (auto& g : gauges_)
        if (g->module && g->module->emulated() != nullptr) g->module->emulated()->start_frame();
#endif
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
        if (g != nullptr && !g->drawn && c.area <= g->areas.size()) click(*g, c.area);
    }
    for (auto& g : gauges_) g->drawn = true;
    for (auto& g : gauges_)
        if (!stopped(*g)) evaluate(*g);
}

bool Host::stopped(const Gauge& gauge) { return !stop_reason(gauge).empty(); }

std::string Host::stop_reason(const Gauge& gauge) {
#ifdef VORTANE_EMULATION
    if (gauge.module && gauge.module->emulated() != nullptr && gauge.module->emulated()->faulted())
        return gauge.module->emulated()->fault_message();
#endif
    (void)gauge;
    return {};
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
            for (std::size_t s = 0; s < kind.sources; ++s) records.refresh(i, s, values_.read(records.token(i, s)));
            for (std::size_t c = 0; c < kind.channels; ++c) records.keep(i, c, records.run(i, c));
            records.end_text(i);  // a string's text ends inside its buffer
        }
    });
}

std::optional<std::size_t> Host::hit(const Gauge& gauge, int x, int y) {
    for (std::size_t i = 0; i < gauge.areas.size(); ++i) {
        const PIXBOX& b = gauge.areas[i]->box;
        if (x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h) return i + 1;
    }
    return std::nullopt;
}

void Host::click(Gauge& gauge, std::size_t area, int repeat, int drag, std::optional<PIXPOINT> point) {
    if (area == 0 || area > gauge.areas.size())
        throw HostError("gauge \"" + gauge.name + "\" has no area " + std::to_string(area) + " (it has " +
                        std::to_string(gauge.areas.size()) + ")");
    MOUSERECT& rect = *gauge.areas[area - 1];
    const std::uint32_t guest_callback = gauge.guest ? gauge.guest->area_callbacks[area - 1] : 0;
    if (rect.callback == nullptr && guest_callback == 0) return;
    PIXPOINT relative = point ? PIXPOINT{offset_in(point->x, rect.box.x), offset_in(point->y, rect.box.y)}
                              : PIXPOINT{rect.box.w / 2, rect.box.h / 2};
    const auto press = [&](UINT32 flags) {
        PIXPOINT given = relative;  // the callback may write through its pointer
#ifdef VORTANE_EMULATION
        if (gauge.guest) {
            auto& module = *gauge.module->emulated();
            module.write_u32(gauge.guest->point, static_cast<std::uint32_t>(given.x));
            module.write_u32(gauge.guest->point + 4, static_cast<std::uint32_t>(given.y));
            const std::uint32_t args[] = {gauge.guest->point, flags};
            call(gauge, [&] { module.call(guest_callback, args); });
            return;
        }
#endif
        call(gauge, [&] { rect.callback(&given, flags); });
    };
    press(MOUSE_LEFTSINGLE);
    if ((rect.flags & MOUSE_DOWN_REPEAT) != 0)
        for (int i = 0; i < repeat; ++i) press(MOUSE_DOWN_REPEAT);
    if ((rect.flags & MOUSE_LEFTDRAG) != 0)
        for (int i = 0; i < drag; ++i) press(MOUSE_LEFTDRAG);
}

void Host::hold(Gauge& gauge, std::size_t area, UINT32 flags, PIXPOINT point) {
    if (area == 0 || area > gauge.areas.size())
        throw HostError("gauge \"" + gauge.name + "\" has no area " + std::to_string(area));
    MOUSERECT& rect = *gauge.areas[area - 1];
    if (rect.callback == nullptr || (rect.flags & flags) == 0) return;
    PIXPOINT given{offset_in(point.x, rect.box.x), offset_in(point.y, rect.box.y)};
    call(gauge, [&] { rect.callback(&given, flags); });
}

std::vector<Operation> Host::take_log(std::size_t* dropped) {
    std::vector<Operation> out(std::make_move_iterator(log_.begin()), std::make_move_iterator(log_.end()));
    log_.clear();
    if (dropped != nullptr) *dropped = dropped_;
    dropped_ = 0;
    return out;
}

Gauge& Host::caller() { return *caller_; }

void Host::record(Operation op) {
    op.gauge = caller_->index;
    while (!log_.empty() && log_.size() >= log_limit_) {
        log_.pop_front();
        ++dropped_;
    }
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
    h->model_.on_event(event_id, param, h->values_,
                       h->service_ == PANEL_SERVICE_PRE_DRAW ? model::EventSource::start_up : model::EventSource::control);
    return 1;
}

SINT32 Host::op_register_var_by_name(SINT32* var, SINT32 type, const char* name) {
    Host* h = active_;
    if (h == nullptr || h->caller_ == nullptr) return 0;
    const std::string n = name != nullptr ? name : "";
    h->record({Operation::Kind::register_var_by_name, 0, static_cast<UINT32>(type), 0, n});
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
    h->record({Operation::Kind::play_sound, 0, flags, 0, path != nullptr ? path : ""});
}

// ---- Modules run under emulation --------------------------------------------------

#ifdef VORTANE_EMULATION

namespace {

namespace emu = vortane::win32;

// Where every emulated module sees the page of named-variable cells.
constexpr std::uint32_t NAMED_CELLS_AT = 0x00030000;

// The 32-bit layout of the records the host reads from a module (4-byte
// pointers; the layout checks of records.h hold for it).
namespace guest {
constexpr std::uint32_t LINKAGE_FLAGS = 12;
constexpr std::uint32_t LINKAGE_PRIORITY = 16;
constexpr std::uint32_t LINKAGE_VERSION = 20;
constexpr std::uint32_t LINKAGE_GAUGES = 24;
constexpr std::uint32_t IMPORT_PANELS = 4;
constexpr std::uint32_t HEADER_NAME = 4;
constexpr std::uint32_t HEADER_ELEMENT_LIST = 8;
constexpr std::uint32_t HEADER_DEFAULT_WIDTH = 48;
constexpr std::uint32_t HEADER_MOUSE_RECTS = 56;
constexpr std::uint32_t HEADER_CALLBACK = 60;
constexpr std::uint32_t ELEMENT_NEXT_LIST = 24;
constexpr std::uint32_t ELEMENT_IMAGE_FLAGS = 32;
constexpr std::uint32_t MOUSERECT_SIZE = 44;
constexpr std::uint32_t MOUSERECT_CALLBACK = 36;
constexpr std::uint32_t VAR_POINTER = 4;
constexpr std::uint32_t VAR_VALUE = 16;
constexpr std::uint32_t VAR_PREVIOUS = 24;
constexpr std::size_t MAX_NAME = 256;
}  // namespace guest

std::string guest_string(const emu::EmulatedModule& module, std::uint32_t at) {
    return at != 0 ? module.read_cstring(at, guest::MAX_NAME) : std::string();
}

}  // namespace

// The five host operations as an emulated module calls them: the same
// records and effects as the native operations, on guest records.
struct GuestOperations {
    static std::uint32_t trigger_key_event(const emu::GuestArgs& a) {
        return static_cast<std::uint32_t>(Host::op_trigger_key_event(a.u32(0), a.u32(1)));
    }

    static std::uint32_t register_var_by_name(const emu::GuestArgs& a) {
        Host* h = Host::active_;
        if (h == nullptr || h->caller_ == nullptr) return 0;
        const std::uint32_t var = a.u32(0);
        const std::string name = guest_string(a.module(), a.u32(2));
        h->record({Operation::Kind::register_var_by_name, 0, a.u32(1), 0, name});
        if (var == 0) return 1;
        SINT32* cell = h->named_.cell(name);
        *cell = static_cast<SINT32>(a.module().read_u32(var));
        h->named_.publish(name, cell, h->caller().name);
        const auto same = [&](const Host::GuestPublication& p) { return p.name == name; };
        std::erase_if(h->guest_published_, same);
        h->guest_published_.push_back({&h->caller(), var, name});
        return 1;
    }

    static std::uint32_t initialize_var_by_name(const emu::GuestArgs& a) {
        Host* h = Host::active_;
        if (h == nullptr || h->caller_ == nullptr) return 0;
        const std::uint32_t var = a.u32(0);
        const std::string name = guest_string(a.module(), a.u32(1));
        h->record({Operation::Kind::initialize_var_by_name, 0, 0, 0, name});
        if (var == 0) return 0;
        // Bound to the name's cell, which holds the publisher's integer.
        const SINT32* cell = h->named_.cell(name);
        a.module().write_u32(var + guest::VAR_POINTER,
                             NAMED_CELLS_AT + static_cast<std::uint32_t>(h->named_.cell_offset(cell)));
        return 0;
    }

    static std::uint32_t lookup_var(const emu::GuestArgs& a) {
        Host* h = Host::active_;
        if (h == nullptr || h->caller_ == nullptr) return 0;
        const std::uint32_t var = a.u32(0);
        emu::EmulatedModule& m = a.module();
        const UINT32 token = var != 0 ? m.read_u32(var) : 0;
        h->record({Operation::Kind::lookup_var, 0, token, 0, {}});
        if (var != 0) {
            m.write_f64(var + guest::VAR_PREVIOUS, m.read_f64(var + guest::VAR_VALUE));
            m.write_f64(var + guest::VAR_VALUE, h->values_.read(token));
        }
        return 0;
    }

    static std::uint32_t unregister_var_by_name(const emu::GuestArgs& a) {
        Host* h = Host::active_;
        if (h == nullptr || h->caller_ == nullptr) return 0;
        const std::string name = guest_string(a.module(), a.u32(0));
        h->record({Operation::Kind::unregister_var_by_name, 0, 0, 0, name});
        std::erase_if(h->guest_published_, [&](const Host::GuestPublication& p) { return p.name == name; });
        h->named_.withdraw(name);
        return 0;
    }
};

std::unique_ptr<Gauge> Host::open_emulated_gauge(const std::string& name) const {
    emu::LoadOptions options;
    options.on_sound = [](const std::string& path, std::uint32_t flags) { op_play_sound(path.c_str(), flags); };
    auto loaded = emu::EmulatedModule::load(module_dir_ / (name + ".gau"), std::move(options));
    emu::EmulatedModule& m = *loaded;
    const auto bad = [&](const std::string& why) { return HostError("module " + name + ": " + why); };

    const std::uint32_t at = m.linkage();
    LINKAGE linkage{};
    linkage.module_id = m.read_u32(at);
    linkage.flags = m.read_u32(at + guest::LINKAGE_FLAGS);
    linkage.priority = m.read_u32(at + guest::LINKAGE_PRIORITY);
    linkage.version = m.read_u32(at + guest::LINKAGE_VERSION);
    const std::uint32_t header = m.read_u32(at + guest::LINKAGE_GAUGES);
    auto gauge = std::make_unique<Gauge>();
    gauge->name = name;
    gauge->module = Module::emulated(std::move(loaded), linkage);
    if (linkage.module_id != MODULE_ID) throw bad("module id " + hex(linkage.module_id) + ", expected 0x13");
    if (m.read_u32(m.import_table()) != IMPORT_PANELS_ID) throw bad("first import entry is not the PANELS table");
    if (header == 0) throw bad("no gauge header");
    GuestGauge g;
    g.header = header;
    g.header_record.version = m.read_u32(header);
    if (g.header_record.version != GAUGE_HEADER_VERSION)
        throw bad("gauge header version " + std::to_string(g.header_record.version));
    g.name = guest_string(m, m.read_u32(header + guest::HEADER_NAME));
    g.header_record.name = nullptr;  // set once the record has its place in the gauge
    g.header_record.default_width_mm = m.read_f64(header + guest::HEADER_DEFAULT_WIDTH);
    g.callback = m.read_u32(header + guest::HEADER_CALLBACK);
    const std::uint32_t list = m.read_u32(header + guest::HEADER_ELEMENT_LIST);
    if (list == 0 || m.read_u32(list) == 0) throw bad("no element chain");

    std::vector<std::uint32_t> elements;
    std::set<std::uint32_t> seen;
    for (std::uint32_t e = m.read_u32(list); e != 0;) {
        if (element_kind(m.read_u32(e)) == nullptr)
            throw bad("element " + std::to_string(elements.size()) + " has unknown kind");
        if (!seen.insert(e).second || elements.size() == MAX_ELEMENTS) throw bad("element chain does not end");
        elements.push_back(e);
        gauge->declared_flags.push_back(m.read_u32(e + guest::ELEMENT_IMAGE_FLAGS));
        const std::uint32_t next = m.read_u32(e + guest::ELEMENT_NEXT_LIST);
        e = next != 0 ? m.read_u32(next) : 0;
    }
    if (const std::uint32_t rects = m.read_u32(header + guest::HEADER_MOUSE_RECTS); rects != 0) {
        for (std::size_t i = 0;; ++i) {
            if (i == MAX_MOUSE_RECORDS) throw bad("mouse-area list does not end");
            const auto bytes =
                m.read_bytes(rects + static_cast<std::uint32_t>(i) * guest::MOUSERECT_SIZE, guest::MOUSERECT_SIZE);
            MOUSERECT r{};
            std::memcpy(&r, bytes.data(), guest::MOUSERECT_CALLBACK);  // the fields before the pointers
            if (r.type == MOUSE_RECT_EOL) break;
            if (r.type != MOUSE_RECT_CHILD) continue;
            std::uint32_t callback = 0;
            std::memcpy(&callback, bytes.data() + guest::MOUSERECT_CALLBACK, 4);
            g.area_records.push_back(r);
            g.area_callbacks.push_back(callback);
        }
    }
    g.point = m.allocate(sizeof(PIXPOINT));

    // The host's operations: a PANELS table of thunks in the guest.
    const std::uint32_t panels = m.allocate(5 * 4, 4);
    const std::pair<emu::HostFunction, unsigned> operations[] = {
        {&GuestOperations::trigger_key_event, 2},      {&GuestOperations::register_var_by_name, 3},
        {&GuestOperations::initialize_var_by_name, 2}, {&GuestOperations::lookup_var, 1},
        {&GuestOperations::unregister_var_by_name, 1},
    };
    const char* labels[] = {"trigger_key_event", "register_var_by_name", "initialize_var_by_name", "lookup_var",
                            "unregister_var_by_name"};
    for (std::size_t i = 0; i < std::size(operations); ++i)
        m.write_u32(panels + static_cast<std::uint32_t>(4 * i),
                    m.host_thunk(operations[i].first, operations[i].second, emu::CallingConvention::cdecl_,
                                 std::string("host operation ") + labels[i]));
    m.write_u32(m.import_table() + guest::IMPORT_PANELS, panels);
    m.map_host_memory(NAMED_CELLS_AT, named_.cell_page(), NamedVariables::PAGE_SIZE);

    gauge->guest = std::move(g);
    GuestGauge& kept = *gauge->guest;
    kept.header_record.name = kept.name.c_str();
    gauge->header = &kept.header_record;
    for (MOUSERECT& r : kept.area_records) gauge->areas.push_back(&r);
    gauge->records = std::make_unique<EmulatedRecords>(m, std::move(elements));
    gauge->bitmaps = gauge->module->bitmap_folder();
    if (const auto size = gauge->module->bitmap_size(gauge->records->read(0).bitmap)) {
        gauge->width = size->first;
        gauge->height = size->second;
    }
    return gauge;
}

void Host::exchange_named(const Gauge& gauge) noexcept {
    for (const GuestPublication& p : guest_published_) {
        try {
            emu::EmulatedModule& publisher = *p.gauge->module->emulated();
            SINT32* cell = named_.cell(p.name);
            const auto value = static_cast<SINT32>(publisher.read_u32(p.address));
            if (p.gauge == &gauge)
                *cell = value;
            else if (value != *cell)
                publisher.write_u32(p.address, static_cast<std::uint32_t>(*cell));
        } catch (const std::exception&) {
            // the publisher's integer was readable when it registered; nothing else to do
        }
    }
}

#else

std::unique_ptr<Gauge> Host::open_emulated_gauge(const std::string& name) const {
    throw HostError("cannot run module " + name + " under emulation on this host");
}

void Host::exchange_named(const Gauge&) noexcept {}

#endif  // VORTANE_EMULATION

}  // namespace host

/*
 * Holds the host operations a native module calls through its PANELS table, and the gauge object
 * for such a module. Each operation acts only while GaugeServices reports a module call in
 * progress; it records the operation and hands it to the named variables or to the services.
 * NativeGauge checks the module's linkage, gauge header, element chain and mouse records when it
 * is constructed, and installs the PANELS table only after that. NativeBackend opens a module by
 * its deliverable name, and it routes the modules' sound cues to op_play_sound.
 */
#include "host/core/native_gauge.h"

#include <set>

#include "host/core/module_file.h"

namespace host {

namespace {

// ---- The host operations a native module calls, through its PANELS table ----

GaugeServices* calling_services() {
    GaugeServices* s = GaugeServices::active();
    // Outside a module call there is no caller to record the operation against, so each operation
    // then returns 0 or does nothing.
    return s != nullptr && s->calling() ? s : nullptr;
}

std::string text_of(const char* name) { return name != nullptr ? name : ""; }

SINT32 op_trigger_key_event(UINT32 event_id, UINT32 param) {
    GaugeServices* s = calling_services();
    return s != nullptr ? s->trigger_key_event(event_id, param) : 0;
}

SINT32 op_register_var_by_name(SINT32* var, SINT32 type, const char* name) {
    GaugeServices* s = calling_services();
    if (s == nullptr) return 0;
    const std::string n = text_of(name);
    s->record({Operation::Kind::register_var_by_name, 0, static_cast<UINT32>(type), 0, n});
    // A null address is ignored by publish, but the call is still recorded and reports success.
    s->named_variables().publish(n, var, s->caller_name());
    return 1;
}

void op_initialize_var_by_name(MODULE_VAR* var, const char* name) {
    GaugeServices* s = calling_services();
    if (s == nullptr) return;
    const std::string n = text_of(name);
    s->record({Operation::Kind::initialize_var_by_name, 0, 0, 0, n});
    s->named_variables().bind(var, n, s->caller_name());
}

void op_lookup_var(MODULE_VAR* var) {
    GaugeServices* s = calling_services();
    if (s == nullptr) return;
    s->record({Operation::Kind::lookup_var, 0, var != nullptr ? var->token : 0, 0, {}});
    if (var == nullptr) return;
    // previous keeps the value from before this lookup, so the module can compare the two.
    var->previous = var->value;
    var->value = s->value(var->token);
}

void op_unregister_var_by_name(const char* name) {
    GaugeServices* s = calling_services();
    if (s == nullptr) return;
    const std::string n = text_of(name);
    s->record({Operation::Kind::unregister_var_by_name, 0, 0, 0, n});
    s->named_variables().withdraw(n);
}

void op_play_sound(const char* path, UINT32 flags) {
    GaugeServices* s = calling_services();
    if (s != nullptr) s->record({Operation::Kind::play_sound, 0, flags, 0, text_of(path)});
}

// Aggregate initialization fills the table's fields in their declared order, so these entries
// follow the order of PANELS. op_play_sound is not in the table; it reaches the modules through
// Module::receive_sounds.
PANELS panels = {
    &op_trigger_key_event, &op_register_var_by_name,   &op_initialize_var_by_name,
    &op_lookup_var,        &op_unregister_var_by_name,
};

// ---- A native module ----------------------------------------------------------

class NativeGauge final : public GaugeModule {
public:
    NativeGauge(std::unique_ptr<Module> module, const std::string& deliverable);

    const LINKAGE& linkage() const override { return module_->linkage(); }
    GAUGEHDR& header() override { return *header_; }
    ElementRecords& records() override { return *records_; }
    // The same pointers, copied into a vector of const pointers.
    std::vector<const MOUSERECT*> areas() const override { return {areas_.begin(), areas_.end()}; }
    std::vector<ELEMENT_HEADER*> native_elements() const override { return elements_; }

    void service(SINT32 id) override {
        // The gauge's own callback gets its header, the service id and 0; a module without a
        // callback is skipped.
        if (header_->gauge_callback != nullptr) header_->gauge_callback(header_, id, 0);
    }
    bool has_mouse_callback(std::size_t index) const override { return areas_.at(index)->callback != nullptr; }
    void mouse(std::size_t index, PIXPOINT& point, UINT32 flags) override {
        MOUSERECT& rect = *areas_.at(index);
        if (rect.callback != nullptr) rect.callback(&point, flags);
    }

    std::optional<std::pair<int, int>> bitmap_size(UINT32 id) const override { return module_->bitmap_size(id); }
    const std::filesystem::path& bitmap_folder() const override { return module_->bitmap_folder(); }

private:
    std::unique_ptr<Module> module_;
    GAUGEHDR* header_ = nullptr;
    std::vector<ELEMENT_HEADER*> elements_;
    std::unique_ptr<NativeRecords> records_;
    std::vector<MOUSERECT*> areas_;
};

NativeGauge::NativeGauge(std::unique_ptr<Module> module, const std::string& deliverable)
    : module_(std::move(module)) {
    const LINKAGE& linkage = module_->linkage();
    record_checks::module_id(deliverable, linkage.module_id);
    // The checks run before any record of the module is used. Each one throws with the
    // deliverable's name when it refuses.
    if (module_->imports()[0].id != IMPORT_PANELS_ID)
        throw record_checks::refused(deliverable, "first import entry is not the PANELS table");
    GAUGEHDR* header = linkage.gauges[0];
    if (header == nullptr) throw record_checks::refused(deliverable, "no gauge header");
    record_checks::header_version(deliverable, header->version);
    if (header->element_list == nullptr || *header->element_list == nullptr)
        throw record_checks::refused(deliverable, "no element chain");
    header_ = header;

    std::set<const ELEMENT_HEADER*> seen;
    // The chain follows next_list[0] until it is null. The seen set marks an element met a second
    // time, and that fact is passed to record_checks::element with the element's index.
    for (ELEMENT_HEADER* e = *header->element_list; e != nullptr;
         e = e->next_list != nullptr ? e->next_list[0] : nullptr) {
        record_checks::element(deliverable, elements_.size(), e->kind, !seen.insert(e).second);
        elements_.push_back(e);
    }
    if (header->mouse_rects != nullptr) {
        // Only MOUSE_RECT_CHILD records become areas, and their index is their place in areas_.
        // The list is read up to its MOUSE_RECT_EOL record.
        auto* rect = const_cast<MOUSERECT*>(header->mouse_rects);  // the host's own records, as in a panel
        for (std::size_t i = 0; rect[i].type != MOUSE_RECT_EOL; ++i) {
            record_checks::mouse_record(deliverable, i);
            if (rect[i].type == MOUSE_RECT_CHILD) areas_.push_back(&rect[i]);
        }
    }
    records_ = std::make_unique<NativeRecords>(elements_);
    // The table is installed last, so a module refused by any check above never gets it.
    module_->imports()[0].panels = &panels;
}

}  // namespace

// From construction on, sound cues from modules are delivered to op_play_sound.
NativeBackend::NativeBackend() { Module::receive_sounds(&op_play_sound); }

std::string NativeBackend::extension() const { return Module::extension(); }

std::unique_ptr<GaugeModule> NativeBackend::open(const std::filesystem::path& folder, const std::string& deliverable,
                                                 GaugeServices& /*services*/) {
    return std::make_unique<NativeGauge>(Module::open(folder / Module::file_name(deliverable)), deliverable);
}

void NativeBackend::play_sounds(bool on) { Module::receive_sounds(&op_play_sound, on); }

}  // namespace host

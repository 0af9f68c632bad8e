// The part of every gauge module that is the same in all of them: the exported
// module record and import table, the gauge callback's service dispatch with
// the initial-state latch, and the host operations reached through the import
// table.
#include <array>
#include <cstdint>
#include <cstring>

#include "frame.h"

namespace {

void module_init() {}
void module_deinit() {}

SINT32 latch = 0;  // the initial-state latch, never cleared

// The host's table, read afresh at every call; null only before the host has
// filled the import table, when the operation is skipped.
PANELS* host() { return ImportTable[0].panels; }

void run_install() {
    if (frame::module_services.install != nullptr) frame::module_services.install();
}
void run_initialize() {
    if (frame::module_services.initialize != nullptr) frame::module_services.initialize();
}
void run_update() {
    if (frame::module_services.update != nullptr) frame::module_services.update();
}
void run_draw() {
    if (latch != 0) return;
    latch = 1;
    if (frame::module_services.initial_state != nullptr) frame::module_services.initial_state();
}
void run_kill() {
    if (frame::module_services.kill != nullptr) frame::module_services.kill();
}

// Service ids 0..12; the ids without a service are null.
constexpr void (*dispatch[PANEL_SERVICE_LAST + 1])() = {
    nullptr, nullptr, run_install, nullptr, run_initialize, nullptr, run_update,
    nullptr, nullptr, nullptr,     run_draw, nullptr,        run_kill,
};
static_assert(PANEL_SERVICE_PRE_INSTALL == 2 && PANEL_SERVICE_PRE_INITIALIZE == 4 && PANEL_SERVICE_PRE_UPDATE == 6 &&
              PANEL_SERVICE_PRE_DRAW == 10 && PANEL_SERVICE_PRE_KILL == 12);

// What each label element's text was last formatted from, so that an
// unchanged label is not formatted again. A fixed table: a label that finds no
// free slot is simply formatted at every call.
struct LabelMemo {
    const ELEMENT_STRING* element;
    const char* format;
    std::uint32_t value_bits;
};
std::array<LabelMemo, 256> label_memos;

LabelMemo* memo_for(const ELEMENT_STRING* e) {
    const std::size_t start = (reinterpret_cast<std::uintptr_t>(e) >> 4) % label_memos.size();
    for (std::size_t i = 0; i < label_memos.size(); ++i) {
        LabelMemo& m = label_memos[(start + i) % label_memos.size()];
        if (m.element == e) return &m;
        if (m.element == nullptr) {
            m = {e, nullptr, 0};
            return &m;
        }
    }
    return nullptr;
}

}  // namespace

extern "C" {
VORTANE_EXPORT LINKAGE Linkage = {
    .module_id = MODULE_ID,
    .module_init = module_init,
    .module_deinit = module_deinit,
    .flags = 0,
    .priority = 0,
    .version = MODULE_VERSION,
    .gauges = {&frame::gauge_header, nullptr},
};

VORTANE_EXPORT IMPORT_ENTRY ImportTable[2] = {{IMPORT_PANELS_ID, nullptr}, {0, nullptr}};
}

#ifdef _WIN32
// The module's DLL entry point only reports success.
extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD /*reason*/, LPVOID /*reserved*/) { return TRUE; }
#endif

namespace frame {

void gauge_callback(GAUGEHDR* /*gauge*/, SINT32 service_id, UINT32 /*extra*/) {
    const auto id = static_cast<UINT32>(service_id);  // negative ids become large
    if (id > static_cast<UINT32>(PANEL_SERVICE_LAST)) return;
    if (dispatch[id] != nullptr) dispatch[id]();
}

SINT32 initial_state_latch() { return latch; }

void send(UINT32 event_id, UINT32 param) {
    if (PANELS* p = host()) p->trigger_key_event(event_id, param);
}

void lookup(MODULE_VAR& var) {
    if (PANELS* p = host()) p->lookup_var(&var);
}

void publish(SINT32& state, const char* name) {
    if (PANELS* p = host()) p->register_var_by_name(&state, NAMED_VAR_TYPE, name);
}

void bind(MODULE_VAR& var, const char* name) {
    if (PANELS* p = host()) p->initialize_var_by_name(&var, name);
}

void withdraw(const char* name) {
    if (PANELS* p = host()) p->unregister_var_by_name(name);
}

FLOAT64 label_text(ELEMENT_STRING* e, const char* format) {
    const auto value = static_cast<FLOAT32>(e->source[0].value);
    light(e);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    LabelMemo* memo = memo_for(e);
    if (memo == nullptr || memo->format != format || memo->value_bits != bits) {
        print(e, format, static_cast<FLOAT64>(value));
        if (memo != nullptr) {
            memo->format = format;
            memo->value_bits = bits;
        }
    }
    return value;
}

UINT32 bcd(const MODULE_VAR& var) {
    UINT32 digits = 0;
    std::memcpy(&digits, &var.value, sizeof digits);  // the low half on a little-endian machine
    return digits;
}

}  // namespace frame

#include "host/core/element_kinds.h"

#include <cstddef>
#include <cstring>

#ifdef VORTANE_EMULATION
#include "host/win32/emulated_module.h"
#endif

namespace host {

namespace {

using F = ElementField;
constexpr UINT32 kind_unknown = 0xFFFFFFFF;

// clang-format off
constexpr ElementKind KINDS[] = {
    {ELEMENT_TYPE_STATIC_IMAGE, "static", true, false, 0, 0, false,
     {}, 0,
     {}, 0},
    {ELEMENT_TYPE_NEEDLE, "needle", true, false, 1, 1, true,
     {{{"value", F::result, 0}}}, 1,
     {{{"token", F::token, 0}, {"calibration", F::calibration}}}, 2},
    {ELEMENT_TYPE_STRING, "string", false, false, 3, 1, true,
     {{{"value", F::result, 0}, {"text", F::text}}}, 2,
     {{{"tokens", F::token_list}, {"box", F::box}, {"font", F::font}, {"weight", F::weight},
       {"color", F::colour}, {"color2", F::second_colour}}}, 6},
    {ELEMENT_TYPE_SLIDER, "slider", true, false, 2, 2, true,
     {{{"x", F::result, 0}, {"y", F::result, 1}}}, 2,
     {{{"x_token", F::token, 0}, {"x_scale", F::scale, 0}, {"y_token", F::token, 1}, {"y_scale", F::scale, 1}}}, 4},
    {ELEMENT_TYPE_ICON, "icon", true, false, 1, 1, true,
     {{{"value", F::result, 0}}}, 1,
     {{{"token", F::token, 0}, {"images", F::images}}}, 2},
    {ELEMENT_TYPE_MOVING_IMAGE, "moving", true, true, 2, 2, true,
     {{{"x", F::result, 0}, {"y", F::result, 1}}}, 2,
     {{{"x_token", F::token, 0}, {"x_bounds", F::bounds, 0}, {"y_token", F::token, 1}, {"y_bounds", F::bounds, 1}}}, 4},
    {ELEMENT_TYPE_SPRITE, "sprite", true, true, 3, 3, true,
     {{{"x", F::result, 0}, {"y", F::result, 1}, {"rot", F::result, 2}}}, 3,
     {{{"x_token", F::token, 0}, {"x_scale", F::scale, 0}, {"y_token", F::token, 1}, {"y_scale", F::scale, 1},
       {"rot_token", F::token, 2}, {"rot_scale", F::scale, 2}}}, 6},
};
// clang-format on

// ---- The native layout: where each kind keeps its fields in this host's records.

constexpr std::size_t NONE = static_cast<std::size_t>(-1);
using Runner = FLOAT64 (*)(ELEMENT_HEADER*);

template <class Element, auto Callback>
FLOAT64 run_callback(ELEMENT_HEADER* h) {
    auto* e = reinterpret_cast<Element*>(h);
    return e->*Callback != nullptr ? (e->*Callback)(e) : 0.0;
}

struct NativeLayout {
    std::array<std::size_t, MAX_CHANNELS> sources;  // offsets of the MODULE_VARs
    std::array<Runner, MAX_CHANNELS> callbacks;
    std::array<std::size_t, MAX_CHANNELS> results;  // offsets of the saved FLOAT64 results
    std::array<std::size_t, MAX_CHANNELS> scales;   // offsets of FLOAT64 scales
    std::array<std::size_t, MAX_CHANNELS> bounds;   // offsets of two FLOAT64 bounds, first and second
};

// clang-format off
#define AT(Element, field) offsetof(Element, field)
const NativeLayout LAYOUTS[] = {
    // static image
    {{NONE, NONE, NONE}, {}, {NONE, NONE, NONE}, {NONE, NONE, NONE}, {NONE, NONE, NONE}},
    // needle
    {{AT(ELEMENT_NEEDLE, source), NONE, NONE},
     {&run_callback<ELEMENT_NEEDLE, &ELEMENT_NEEDLE::callback>},
     {AT(ELEMENT_NEEDLE, host_value), NONE, NONE}, {NONE, NONE, NONE}, {NONE, NONE, NONE}},
    // string
    {{AT(ELEMENT_STRING, source), AT(ELEMENT_STRING, source) + sizeof(MODULE_VAR),
      AT(ELEMENT_STRING, source) + 2 * sizeof(MODULE_VAR)},
     {&run_callback<ELEMENT_STRING, &ELEMENT_STRING::callback>},
     {AT(ELEMENT_STRING, host_value), NONE, NONE}, {NONE, NONE, NONE}, {NONE, NONE, NONE}},
    // slider
    {{AT(ELEMENT_SLIDER, source_x), AT(ELEMENT_SLIDER, source_y), NONE},
     {&run_callback<ELEMENT_SLIDER, &ELEMENT_SLIDER::callback_x>, &run_callback<ELEMENT_SLIDER, &ELEMENT_SLIDER::callback_y>},
     {AT(ELEMENT_SLIDER, host_x), AT(ELEMENT_SLIDER, host_y), NONE},
     {AT(ELEMENT_SLIDER, scale_x), AT(ELEMENT_SLIDER, scale_y), NONE}, {NONE, NONE, NONE}},
    // icon
    {{AT(ELEMENT_ICON, source), NONE, NONE},
     {&run_callback<ELEMENT_ICON, &ELEMENT_ICON::callback>},
     {AT(ELEMENT_ICON, host_value), NONE, NONE}, {NONE, NONE, NONE}, {NONE, NONE, NONE}},
    // moving image
    {{AT(ELEMENT_MOVING_IMAGE, source_x), AT(ELEMENT_MOVING_IMAGE, source_y), NONE},
     {&run_callback<ELEMENT_MOVING_IMAGE, &ELEMENT_MOVING_IMAGE::callback_x>,
      &run_callback<ELEMENT_MOVING_IMAGE, &ELEMENT_MOVING_IMAGE::callback_y>},
     {AT(ELEMENT_MOVING_IMAGE, host_x), AT(ELEMENT_MOVING_IMAGE, host_y), NONE}, {NONE, NONE, NONE},
     {AT(ELEMENT_MOVING_IMAGE, min_x), AT(ELEMENT_MOVING_IMAGE, min_y), NONE}},
    // sprite
    {{AT(ELEMENT_SPRITE, source_x), AT(ELEMENT_SPRITE, source_y), AT(ELEMENT_SPRITE, source_rot)},
     {&run_callback<ELEMENT_SPRITE, &ELEMENT_SPRITE::callback_x>, &run_callback<ELEMENT_SPRITE, &ELEMENT_SPRITE::callback_y>,
      &run_callback<ELEMENT_SPRITE, &ELEMENT_SPRITE::callback_rot>},
     {AT(ELEMENT_SPRITE, host_x), AT(ELEMENT_SPRITE, host_y), AT(ELEMENT_SPRITE, host_rot)},
     {AT(ELEMENT_SPRITE, scale_x), AT(ELEMENT_SPRITE, scale_y), AT(ELEMENT_SPRITE, scale_rot)}, {NONE, NONE, NONE}},
};
#undef AT
// clang-format on

static_assert(std::size(KINDS) == ELEMENT_TYPE_SPRITE + 1 && std::size(LAYOUTS) == std::size(KINDS));
static_assert(offsetof(ELEMENT_MOVING_IMAGE, max_x) == offsetof(ELEMENT_MOVING_IMAGE, min_x) + sizeof(FLOAT64));
static_assert(offsetof(ELEMENT_MOVING_IMAGE, max_y) == offsetof(ELEMENT_MOVING_IMAGE, min_y) + sizeof(FLOAT64));

template <class T>
T& at(ELEMENT_HEADER* h, std::size_t offset) {
    return *reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(h) + offset);
}

// Makes `f` an empty record again, keeping the storage of its text and table.
void clear_keeping_storage(ElementFields& f) {
    std::string text = std::move(f.text);
    std::vector<NONLINEARITY> calibration = std::move(f.calibration);
    text.clear();
    calibration.clear();
    f = ElementFields{};
    f.text = std::move(text);
    f.calibration = std::move(calibration);
}

}  // namespace

const ElementKind* element_kind(UINT32 kind) { return kind < std::size(KINDS) ? &KINDS[kind] : nullptr; }

const ElementKind& describe(UINT32 kind) {
    static constexpr ElementKind UNKNOWN = {kind_unknown, "unknown", true, false, 0, 0, true, {}, 0, {}, 0};
    const ElementKind* k = element_kind(kind);
    return k != nullptr ? *k : UNKNOWN;
}

const char* element_kind_name(UINT32 kind) { return describe(kind).name; }

void NativeRecords::read_into(std::size_t element, ElementFields& f) const {
    ELEMENT_HEADER* h = elements_[element];
    clear_keeping_storage(f);
    f.kind = h->kind;
    f.bitmap = h->bitmap;
    f.position = h->position;
    f.reference = h->reference;
    f.flags = h->image_flags;
    const ElementKind* kind = element_kind(h->kind);
    if (kind == nullptr) return;
    const NativeLayout& layout = LAYOUTS[h->kind];
    for (std::size_t s = 0; s < kind->sources; ++s) f.tokens[s] = at<MODULE_VAR>(h, layout.sources[s]).token;
    for (std::size_t c = 0; c < kind->channels; ++c) {
        f.results[c] = at<FLOAT64>(h, layout.results[c]);
        if (layout.scales[c] != NONE) f.scales[c] = at<FLOAT64>(h, layout.scales[c]);
        if (layout.bounds[c] != NONE)
            f.bounds[c] = {at<FLOAT64>(h, layout.bounds[c]), at<FLOAT64>(h, layout.bounds[c] + sizeof(FLOAT64))};
    }
    switch (h->kind) {  // the fields only one kind has
        case ELEMENT_TYPE_NEEDLE: {
            const auto& e = reinterpret_cast<const ELEMENT_NEEDLE&>(*h);
            if (e.calibration != nullptr) f.calibration.assign(e.calibration, e.calibration + e.calibration_count);
            break;
        }
        case ELEMENT_TYPE_STRING: {
            const auto& e = reinterpret_cast<const ELEMENT_STRING&>(*h);
            f.box = e.box;
            if (e.font_name != nullptr) f.font = e.font_name;
            f.weight = e.font_weight;
            f.colour = e.text_color;
            f.second_colour = e.second_color;
            f.text.assign(e.text, strnlen(e.text, sizeof e.text));
            break;
        }
        case ELEMENT_TYPE_ICON:
            f.image_count = reinterpret_cast<const ELEMENT_ICON&>(*h).image_count;
            break;
        case ELEMENT_TYPE_SPRITE: {
            const auto& e = reinterpret_cast<const ELEMENT_SPRITE&>(*h);
            f.texture_scale_x = e.texture_scale_x;
            f.texture_scale_y = e.texture_scale_y;
            break;
        }
        default:
            break;
    }
}

UINT32 NativeRecords::token(std::size_t element, std::size_t source) const {
    ELEMENT_HEADER* h = elements_[element];
    return at<MODULE_VAR>(h, LAYOUTS[h->kind].sources[source]).token;
}

void NativeRecords::refresh(std::size_t element, std::size_t source, FLOAT64 value) {
    ELEMENT_HEADER* h = elements_[element];
    auto& var = at<MODULE_VAR>(h, LAYOUTS[h->kind].sources[source]);
    var.previous = var.value;
    var.value = value;
}

FLOAT64 NativeRecords::run(std::size_t element, std::size_t channel) {
    ELEMENT_HEADER* h = elements_[element];
    return LAYOUTS[h->kind].callbacks[channel](h);
}

void NativeRecords::keep(std::size_t element, std::size_t channel, FLOAT64 result) {
    ELEMENT_HEADER* h = elements_[element];
    at<FLOAT64>(h, LAYOUTS[h->kind].results[channel]) = result;
}

void NativeRecords::end_text(std::size_t element) {
    ELEMENT_HEADER* h = elements_[element];
    if (h->kind == ELEMENT_TYPE_STRING) reinterpret_cast<ELEMENT_STRING*>(h)->text[STRING_TEXT_CAPACITY - 1] = '\0';
}

// ---- The 32-bit layout: the same records with 4-byte pointers, in a module's
// emulated address space. The offsets follow the layout checks of records.h
// for 4-byte pointers: MODULE_VAR is 32 bytes (value at 16, previous at 24),
// the element header 40.

#ifdef VORTANE_EMULATION

namespace {

namespace guest {
constexpr std::uint32_t VAR_VALUE = 16;
constexpr std::uint32_t VAR_PREVIOUS = 24;
constexpr std::uint32_t VAR_SIZE = 32;
constexpr std::uint32_t KIND = 0;
constexpr std::uint32_t BITMAP = 4;
constexpr std::uint32_t POSITION = 8;
constexpr std::uint32_t REFERENCE = 16;
constexpr std::uint32_t IMAGE_FLAGS = 32;
constexpr std::uint32_t NONE = 0xFFFFFFFF;

struct Layout {
    std::array<std::uint32_t, MAX_CHANNELS> sources;    // MODULE_VARs
    std::array<std::uint32_t, MAX_CHANNELS> callbacks;  // 4-byte callback pointers
    std::array<std::uint32_t, MAX_CHANNELS> results;
    std::array<std::uint32_t, MAX_CHANNELS> scales;
    std::array<std::uint32_t, MAX_CHANNELS> bounds;
};

// clang-format off
constexpr Layout LAYOUTS[] = {
    // static image
    {{NONE, NONE, NONE}, {NONE, NONE, NONE}, {NONE, NONE, NONE}, {NONE, NONE, NONE}, {NONE, NONE, NONE}},
    // needle: source 40, callback 72, calibration 76, count 80, result 88
    {{40, NONE, NONE}, {72, NONE, NONE}, {88, NONE, NONE}, {NONE, NONE, NONE}, {NONE, NONE, NONE}},
    // string: sources 40, 72, 104, callback 136, result 184, text 192
    {{40, 40 + VAR_SIZE, 40 + 2 * VAR_SIZE}, {136, NONE, NONE}, {184, NONE, NONE}, {NONE, NONE, NONE},
     {NONE, NONE, NONE}},
    // slider: source_x 40, scale_x 72, callback_x 80, source_y 88, scale_y 120, callback_y 128, results 136, 144
    {{40, 88, NONE}, {80, 128, NONE}, {136, 144, NONE}, {72, 120, NONE}, {NONE, NONE, NONE}},
    // icon: source 40, callback 72, switch mode 76, images 80, result 88
    {{40, NONE, NONE}, {72, NONE, NONE}, {88, NONE, NONE}, {NONE, NONE, NONE}, {NONE, NONE, NONE}},
    // moving image: source_x 40, min_x 72, callback_x 88, source_y 96, min_y 128, callback_y 144, results 152, 160
    {{40, 96, NONE}, {88, 144, NONE}, {152, 160, NONE}, {NONE, NONE, NONE}, {72, 128, NONE}},
    // sprite: texture scales 40, 44; x: 48, 80, 88; y: 96, 128, 136; rotation: 144, 176, 184; results 192, 200, 208
    {{48, 96, 144}, {88, 136, 184}, {192, 200, 208}, {80, 128, 176}, {NONE, NONE, NONE}},
};
// clang-format on

constexpr std::uint32_t NEEDLE_CALIBRATION = 76;
constexpr std::uint32_t NEEDLE_CALIBRATION_COUNT = 80;
constexpr std::uint32_t STRING_BOX = 140;
constexpr std::uint32_t STRING_COLOUR = 148;
constexpr std::uint32_t STRING_SECOND_COLOUR = 152;
constexpr std::uint32_t STRING_FONT = 160;
constexpr std::uint32_t STRING_WEIGHT = 164;
constexpr std::uint32_t STRING_TEXT = 192;
constexpr std::uint32_t ICON_IMAGES = 80;
constexpr std::uint32_t SPRITE_TEXTURE_SCALE = 40;
// A calibration table longer than this is a record fault, not a table.
constexpr std::uint32_t MAX_CALIBRATION = 4096;
}  // namespace guest

static_assert(std::size(guest::LAYOUTS) == std::size(KINDS));
static_assert(sizeof(NONLINEARITY) == 24, "a calibration point has no pointer: the same 24 bytes in both layouts");

}  // namespace

UINT32 EmulatedRecords::kind(std::size_t element) const { return module_.read_u32(elements_[element] + guest::KIND); }

UINT32 EmulatedRecords::flags(std::size_t element) const {
    return module_.read_u32(elements_[element] + guest::IMAGE_FLAGS);
}

void EmulatedRecords::read_into(std::size_t element, ElementFields& f) const {
    const std::uint32_t e = elements_[element];
    const auto s32 = [&](std::uint32_t at) { return static_cast<SINT32>(module_.read_u32(e + at)); };
    clear_keeping_storage(f);
    f.kind = module_.read_u32(e + guest::KIND);
    f.bitmap = module_.read_u32(e + guest::BITMAP);
    f.position = {s32(guest::POSITION), s32(guest::POSITION + 4)};
    f.reference = {s32(guest::REFERENCE), s32(guest::REFERENCE + 4)};
    f.flags = module_.read_u32(e + guest::IMAGE_FLAGS);
    const ElementKind* kind = element_kind(f.kind);
    if (kind == nullptr) return;
    const guest::Layout& layout = guest::LAYOUTS[f.kind];
    for (std::size_t s = 0; s < kind->sources; ++s) f.tokens[s] = module_.read_u32(e + layout.sources[s]);
    for (std::size_t c = 0; c < kind->channels; ++c) {
        f.results[c] = module_.read_f64(e + layout.results[c]);
        if (layout.scales[c] != guest::NONE) f.scales[c] = module_.read_f64(e + layout.scales[c]);
        if (layout.bounds[c] != guest::NONE)
            f.bounds[c] = {module_.read_f64(e + layout.bounds[c]), module_.read_f64(e + layout.bounds[c] + 8)};
    }
    switch (f.kind) {
        case ELEMENT_TYPE_NEEDLE: {
            const std::uint32_t table = module_.read_u32(e + guest::NEEDLE_CALIBRATION);
            const std::uint32_t count = module_.read_u32(e + guest::NEEDLE_CALIBRATION_COUNT);
            if (table != 0 && count <= guest::MAX_CALIBRATION) {
                const auto bytes = module_.read_bytes(table, count * sizeof(NONLINEARITY));
                f.calibration.resize(count);
                std::memcpy(f.calibration.data(), bytes.data(), bytes.size());
            }
            break;
        }
        case ELEMENT_TYPE_STRING: {
            f.box = {s32(guest::STRING_BOX), s32(guest::STRING_BOX + 4)};
            const std::uint32_t font = module_.read_u32(e + guest::STRING_FONT);
            if (font != 0) f.font = module_.read_cstring(font);
            f.weight = s32(guest::STRING_WEIGHT);
            f.colour = module_.read_u32(e + guest::STRING_COLOUR);
            f.second_colour = module_.read_u32(e + guest::STRING_SECOND_COLOUR);
            const auto text = module_.read_bytes(e + guest::STRING_TEXT, STRING_TEXT_CAPACITY);
            const auto* chars = reinterpret_cast<const char*>(text.data());
            f.text.assign(chars, strnlen(chars, text.size()));
            break;
        }
        case ELEMENT_TYPE_ICON:
            f.image_count = module_.read_u32(e + guest::ICON_IMAGES);
            break;
        case ELEMENT_TYPE_SPRITE: {
            const auto bytes = module_.read_bytes(e + guest::SPRITE_TEXTURE_SCALE, 2 * sizeof(FLOAT32));
            std::memcpy(&f.texture_scale_x, bytes.data(), sizeof(FLOAT32));
            std::memcpy(&f.texture_scale_y, bytes.data() + sizeof(FLOAT32), sizeof(FLOAT32));
            break;
        }
        default:
            break;
    }
}

UINT32 EmulatedRecords::token(std::size_t element, std::size_t source) const {
    const std::uint32_t e = elements_[element];
    return module_.read_u32(e + guest::LAYOUTS[kind(element)].sources[source]);
}

void EmulatedRecords::refresh(std::size_t element, std::size_t source, FLOAT64 value) {
    const std::uint32_t var = elements_[element] + guest::LAYOUTS[kind(element)].sources[source];
    module_.write_f64(var + guest::VAR_PREVIOUS, module_.read_f64(var + guest::VAR_VALUE));
    module_.write_f64(var + guest::VAR_VALUE, value);
}

FLOAT64 EmulatedRecords::run(std::size_t element, std::size_t channel) {
    const std::uint32_t e = elements_[element];
    const std::uint32_t callback = module_.read_u32(e + guest::LAYOUTS[kind(element)].callbacks[channel]);
    if (callback == 0) return 0.0;
    const std::uint32_t args[] = {e};
    return module_.call_f64(callback, args);
}

void EmulatedRecords::keep(std::size_t element, std::size_t channel, FLOAT64 result) {
    module_.write_f64(elements_[element] + guest::LAYOUTS[kind(element)].results[channel], result);
}

void EmulatedRecords::end_text(std::size_t element) {
    if (kind(element) == ELEMENT_TYPE_STRING)
        module_.write_u8(elements_[element] + guest::STRING_TEXT + STRING_TEXT_CAPACITY - 1, 0);
}

#endif  // VORTANE_EMULATION

}  // namespace host

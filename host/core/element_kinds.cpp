/*
 * Maps each element kind to a description in KINDS and to byte offsets and callback runners in
 * LAYOUTS, both indexed by the kind number. NativeRecords reaches every source variable, result,
 * scale and bound by adding those offsets to the element's header pointer, so token, refresh, run
 * and keep work the same way for every kind. read_into copies the header fields, then the
 * per-channel fields the layout names, then the few fields only one kind has. The static_asserts
 * hold both tables to one entry per kind up to ELEMENT_TYPE_SPRITE and each moving-image bound
 * pair to adjacent doubles.
 */
#include "host/core/element_kinds.h"

#include <cstddef>
#include <cstring>

namespace host {

namespace {

using F = ElementField;
// The id describe() gives a kind it does not know; no index of KINDS reaches it.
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

// Calls the element's callback through its member pointer, or gives 0.0 when the module left that
// pointer null; LAYOUTS holds one instance for each kind and channel.
template <class Element, auto Callback>
FLOAT64 run_callback(ELEMENT_HEADER* h) {
    auto* e = reinterpret_cast<Element*>(h);
    return e->*Callback != nullptr ? (e->*Callback)(e) : 0.0;
}

// Byte offsets from the element header, one per channel, with NONE where the kind has no such
// field.
struct NativeLayout {
    std::array<std::size_t, MAX_CHANNELS> sources;  // offsets of the MODULE_VARs
    std::array<Runner, MAX_CHANNELS> callbacks;
    std::array<std::size_t, MAX_CHANNELS> results;  // offsets of the saved FLOAT64 results
    std::array<std::size_t, MAX_CHANNELS> scales;   // offsets of FLOAT64 scales
    std::array<std::size_t, MAX_CHANNELS> bounds;   // offsets of two FLOAT64 bounds, first and second
};

// clang-format off
#define AT(Element, field) offsetof(Element, field)
// Indexed by h->kind like KINDS, so its entries follow the ELEMENT_TYPE numbers. A string's three
// sources are read as consecutive MODULE_VARs starting at source, and a moving image's bounds
// start at min_x and min_y.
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
// read_into takes the second bound at the first one's offset plus sizeof(FLOAT64), so each max
// must follow its min directly.
static_assert(offsetof(ELEMENT_MOVING_IMAGE, max_x) == offsetof(ELEMENT_MOVING_IMAGE, min_x) + sizeof(FLOAT64));
static_assert(offsetof(ELEMENT_MOVING_IMAGE, max_y) == offsetof(ELEMENT_MOVING_IMAGE, min_y) + sizeof(FLOAT64));

// Every offset passed here comes from LAYOUTS; read_into's loops stop at the kind's source and
// channel counts, which never reach a NONE source or result.
template <class T>
T& at(ELEMENT_HEADER* h, std::size_t offset) {
    return *reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(h) + offset);
}

}  // namespace

// The kind is an index into KINDS, so any value from std::size(KINDS), seven, upward gives null.
const ElementKind* element_kind(UINT32 kind) { return kind < std::size(KINDS) ? &KINDS[kind] : nullptr; }

const ElementKind& describe(UINT32 kind) {
    // Has a bitmap and reports visibility, but has no sources, channels or reported fields.
    static constexpr ElementKind UNKNOWN = {kind_unknown, "unknown", true, false, 0, 0, true, {}, 0, {}, 0};
    const ElementKind* k = element_kind(kind);
    return k != nullptr ? *k : UNKNOWN;
}

const char* element_kind_name(UINT32 kind) { return describe(kind).name; }

// The text and table are moved out, cleared and moved back, so their capacity survives the reset;
// every other field, font included, returns to its default.
void clear_keeping_storage(ElementFields& f) {
    std::string text = std::move(f.text);
    std::vector<NONLINEARITY> calibration = std::move(f.calibration);
    text.clear();
    calibration.clear();
    f = ElementFields{};
    f.text = std::move(text);
    f.calibration = std::move(calibration);
}

void NativeRecords::read_into(std::size_t element, ElementFields& f) const {
    ELEMENT_HEADER* h = elements_[element];
    clear_keeping_storage(f);
    f.kind = h->kind;
    f.bitmap = h->bitmap;
    f.position = h->position;
    f.reference = h->reference;
    f.flags = h->image_flags;
    const ElementKind* kind = element_kind(h->kind);
    // The header fields are still filled for an unknown kind; LAYOUTS has no entry for it, so
    // nothing more is read.
    if (kind == nullptr) return;
    const NativeLayout& layout = LAYOUTS[h->kind];
    for (std::size_t s = 0; s < kind->sources; ++s) f.tokens[s] = at<MODULE_VAR>(h, layout.sources[s]).token;
    for (std::size_t c = 0; c < kind->channels; ++c) {
        f.results[c] = at<FLOAT64>(h, layout.results[c]);
        // Scales and bounds stay 0 where the layout has NONE.
        if (layout.scales[c] != NONE) f.scales[c] = at<FLOAT64>(h, layout.scales[c]);
        if (layout.bounds[c] != NONE)
            f.bounds[c] = {at<FLOAT64>(h, layout.bounds[c]), at<FLOAT64>(h, layout.bounds[c] + sizeof(FLOAT64))};
    }
    switch (h->kind) {  // the fields only one kind has
        case ELEMENT_TYPE_NEEDLE: {
            const auto& e = reinterpret_cast<const ELEMENT_NEEDLE&>(*h);
            // A null table leaves calibration empty; otherwise calibration_count entries are
            // copied.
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
            // strnlen stops at the buffer's end, so text without a NUL is copied only up to the
            // buffer's size.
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

// Indexes LAYOUTS by h->kind with no check, so the element must be of a known kind and source must
// be below that kind's source count.
UINT32 NativeRecords::token(std::size_t element, std::size_t source) const {
    ELEMENT_HEADER* h = elements_[element];
    return at<MODULE_VAR>(h, LAYOUTS[h->kind].sources[source]).token;
}

void NativeRecords::refresh(std::size_t element, std::size_t source, FLOAT64 value) {
    ELEMENT_HEADER* h = elements_[element];
    auto& var = at<MODULE_VAR>(h, LAYOUTS[h->kind].sources[source]);
    // The old value moves to previous before the new one is stored, so the record holds both after
    // each refresh.
    var.previous = var.value;
    var.value = value;
}

FLOAT64 NativeRecords::run(std::size_t element, std::size_t channel) {
    ELEMENT_HEADER* h = elements_[element];
    // The channel must be below the kind's channel count; past it the callbacks array holds no
    // runner.
    return LAYOUTS[h->kind].callbacks[channel](h);
}

void NativeRecords::keep(std::size_t element, std::size_t channel, FLOAT64 result) {
    ELEMENT_HEADER* h = elements_[element];
    // Writes the result into the record's saved-result field, where read_into later finds it.
    at<FLOAT64>(h, LAYOUTS[h->kind].results[channel]) = result;
}

void NativeRecords::end_text(std::size_t element) {
    ELEMENT_HEADER* h = elements_[element];
    // Writes a NUL into the buffer's last byte, so the text always ends inside the buffer; other
    // kinds are left alone.
    if (h->kind == ELEMENT_TYPE_STRING) reinterpret_cast<ELEMENT_STRING*>(h)->text[STRING_TEXT_CAPACITY - 1] = '\0';
}

}  // namespace host

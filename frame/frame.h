// What every gauge module shares: the builders of its static records, the host
// operations, the service dispatch with the initial-state latch, and the
// callbacks that recur across gauges (lit own value, indicator shown while a
// flag is on, label string, lit readout, battery mask, click actions with a
// sound cue). The simulator catalogue comes with it: tokens.h (`tok::`),
// events.h (`evt::`), named_vars.h (`named::`) and the BCD digit texts.
//
// A gauge file defines, in the order of its tables:
//   - its module variables and state variables,
//   - its element callbacks and element records, then `frame::Chain`,
//   - its mouse callbacks and `frame::areas(...)`,
//   - `frame::gauge_header` and `frame::module_services`.
// module.cpp (compiled into every module) adds the exports `Linkage` and
// `ImportTable` and the gauge callback.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>

#include "bcd_text.h"
#include "events.h"
#include "format.h"
#include "named_vars.h"
#include "records.h"
#include "tokens.h"
#include "winapi.h"

#ifdef _WIN32
#define VORTANE_EXPORT __declspec(dllexport)
#else
#define VORTANE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
extern VORTANE_EXPORT LINKAGE Linkage;
extern VORTANE_EXPORT IMPORT_ENTRY ImportTable[2];
}

namespace frame {

// ---- The module's own definitions, given by the gauge file -------------------

// The services a gauge handles. Every slot may be null. PANEL_SERVICE_PRE_DRAW
// is always handled by the frame: its first call sets the latch and then runs
// `initial_state`.
struct Services {
    void (*install)() = nullptr;
    void (*initialize)() = nullptr;
    void (*update)() = nullptr;
    void (*initial_state)() = nullptr;
    void (*kill)() = nullptr;
};

extern GAUGEHDR gauge_header;
extern const Services module_services;

// The gauge callback every module installs in its header.
void gauge_callback(GAUGEHDR* gauge, SINT32 service_id, UINT32 extra);

// The initial-state latch: 0 at load, 1 from the first PANEL_SERVICE_PRE_DRAW on.
SINT32 initial_state_latch();

inline constexpr char GAUGE_NAME[] = "VORTANE";

// ---- Host operations, read afresh through ImportTable at every call ----------

void send(UINT32 event_id, UINT32 param = 0);
void lookup(MODULE_VAR& var);
template <class... Vars>
void lookup_all(Vars&... vars) {
    (lookup(vars), ...);
}
void publish(SINT32& state, const char* name);
void bind(MODULE_VAR& var, const char* name);
void withdraw(const char* name);

// A bound shared variable, read or reset through the pointer its binding stored.
inline SINT32 bound(const MODULE_VAR& var) { return *static_cast<const SINT32*>(var.pointer); }
inline void reset_bound(MODULE_VAR& var) { *static_cast<SINT32*>(var.pointer) = 0; }

// The 32-bit BCD integer that a BCD token delivers in the low half of its value.
UINT32 bcd(const MODULE_VAR& var);

// A value truncated toward zero to a 32-bit integer. A value beyond the range
// is held at its end and one that is not a number gives 0, so no conversion
// leaves the integer range.
inline SINT32 truncated(FLOAT64 v) {
    if (v != v) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<SINT32>(v);
}

// ---- Sound cues ----------------------------------------------------------------

namespace sound {
inline constexpr char click[] = "sound\\CLICK.WAV";
inline constexpr char switch_[] = "sound\\SWITCH.WAV";
inline constexpr char signs[] = "sound\\SIGNS.WAV";
inline constexpr char apu[] = "sound\\APU-SND.WAV";
}  // namespace sound

// Plays a cue asynchronously; the last call of every click action.
inline void cue(const char* path) { PlaySoundA(path, nullptr, SOUND_CUE_FLAGS); }

// ---- Element records -------------------------------------------------------------

inline constexpr ELEMENT_HEADER header(ELEMENT_KIND kind, UINT32 bitmap, PIXPOINT position,
                                       PIXPOINT reference = {0, 0}) {
    return {.kind = kind,
            .bitmap = bitmap,
            .position = position,
            .reference = reference,
            .next_list = nullptr,
            .failure_list = nullptr,  // set to the shared empty list when the chain is linked
            .image_flags = IMAGE_DEFAULT_FLAGS,
            .special_instrumentation = 0};
}

inline constexpr MODULE_VAR var(UINT32 token) {
    return {.token = token, .pointer = nullptr, .type = 0, .value = 0, .previous = 0};
}

inline constexpr ELEMENT_STATIC_IMAGE background(UINT32 bitmap) {
    return {header(ELEMENT_TYPE_STATIC_IMAGE, bitmap, {0, 0})};
}

template <std::size_t N>
constexpr ELEMENT_NEEDLE needle(UINT32 bitmap, PIXPOINT position, PIXPOINT pivot, UINT32 token,
                                NONLINEARITY (&calibration)[N], NEEDLE_CALLBACK callback) {
    static_assert(N >= 2 && N <= 13, "a calibration table has 2 to 13 points");
    return {.header = header(ELEMENT_TYPE_NEEDLE, bitmap, position, pivot),
            .source = var(token),
            .callback = callback,
            .calibration = calibration,
            .calibration_count = N,
            .host_value = 0};
}

struct TextStyle {
    const char* font;
    SINT32 weight;
    UINT32 color;
    UINT32 second_color;
};

// The panels' text colours and the two faces every legend uses.
namespace text {
inline constexpr UINT32 WHITE = 0xFFFFFF;
inline constexpr UINT32 PALE_YELLOW = 0xFFFF80;
inline constexpr UINT32 YELLOW = 0xFFFF00;
inline constexpr UINT32 ORANGE = 0xFF8040;
}  // namespace text

constexpr TextStyle arial(UINT32 color, UINT32 second_color = text::PALE_YELLOW) {
    return {"Arial", 500, color, second_color};
}
constexpr TextStyle arial_narrow(UINT32 color, UINT32 second_color = text::PALE_YELLOW) {
    return {"Arial Narrow", 500, color, second_color};
}

// The legend of every panel: white Arial, its second colour pale yellow.
inline constexpr TextStyle LABEL = arial(text::WHITE);
inline constexpr TextStyle NARROW_LABEL = arial_narrow(text::WHITE);

struct Tokens3 {
    UINT32 first = 0, second = 0, third = 0;
};

inline constexpr ELEMENT_STRING string(PIXPOINT position, PIXPOINT box, TextStyle style, STRING_CALLBACK callback,
                                       Tokens3 tokens = {}) {
    return {.header = header(ELEMENT_TYPE_STRING, NO_BITMAP, position),
            .source = {var(tokens.first), var(tokens.second), var(tokens.third)},
            .callback = callback,
            .box = box,
            .text_color = style.color,
            .second_color = style.second_color,
            .highlight_color = 0,
            .font_name = style.font,
            .font_weight = style.weight,
            .charset = STRING_CHARSET,
            .font_size = 0,
            .record_value = STRING_RECORD_VALUE,
            .host_value = 0,
            .text = {}};
}

// An icon of `images` images from `bitmap` upward, chosen by its callback.
inline constexpr ELEMENT_ICON icon(UINT32 bitmap, PIXPOINT position, UINT32 token, UINT32 images,
                                   ICON_CALLBACK callback) {
    return {.header = header(ELEMENT_TYPE_ICON, bitmap, position),
            .source = var(token),
            .callback = callback,
            .switch_mode = ICON_SWITCH_MODE,
            .image_count = images,
            .host_value = 0};
}

// An indicator icon: two images declared, only the base exists, token 0.
inline constexpr ELEMENT_ICON indicator(UINT32 bitmap, PIXPOINT position, ICON_CALLBACK callback) {
    return icon(bitmap, position, 0, 2, callback);
}

struct Axis {
    UINT32 token = 0;
    FLOAT64 scale = 0;
};

inline constexpr ELEMENT_SLIDER slider(UINT32 bitmap, PIXPOINT position, Axis x, SLIDER_CALLBACK callback_x, Axis y,
                                       SLIDER_CALLBACK callback_y) {
    return {.header = header(ELEMENT_TYPE_SLIDER, bitmap, position),
            .source_x = var(x.token),
            .scale_x = x.scale,
            .callback_x = callback_x,
            .source_y = var(y.token),
            .scale_y = y.scale,
            .callback_y = callback_y,
            .host_x = 0,
            .host_y = 0};
}

struct Bounds {
    UINT32 token = 0;
    FLOAT64 min = 0;
    FLOAT64 max = 0;
};

inline constexpr ELEMENT_MOVING_IMAGE moving(UINT32 bitmap, PIXPOINT position, Bounds x, MOVING_CALLBACK callback_x,
                                             Bounds y, MOVING_CALLBACK callback_y) {
    return {.header = header(ELEMENT_TYPE_MOVING_IMAGE, bitmap, position),
            .source_x = var(x.token),
            .min_x = x.min,
            .max_x = x.max,
            .callback_x = callback_x,
            .source_y = var(y.token),
            .min_y = y.min,
            .max_y = y.max,
            .callback_y = callback_y,
            .host_x = 0,
            .host_y = 0};
}

inline constexpr ELEMENT_SPRITE sprite(UINT32 bitmap, PIXPOINT position, PIXPOINT texture_centre, Axis x,
                                       SPRITE_CALLBACK callback_x, Axis y, SPRITE_CALLBACK callback_y, Axis rot,
                                       SPRITE_CALLBACK callback_rot) {
    return {.header = header(ELEMENT_TYPE_SPRITE, bitmap, position, texture_centre),
            .texture_scale_x = 1.0F,
            .texture_scale_y = 1.0F,
            .source_x = var(x.token),
            .scale_x = x.scale,
            .callback_x = callback_x,
            .source_y = var(y.token),
            .scale_y = y.scale,
            .callback_y = callback_y,
            .source_rot = var(rot.token),
            .scale_rot = rot.scale,
            .callback_rot = callback_rot,
            .host_x = 0,
            .host_y = 0,
            .host_rot = 0};
}

// An element record in its place in the chain: `at<pfd::element::FACE>(face)`
// says that `face` is element FACE of the layout header's enum, the number the
// host, the tests and the artwork know it by.
template <std::size_t Index, class Element>
struct Placed {
    Element& element;
};
template <auto Index, class Element>
constexpr Placed<static_cast<std::size_t>(Index), Element> at(Element& element) {
    return {element};
}

// True when the places run 0, 1, 2, ... in the order written.
template <std::size_t... Index>
consteval bool numbered_in_order() {
    std::size_t next = 0;
    return ((Index == next++) && ...);
}

// Links the element records given in chain order: each one's next list holds
// the following element, the last has none. The header's element list points
// at `root`. A gauge places every element (`at`), so a chain that strays from
// its layout header's element order does not compile.
template <std::size_t N>
class Chain {
public:
    template <std::size_t... Index, class... Elements>
    explicit Chain(Placed<Index, Elements>... placed) : Chain(placed.element...) {
        static_assert(numbered_in_order<Index...>(), "the chain's order differs from the layout header's enum");
    }
    template <class... Elements>
    explicit Chain(Elements&... elements) : heads_{&elements.header...} {
        static_assert(sizeof...(Elements) == N);
        for (std::size_t i = 0; i < N; ++i) {
            heads_[i]->failure_list = &no_failures;
            next_[i][0] = i + 1 < N ? heads_[i + 1] : nullptr;
            next_[i][1] = nullptr;
            heads_[i]->next_list = i + 1 < N ? next_[i] : nullptr;
        }
        root = heads_[0];
    }
    ELEMENT_HEADER* root = nullptr;

private:
    static constexpr FAILURE_RECORD no_failures{0, 0};
    std::array<ELEMENT_HEADER*, N> heads_;
    ELEMENT_HEADER* next_[N][2] = {};
};
template <class... Elements>
Chain(Elements&...) -> Chain<sizeof...(Elements)>;
template <std::size_t... Index, class... Elements>
Chain(Placed<Index, Elements>...) -> Chain<sizeof...(Elements)>;

// ---- Element callbacks: the recurring parts -------------------------------------
//
// Names tell the two kinds apart: a builder above is a noun, the record it
// makes (`needle`, `indicator`, `string`); what runs on an element at every
// evaluation, a callback or a helper that callbacks call, is a verb phrase for
// what it does to the element (`light_own`, `print_label`, `show_while_on`).

template <class Element>
void light(Element* e) {
    e->header.image_flags |= IMAGE_USE_BRIGHT;
}

template <class Element>
void show_if(Element* e, bool shown) {
    if (shown)
        e->header.image_flags &= ~IMAGE_HIDDEN;
    else
        e->header.image_flags |= IMAGE_HIDDEN;
}

// A value narrowed to single precision and widened again, as readouts print it.
inline FLOAT64 narrowed(FLOAT64 v) { return static_cast<FLOAT32>(v); }

// Shown only while `shown`, not lit; returns its own source value (an
// indicator icon's token is 0, so 0: the base image).
inline FLOAT64 show_unlit_if(ELEMENT_ICON* e, bool shown) {
    show_if(e, shown);
    return e->source.value;
}
// The same, drawn bright.
inline FLOAT64 show_lit_if(ELEMENT_ICON* e, bool shown) {
    light(e);
    return show_unlit_if(e, shown);
}

// Prints one number into a string element's text, as sprintf with a format of
// one %f conversion (see format.h).
inline void print(ELEMENT_STRING* e, const char* format, FLOAT64 value) {
    format_double(e->text, sizeof e->text, format, value);
}

// A readout: drawn bright, `value` printed into its text, and returned.
inline FLOAT64 print_lit(ELEMENT_STRING* e, const char* format, FLOAT64 value) {
    light(e);
    print(e, format, value);
    return value;
}

// A label string: the first source value narrowed to single precision, printed
// after the label in a wide field that leaves only the label inside the box.
// The text is formatted again only when the value or the format changed since
// this element's last call: label texts are written by this function alone,
// and a wide field costs far more to format than the rest of an evaluation.
FLOAT64 label_text(ELEMENT_STRING* e, const char* format);

// An open band of values, low < v < high, every comparison strict; an infinite
// bound is no bound. A value that is not a number lies in no band.
struct Band {
    FLOAT64 low;
    FLOAT64 high;
    constexpr bool holds(FLOAT64 v) const {
        return (low == -INFINITE_BOUND || low < v) && (high == INFINITE_BOUND || v < high) && v == v;
    }
    static constexpr FLOAT64 INFINITE_BOUND = __builtin_huge_val();
};

// An image shown only while its band holds the value; not lit; returns its own
// source value (token 0, so 0: the base image).
inline FLOAT64 shown_in_band(ELEMENT_ICON* e, Band band, FLOAT64 value) { return show_unlit_if(e, band.holds(value)); }

// A shared variable bound by this gauge, read through its binding; 0 while the
// record holds no pointer, so nothing is ever read through an unset one.
inline SINT32 shared(const MODULE_VAR& var) { return var.pointer != nullptr ? bound(var) : 0; }
// Sets a bound shared variable back to 0; nothing while there is no binding.
inline void reset_shared(MODULE_VAR& var) {
    if (var.pointer != nullptr) reset_bound(var);
}

// ---- Element callbacks, used by name in the element records ----------------------

// A format written in place as a template argument, `print_label<"NAV%200.0f">`:
// the record and its text read on one line, and equal texts share one copy.
template <std::size_t N>
struct Text {
    char chars[N];
    constexpr Text(const char (&text)[N]) {  // written as a literal
        for (std::size_t i = 0; i < N; ++i) chars[i] = text[i];
    }
    constexpr operator const char*() const { return chars; }
};

// A label string's callback for its format.
template <Text Format>
FLOAT64 print_label(ELEMENT_STRING* e) {
    return label_text(e, Format);
}

// Return the element's own source value and change nothing else: one for a
// one-source element (icon, needle), one per axis of a slider, moving image or sprite.
template <class Element>
FLOAT64 pass_own(Element* e) {
    return e->source.value;
}
template <class Element>
FLOAT64 pass_own_x(Element* e) {
    return e->source_x.value;
}
template <class Element>
FLOAT64 pass_own_y(Element* e) {
    return e->source_y.value;
}

// Draw the element lit and return its own source value: a lit face or image,
// and one per axis of a slider, moving image or sprite.
template <class Element>
FLOAT64 light_own(Element* e) {
    light(e);
    return e->source.value;
}
template <class Element>
FLOAT64 light_own_x(Element* e) {
    light(e);
    return e->source_x.value;
}
template <class Element>
FLOAT64 light_own_y(Element* e) {
    light(e);
    return e->source_y.value;
}
inline FLOAT64 light_own_rotation(ELEMENT_SPRITE* e) {
    light(e);
    return e->source_rot.value;
}

// An indicator icon's callback: lit, shown while the module variable `Flag`
// reads exactly 1.0 (0.0 or any other value hides it).
template <MODULE_VAR& Flag>
FLOAT64 show_while_on(ELEMENT_ICON* e) {
    return show_lit_if(e, Flag.value == 1.0);
}

// The battery mask's callback: a full-size indicator icon drawn last in the
// chain, over everything, shown while the battery master reads 0 and hidden at
// any other value. Never lit; returns its own source value (the base image).
template <MODULE_VAR& BatteryMaster>
FLOAT64 mask_while_off(ELEMENT_ICON* e) {
    return show_unlit_if(e, BatteryMaster.value == 0.0);
}

// Former names, kept only for the test gauges until they use the names above.
template <Text Format>
FLOAT64 label(ELEMENT_STRING* e) {
    return label_text(e, Format);
}
inline FLOAT64 indicator_icon(ELEMENT_ICON* e, bool shown) { return show_lit_if(e, shown); }

// ---- Mouse areas ----------------------------------------------------------------------

inline constexpr MOUSERECT area(PIXBOX box, SINT32 cursor, UINT32 flags, MOUSE_CALLBACK callback) {
    return {.type = MOUSE_RECT_CHILD,
            .box = box,
            .cursor = cursor,
            .help_id = 0,
            .flags = flags,
            .event_id = 0,
            .callback = callback,
            .extra_data = nullptr};
}

inline constexpr MOUSERECT frame_record(MOUSE_RECT_TYPE type) {
    return {.type = type,
            .box = {0, 0, 0, 0},
            .cursor = CURSOR_NONE,
            .help_id = 0,
            .flags = 0,
            .event_id = 0,
            .callback = nullptr,
            .extra_data = nullptr};
}

// The mouse-area list: the parent record, the child areas in order, the end of
// the parent and the end of the list.
template <class... Areas>
constexpr std::array<MOUSERECT, sizeof...(Areas) + 3> areas(Areas... children) {
    return {frame_record(MOUSE_RECT_PARENT), children..., frame_record(MOUSE_RECT_END_PARENT),
            frame_record(MOUSE_RECT_EOL)};
}

// Click actions. Each runs the steps of a click in order and returns 0.

// Sends one event, then plays the cue.
template <UINT32 Event, const char* Cue>
SINT32 send_with_cue(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    send(Event);
    cue(Cue);
    return 0;
}

// Toggles a state variable (1 if it was 0, else 0), then plays the cue.
template <SINT32& State, const char* Cue>
SINT32 toggle_with_cue(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    State = State == 0 ? 1 : 0;
    cue(Cue);
    return 0;
}

// Sends one event with its parameter; no cue.
template <UINT32 Event, UINT32 Param = 0>
SINT32 send_only(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    send(Event, Param);
    return 0;
}

// ---- The gauge header -------------------------------------------------------------------

template <std::size_t N, std::size_t M>
constexpr GAUGEHDR gauge(const char* name, Chain<N>& chain, const std::array<MOUSERECT, M>& mouse_rects) {
    return {.version = GAUGE_HEADER_VERSION,
            .name = name,
            .element_list = &chain.root,
            .query_routine = nullptr,
            .install_routine = nullptr,
            .initialize_routine = nullptr,
            .update_routine = nullptr,
            .generate_routine = nullptr,
            .draw_routine = nullptr,
            .kill_routine = nullptr,
            .reserved = nullptr,
            .default_width_mm = 100,
            .mouse_rects = mouse_rects.data(),
            .gauge_callback = &gauge_callback,
            .user_data = 0,
            .parameters = nullptr,
            .usage = nullptr};
}

}  // namespace frame

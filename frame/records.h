// Host records and constants of the panel system's 2002-generation gauge
// interface, as every gauge module and the panel host share them.
//
// Every field has a fixed-width type, so the records have the same field order,
// sizes and alignment in the native build and in the 32-bit Windows build; only
// pointer fields follow the pointer size of the target. The layout checks at the
// end of this file hold for both.
#pragma once

#include <cstddef>
#include <cstdint>

using FLOAT64 = double;
using FLOAT32 = float;
using SINT32 = std::int32_t;
using UINT32 = std::uint32_t;

static_assert(sizeof(FLOAT64) == 8 && alignof(FLOAT64) == 8, "FLOAT64 must be an aligned IEEE double");

// ---- Service ids of the gauge callback -------------------------------------
inline constexpr SINT32 PANEL_SERVICE_PRE_INSTALL = 2;
inline constexpr SINT32 PANEL_SERVICE_PRE_INITIALIZE = 4;
inline constexpr SINT32 PANEL_SERVICE_PRE_UPDATE = 6;
inline constexpr SINT32 PANEL_SERVICE_PRE_DRAW = 10;
inline constexpr SINT32 PANEL_SERVICE_PRE_KILL = 12;
inline constexpr SINT32 PANEL_SERVICE_LAST = 12;  // dispatch covers ids 0..12

// ---- Module and gauge identification ---------------------------------------
inline constexpr UINT32 MODULE_ID = 0x13;
inline constexpr UINT32 MODULE_VERSION = 0x0800;
inline constexpr UINT32 GAUGE_HEADER_VERSION = 800;
inline constexpr UINT32 IMPORT_PANELS_ID = 0x0F;
inline constexpr SINT32 NAMED_VAR_TYPE = 0x13;  // type code of a published integer

// ---- Element kinds and image flags ------------------------------------------
enum ELEMENT_KIND : UINT32 {
    ELEMENT_TYPE_STATIC_IMAGE = 0,
    ELEMENT_TYPE_NEEDLE = 1,
    ELEMENT_TYPE_STRING = 2,
    ELEMENT_TYPE_SLIDER = 3,
    ELEMENT_TYPE_ICON = 4,
    ELEMENT_TYPE_MOVING_IMAGE = 5,
    ELEMENT_TYPE_SPRITE = 6,
};

inline constexpr UINT32 IMAGE_USE_TRANSPARENCY = 0x00000001;
inline constexpr UINT32 IMAGE_USE_ERASE = 0x00000002;
inline constexpr UINT32 IMAGE_USE_BRIGHT = 0x00000004;
inline constexpr UINT32 IMAGE_BILINEAR_COLOR = 0x00000080;
inline constexpr UINT32 IMAGE_HOST_4000 = 0x00004000;  // declared by one needle; no effect here
inline constexpr UINT32 IMAGE_HIDDEN = 0x40000000;
inline constexpr UINT32 IMAGE_DEFAULT_FLAGS = IMAGE_USE_TRANSPARENCY | IMAGE_USE_ERASE | IMAGE_BILINEAR_COLOR;

inline constexpr UINT32 NO_BITMAP = 0xFFFFFFFF;  // bitmap id of a string element
inline constexpr UINT32 ICON_SWITCH_MODE = 3;
inline constexpr UINT32 STRING_CHARSET = 1;
inline constexpr UINT32 STRING_RECORD_VALUE = 0x4240;  // carried after the font size by every string

// Text buffer of a string element. The widest text a gauge writes is 610
// characters; 1025 also holds the longest output of the bounded wsprintfA.
inline constexpr std::size_t STRING_TEXT_CAPACITY = 1025;

// ---- Mouse areas -------------------------------------------------------------
enum MOUSE_RECT_TYPE : UINT32 {
    MOUSE_RECT_EOL = 0,
    MOUSE_RECT_PARENT = 1,
    MOUSE_RECT_CHILD = 2,
    MOUSE_RECT_END_PARENT = 3,
};

inline constexpr SINT32 CURSOR_NONE = -1;
inline constexpr SINT32 CURSOR_UPARROW = 1;
inline constexpr SINT32 CURSOR_DOWNARROW = 2;
inline constexpr SINT32 CURSOR_HAND = 5;

inline constexpr UINT32 MOUSE_LEFTSINGLE = 0x20000000;
inline constexpr UINT32 MOUSE_DOWN_REPEAT = 0x00200000;
inline constexpr UINT32 MOUSE_LEFTDRAG = 0x00800000;

// Sound cue flags: SND_FILENAME | SND_ASYNC.
inline constexpr UINT32 SOUND_CUE_FLAGS = 0x20001;

// ---- Records -----------------------------------------------------------------
struct PIXPOINT {
    SINT32 x;
    SINT32 y;
};

struct PIXBOX {
    SINT32 x;
    SINT32 y;
    SINT32 w;
    SINT32 h;
};

// A simulator variable as a gauge sees it. The gauge sets only the token; the
// host fills the value (lookup) or the pointer (binding of a named variable).
// BCD tokens deliver a 32-bit unsigned integer in the low half of `value`.
struct MODULE_VAR {
    UINT32 token;
    void* pointer;
    UINT32 type;
    FLOAT64 value;
    FLOAT64 previous;
};

struct ELEMENT_HEADER;
struct GAUGEHDR;

// An element's failure list: only the end record, key 0.
struct FAILURE_RECORD {
    UINT32 key;
    UINT32 action;
};

// Fields every element declares, first in every element record.
struct ELEMENT_HEADER {
    UINT32 kind;
    UINT32 bitmap;
    PIXPOINT position;
    PIXPOINT reference;
    ELEMENT_HEADER** next_list;
    const FAILURE_RECORD* failure_list;
    UINT32 image_flags;
    UINT32 special_instrumentation;
};

struct ELEMENT_STATIC_IMAGE {
    ELEMENT_HEADER header;
};

// A calibration point of a needle: where on the gauge the value lies.
struct NONLINEARITY {
    PIXPOINT point;
    FLOAT64 value;
    FLOAT64 host_angle;  // the host's own field, 0 as declared
};

struct ELEMENT_NEEDLE;
struct ELEMENT_STRING;
struct ELEMENT_SLIDER;
struct ELEMENT_ICON;
struct ELEMENT_MOVING_IMAGE;
struct ELEMENT_SPRITE;

using NEEDLE_CALLBACK = FLOAT64 (*)(ELEMENT_NEEDLE*);
using STRING_CALLBACK = FLOAT64 (*)(ELEMENT_STRING*);
using SLIDER_CALLBACK = FLOAT64 (*)(ELEMENT_SLIDER*);
using ICON_CALLBACK = FLOAT64 (*)(ELEMENT_ICON*);
using MOVING_CALLBACK = FLOAT64 (*)(ELEMENT_MOVING_IMAGE*);
using SPRITE_CALLBACK = FLOAT64 (*)(ELEMENT_SPRITE*);

struct ELEMENT_NEEDLE {
    ELEMENT_HEADER header;
    MODULE_VAR source;
    NEEDLE_CALLBACK callback;
    NONLINEARITY* calibration;
    UINT32 calibration_count;
    FLOAT64 host_value;  // the host's saved result
};

struct ELEMENT_STRING {
    ELEMENT_HEADER header;
    MODULE_VAR source[3];
    STRING_CALLBACK callback;
    PIXPOINT box;  // width, height
    UINT32 text_color;
    UINT32 second_color;
    UINT32 highlight_color;
    const char* font_name;
    SINT32 font_weight;
    UINT32 charset;
    UINT32 font_size;
    UINT32 record_value;  // STRING_RECORD_VALUE
    FLOAT64 host_value;
    char text[STRING_TEXT_CAPACITY];
};

struct ELEMENT_SLIDER {
    ELEMENT_HEADER header;
    MODULE_VAR source_x;
    FLOAT64 scale_x;
    SLIDER_CALLBACK callback_x;
    MODULE_VAR source_y;
    FLOAT64 scale_y;
    SLIDER_CALLBACK callback_y;
    FLOAT64 host_x;
    FLOAT64 host_y;
};

struct ELEMENT_ICON {
    ELEMENT_HEADER header;
    MODULE_VAR source;
    ICON_CALLBACK callback;
    UINT32 switch_mode;
    UINT32 image_count;
    FLOAT64 host_value;
};

struct ELEMENT_MOVING_IMAGE {
    ELEMENT_HEADER header;
    MODULE_VAR source_x;
    FLOAT64 min_x;
    FLOAT64 max_x;
    MOVING_CALLBACK callback_x;
    MODULE_VAR source_y;
    FLOAT64 min_y;
    FLOAT64 max_y;
    MOVING_CALLBACK callback_y;
    FLOAT64 host_x;
    FLOAT64 host_y;
};

struct ELEMENT_SPRITE {
    ELEMENT_HEADER header;
    FLOAT32 texture_scale_x;
    FLOAT32 texture_scale_y;
    MODULE_VAR source_x;
    FLOAT64 scale_x;
    SPRITE_CALLBACK callback_x;
    MODULE_VAR source_y;
    FLOAT64 scale_y;
    SPRITE_CALLBACK callback_y;
    MODULE_VAR source_rot;
    FLOAT64 scale_rot;
    SPRITE_CALLBACK callback_rot;
    FLOAT64 host_x;
    FLOAT64 host_y;
    FLOAT64 host_rot;
};

// Mouse callback: the point relative to the area and the event's mouse flags.
using MOUSE_CALLBACK = SINT32 (*)(PIXPOINT* relative, UINT32 mouse_flags);

struct MOUSERECT {
    UINT32 type;
    PIXBOX box;
    SINT32 cursor;
    UINT32 help_id;
    UINT32 flags;
    UINT32 event_id;
    MOUSE_CALLBACK callback;
    void* extra_data;
};

// Gauge callback: gauge header, service id, extra value (unused by the gauges).
using GAUGE_CALLBACK = void (*)(GAUGEHDR* gauge, SINT32 service_id, UINT32 extra);
using GAUGE_ROUTINE = void (*)();

struct GAUGEHDR {
    UINT32 version;
    const char* name;
    ELEMENT_HEADER** element_list;
    GAUGE_ROUTINE query_routine;
    GAUGE_ROUTINE install_routine;
    GAUGE_ROUTINE initialize_routine;
    GAUGE_ROUTINE update_routine;
    GAUGE_ROUTINE generate_routine;
    GAUGE_ROUTINE draw_routine;
    GAUGE_ROUTINE kill_routine;
    void* reserved;
    FLOAT64 default_width_mm;
    const MOUSERECT* mouse_rects;
    GAUGE_CALLBACK gauge_callback;
    UINT32 user_data;
    const char* parameters;
    void* usage;
};

// The host's table of operations, reached through the first import entry.
struct PANELS {
    SINT32 (*trigger_key_event)(UINT32 event_id, UINT32 param);
    SINT32 (*register_var_by_name)(SINT32* var, SINT32 type, const char* name);
    void (*initialize_var_by_name)(MODULE_VAR* var, const char* name);
    void (*lookup_var)(MODULE_VAR* var);
    void (*unregister_var_by_name)(const char* name);
};

struct IMPORT_ENTRY {
    UINT32 id;
    PANELS* panels;
};

struct LINKAGE {
    UINT32 module_id;
    void (*module_init)();
    void (*module_deinit)();
    UINT32 flags;
    UINT32 priority;
    UINT32 version;
    GAUGEHDR* gauges[2];
};

// ---- Layout checks: the same field offsets for 4- and 8-byte pointers --------
namespace records_layout {
inline constexpr std::size_t P = sizeof(void*);
static_assert(offsetof(MODULE_VAR, pointer) == P && offsetof(MODULE_VAR, type) == 2 * P);
static_assert(offsetof(MODULE_VAR, value) == (P == 4 ? 16 : 24) && sizeof(MODULE_VAR) == (P == 4 ? 32 : 40));
static_assert(offsetof(ELEMENT_HEADER, next_list) == 24 && offsetof(ELEMENT_HEADER, image_flags) == 24 + 2 * P);
static_assert(offsetof(NONLINEARITY, value) == 8 && sizeof(NONLINEARITY) == 24);
static_assert(offsetof(MOUSERECT, callback) == (P == 4 ? 36 : 40) && sizeof(MOUSERECT) == (P == 4 ? 44 : 56));
static_assert(offsetof(IMPORT_ENTRY, panels) == P && sizeof(IMPORT_ENTRY) == 2 * P);
static_assert(offsetof(LINKAGE, flags) == 3 * P && offsetof(LINKAGE, gauges) == (P == 4 ? 24 : 40));
static_assert(sizeof(PANELS) == 5 * P);
}  // namespace records_layout

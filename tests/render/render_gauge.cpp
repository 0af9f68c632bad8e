// A test gauge for the renderer, 120 x 90: a sprite turned and shifted inside a
// round mask, a moving image across a window on x and a tape on y, a slider
// with a transparent hole, an unlit icon of three images (the third missing),
// a lit indicator shown by a token, a needle with a two-point table and a
// label string in each font. Every callback hands back its own source value.
// Its bitmaps are drawn at build time by render_test_art (render_art.cpp).
#include "frame.h"
#include "render_gauge.h"

namespace {

using namespace render_gauge;

// Lit, returning the source value; x and y callbacks run before the others.
FLOAT64 sprite_x(ELEMENT_SPRITE* e) {
    frame::light(e);
    return e->source_x.value;
}
FLOAT64 sprite_y(ELEMENT_SPRITE* e) { return e->source_y.value; }
FLOAT64 sprite_rot(ELEMENT_SPRITE* e) { return e->source_rot.value; }
FLOAT64 moving_x(ELEMENT_MOVING_IMAGE* e) {
    frame::light(e);
    return e->source_x.value;
}
FLOAT64 moving_y(ELEMENT_MOVING_IMAGE* e) { return e->source_y.value; }
FLOAT64 slider_x(ELEMENT_SLIDER* e) {
    frame::light(e);
    return e->source_x.value;
}
FLOAT64 slider_y(ELEMENT_SLIDER* e) { return e->source_y.value; }
FLOAT64 pointer(ELEMENT_NEEDLE* e) {
    frame::light(e);
    return e->source.value;
}
// Never lit: drawn unlit.
FLOAT64 unlit_icon(ELEMENT_ICON* e) { return e->source.value; }
FLOAT64 lamp(ELEMENT_ICON* e) {
    frame::light(e);
    frame::show_if(e, e->source.value == 1.0);
    return 0;  // its only image
}

NONLINEARITY scale[] = {{{NEEDLE_PIVOT.x + 20, NEEDLE_PIVOT.y}, 0, 0}, {{NEEDLE_PIVOT.x, NEEDLE_PIVOT.y + 20}, 90, 0}};

ELEMENT_STATIC_IMAGE background = frame::background(BACKGROUND);
ELEMENT_SPRITE disc = frame::sprite(SPRITE, SPRITE_POS, SPRITE_CENTRE, {SPRITE_X, 1}, sprite_x, {SPRITE_Y, 1}, sprite_y,
                                    {SPRITE_ROT, 1}, sprite_rot);
ELEMENT_MOVING_IMAGE block = frame::moving(BLOCK, BLOCK_POS, {BLOCK_X, 0, 100}, moving_x, {}, moving_y);
ELEMENT_MOVING_IMAGE tape = frame::moving(TAPE, TAPE_POS, {}, moving_x, {TAPE_Y, 100, 0}, moving_y);
ELEMENT_SLIDER slider = frame::slider(SLIDER, SLIDER_POS, {SLIDER_X, 2}, slider_x, {SLIDER_Y, 1}, slider_y);
ELEMENT_ICON icon = frame::icon(ICON, ICON_POS, ICON_TOKEN, 3, unlit_icon);
ELEMENT_ICON indicator = frame::icon(LAMP, LAMP_POS, LAMP_TOKEN, 2, lamp);
ELEMENT_NEEDLE needle = frame::needle(NEEDLE, NEEDLE_PIVOT, {1, 1}, NEEDLE_TOKEN, scale, pointer);
ELEMENT_STRING arial = frame::string({2, 44}, {48, 12}, {"Arial", 400, 0xFFFFFF, 0}, frame::label<"ARIAL%100.0f">);
ELEMENT_STRING narrow = frame::string({2, 58}, {48, 12}, {"Arial Narrow", 600, 0xF0C828, 0}, frame::label<"NARROW%100.0f">);
ELEMENT_STRING quartz = frame::string({2, 72}, {48, 16}, {"Quartz", 400, 0x28C83C, 0}, frame::label<"12.8%100.0f">);
frame::Chain chain{background, disc, block, tape, slider, icon, indicator, needle, arial, narrow, quartz};

auto mouse_areas = frame::areas();

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{};

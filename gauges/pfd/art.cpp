// Primary flight display: the dark screen with its annunciation bar, bank
// scale, aircraft symbol, readout windows, flap dial and vertical speed scale;
// the attitude sphere with its pitch ladder; the airspeed and altitude strips;
// the compass card; the magenta selected-value markers and the flight director
// bars; the deviation scales; and the blank screen shown while the battery is
// off. Every mark is placed from the geometry the gauge's records use.
#include "resources/art.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/needle_geometry.h"
#include "gauges/pfd/pfd.h"

namespace art {
namespace {

using namespace pfd;


constexpr Rgb SCREEN{0.05, 0.05, 0.06};  // opaque near-black
constexpr Rgb BAR_GREY{0.17, 0.18, 0.20};
constexpr Rgb TAPE_GREY{0.33, 0.35, 0.39};
constexpr Rgb LINE_GREY{0.55, 0.57, 0.60};
constexpr Rgb SKY{0.10, 0.55, 0.95};
constexpr Rgb GROUND{0.62, 0.38, 0.16};
constexpr Rgb MAGENTA{1.0, 0.2, 1.0};
constexpr Rgb CARD_GREY{0.20, 0.21, 0.24};

// The columns of the vertical speed window that the altitude readout window
// covers, plus one: the pointer and the selected-speed marker start right of
// them, so the readout's last digit and its window's edge stay clear.
constexpr int VS_READOUT_CLEAR = ALTITUDE_READOUT_BOX.x + ALTITUDE_READOUT_BOX.w - VS_WINDOW.x + 1;

void rect(cairo_t* cr, double x, double y, double w, double h) { cairo_rectangle(cr, x, y, w, h); }

void line(cairo_t* cr, double x0, double y0, double x1, double y1, double width) {
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

// Text with its left edge (align 0), middle (0.5) or right edge (1) at x,
// vertically centred on y.
void text(cairo_t* cr, double x, double y, double size, const std::string& s, double align, bool narrow = false) {
    cairo_select_font_face(cr, narrow ? "Liberation Sans Narrow" : "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    cairo_move_to(cr, x - align * ext.x_advance, y - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, s.c_str());
}

// Mask holes are cleared to transparent: opaque black paint would still count as window.
void fill_all(cairo_t* cr, Rgb c, int w, int h) {
    set(cr, c);
    rect(cr, 0, 0, w, h);
    cairo_fill(cr);
}

// ---- Shapes the screen draws and the sphere's window leaves open ---------------------------

// The bank scale: marks at 10, 20, 30, 45 and 60 degrees each side and a
// triangle at zero, where the bank pointer's table puts those banks.
void bank_scale_path(cairo_t* cr, double grow) {
    const double cx = BANK_PIVOT.x;
    const double cy = BANK_PIVOT.y;
    for (const double b : {-60.0, -45.0, -30.0, -20.0, -10.0, 10.0, 20.0, 30.0, 45.0, 60.0}) {
        const double deg = host::needle_angle(BANK_PIVOT, bank_calibration, std::size(bank_calibration), BANK_ZERO + b);
        const bool major = b == 30 || b == -30 || b == 60 || b == -60;
        const double a = deg * PI / 180;
        const double r0 = 80 - grow;
        const double r1 = (major ? 92 : 87) + grow;
        const double hw = (major ? 1.3 : 1.0) + grow;
        const double nx = -std::sin(a), ny = std::cos(a);
        cairo_move_to(cr, cx + r0 * std::cos(a) + hw * nx, cy + r0 * std::sin(a) + hw * ny);
        cairo_line_to(cr, cx + r1 * std::cos(a) + hw * nx, cy + r1 * std::sin(a) + hw * ny);
        cairo_line_to(cr, cx + r1 * std::cos(a) - hw * nx, cy + r1 * std::sin(a) - hw * ny);
        cairo_line_to(cr, cx + r0 * std::cos(a) - hw * nx, cy + r0 * std::sin(a) - hw * ny);
        cairo_close_path(cr);
    }
    // Zero: a triangle pointing down at the pointer.
    const double a =
        host::needle_angle(BANK_PIVOT, bank_calibration, std::size(bank_calibration), BANK_ZERO) * PI / 180;
    const double tx = cx + 80 * std::cos(a), ty = cy + 80 * std::sin(a);
    cairo_move_to(cr, tx, ty + 1 - grow * 2);
    cairo_line_to(cr, tx - 6 - grow * 2, ty - 9 - grow);
    cairo_line_to(cr, tx + 6 + grow * 2, ty - 9 - grow);
    cairo_close_path(cr);
}

// The aircraft symbol: two wing bars bent down at their inner ends and a
// square dot at the middle of the sphere.
void aircraft_symbol_path(cairo_t* cr, double grow) {
    const double cx = SPHERE_CENTRE.x + 0.5;
    const double cy = SPHERE_CENTRE.y;
    const double g = grow;
    for (const double side : {-1.0, 1.0}) {
        const double outer = cx + side * 62;
        const double inner = cx + side * 24;
        const double x0 = std::min(outer, inner) - g;
        const double w = std::abs(outer - inner) + 2 * g;
        rect(cr, x0, cy - 3 - g, w, 6 + 2 * g);
        const double stem_x = side < 0 ? inner - 6 - g : inner - g;
        rect(cr, stem_x, cy - 3 - g, 6 + 2 * g, 16 + 2 * g);
    }
    rect(cr, cx - 3.5 - g, cy - 3.5 - g, 7 + 2 * g, 7 + 2 * g);
}

// ---- Bitmaps -----------------------------------------------------------------------------

// The screen: opaque near-black, so the display never shows the panel through it.
void background(cairo_t* cr, int w, int h) { screen(cr, w, h); }

void readout_window(cairo_t* cr, PIXBOX b, bool pointer_right, int index_y) {
    set(cr, SCREEN);
    rect(cr, b.x, b.y, b.w, b.h);
    cairo_fill(cr);
    set(cr, WHITE);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, b.x + 0.75, b.y + 0.75);
    const double tip = pointer_right ? b.x + b.w + 5.0 : b.x - 5.0;
    const double edge = pointer_right ? b.x + b.w - 0.75 : b.x + 0.75;
    if (pointer_right) {
        cairo_line_to(cr, edge, b.y + 0.75);
        cairo_line_to(cr, edge, index_y - 5.0);
        cairo_line_to(cr, tip, index_y);
        cairo_line_to(cr, edge, index_y + 5.0);
        cairo_line_to(cr, edge, b.y + b.h - 0.75);
        cairo_line_to(cr, b.x + 0.75, b.y + b.h - 0.75);
    } else {
        cairo_line_to(cr, b.x + b.w - 0.75, b.y + 0.75);
        cairo_line_to(cr, b.x + b.w - 0.75, b.y + b.h - 0.75);
        cairo_line_to(cr, edge, b.y + b.h - 0.75);
        cairo_line_to(cr, edge, index_y + 5.0);
        cairo_line_to(cr, tip, index_y);
        cairo_line_to(cr, edge, index_y - 5.0);
    }
    cairo_close_path(cr);
    cairo_stroke(cr);
}

void screen(cairo_t* cr, int w, int h) {
    fill_all(cr, SCREEN, w, h);

    // Mode annunciation bar with its three fields.
    set(cr, BAR_GREY);
    rect(cr, 2, 5, w - 4, 27);
    cairo_fill(cr);
    set(cr, LINE_GREY);
    line(cr, 125, 7, 125, 30, 1);
    line(cr, 190, 7, 190, 30, 1);

    // Bank scale and aircraft symbol.
    set(cr, WHITE);
    bank_scale_path(cr, 0);
    cairo_fill(cr);
    set(cr, SCREEN);
    aircraft_symbol_path(cr, 0);
    cairo_fill(cr);
    set(cr, WHITE);
    aircraft_symbol_path(cr, -0.2);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    // Flap dial: an arc through the detent marks and a hub.
    set(cr, WHITE);
    for (const auto& p : flap_calibration) {
        const double a = host::point_angle(FLAP_PIVOT, p.point) * PI / 180;
        tick(cr, FLAP_PIVOT.x, FLAP_PIVOT.y, a * 180 / PI, 21, 25, 1.4);
    }
    const double a0 = host::point_angle(FLAP_PIVOT, flap_calibration[0].point) * PI / 180;
    const double a1 = host::point_angle(FLAP_PIVOT, flap_calibration[std::size(flap_calibration) - 1].point) * PI / 180;
    cairo_set_line_width(cr, 1);
    cairo_new_sub_path(cr);
    cairo_arc(cr, FLAP_PIVOT.x, FLAP_PIVOT.y, 23, a0, a1 < a0 ? a1 + 2 * PI : a1);
    cairo_stroke(cr);
    cairo_arc(cr, FLAP_PIVOT.x, FLAP_PIVOT.y, 2.5, 0, 2 * PI);
    cairo_fill(cr);
    text(cr, 172, 48, 9, "FLAP", 0.5);

    // Vertical speed scale: 1, 2 and 3 thousand feet per minute up and down.
    // Its left edge lies under the altitude readout window, so the marks that
    // fall in the window's rows start right of it.
    set(cr, BAR_GREY);
    cairo_move_to(cr, VS_WINDOW.x, VS_WINDOW.y);
    cairo_line_to(cr, VS_WINDOW.x + VS_WINDOW_WIDTH, VS_WINDOW.y + 20);
    cairo_line_to(cr, VS_WINDOW.x + VS_WINDOW_WIDTH, VS_WINDOW.y + VS_WINDOW_HEIGHT - 20);
    cairo_line_to(cr, VS_WINDOW.x, VS_WINDOW.y + VS_WINDOW_HEIGHT);
    cairo_close_path(cr);
    cairo_fill(cr);
    set(cr, WHITE);
    const PIXBOX box = ALTITUDE_READOUT_BOX;
    for (int fpm = -3000; fpm <= 3000; fpm += 500) {
        const double y = vs_row(fpm, VS_POINTER_HEIGHT);
        const bool major = fpm % 1000 == 0;
        const bool beside_readout = y > box.y - 1 && y < box.y + box.h + 1;
        const double x0 = beside_readout ? VS_WINDOW.x + VS_READOUT_CLEAR : VS_WINDOW.x;
        line(cr, x0, y, x0 + (major ? 7 : 4), y, fpm == 0 ? 2 : 1.2);
        if (major && fpm != 0) text(cr, VS_WINDOW.x + 13, y, 10, std::to_string(std::abs(fpm) / 1000), 0.5);
    }

    // Readout windows in the middle of the tapes, over the scale's edge.
    readout_window(cr, SPEED_READOUT_BOX, true, SPEED_TAPE.index_y);
    readout_window(cr, ALTITUDE_READOUT_BOX, false, ALTITUDE_TAPE.index_y);

    // Lubber line over the compass card.
    const double lx = ROSE_CENTRE.x + 0.5;
    const double ly = ROSE_CENTRE.y - ROSE_SIZE / 2.0;
    cairo_move_to(cr, lx, ly + 1);
    cairo_line_to(cr, lx - 6, ly - 9);
    cairo_line_to(cr, lx + 6, ly - 9);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Compass card: a mark every 5 degrees, longer every 10, numbered every 30 in
// tens of degrees, clockwise from north at the top.
void compass_card(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    const double r = w / 2.0 - 1;
    set(cr, CARD_GREY);
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
    cairo_fill(cr);
    set(cr, WHITE);
    for (int deg = 0; deg < 360; deg += 5) {
        const double a = deg - 90.0;
        tick(cr, cx, cy, a, deg % 10 == 0 ? r - 11 : r - 6, r, 1.4);
    }
    for (int deg = 0; deg < 360; deg += 30) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, deg * PI / 180);
        const int tens = deg / 10;
        const std::string label = tens == 0    ? "N"
                                  : tens == 9  ? "E"
                                  : tens == 18 ? "S"
                                  : tens == 27 ? "W"
                                               : std::to_string(tens);
        text(cr, 0, -r + 21, 13, label, 0.5);
        cairo_restore(cr);
    }
}

void pitch_ladder(cairo_t* cr, double cx, double cy) {
    set(cr, WHITE);
    for (int tenth = -500; tenth <= 500; tenth += 25) {  // tenths of a degree
        if (tenth == 0) continue;
        const double deg = tenth / 10.0;
        const double y = cy - deg * PIXELS_PER_DEGREE;
        const int rest = std::abs(tenth) % 100;
        const double half = rest == 0 ? 32 : rest == 50 ? 16 : 7;
        line(cr, cx - half, y, cx + half, y, 1.4);
        if (rest == 0) {
            const std::string n = std::to_string(std::abs(tenth) / 10);
            text(cr, cx - half - 4, y, 11, n, 1);
            text(cr, cx + half + 4, y, 11, n, 0);
        }
    }
}

// Attitude sphere: sky above ground, the horizon through the middle.
void sphere_texture(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    set(cr, SKY);
    rect(cr, 0, 0, w, cy);
    cairo_fill(cr);
    set(cr, GROUND);
    rect(cr, 0, cy, w, h - cy);
    cairo_fill(cr);
    set(cr, WHITE);
    line(cr, 0, cy, w, cy, 2);
    pitch_ladder(cr, cx, cy);
}

// The sphere's window: a rounded box, open where the screen shows the bank
// scale and the aircraft symbol over the sphere.
void sphere_mask(cairo_t* cr, int /*w*/, int /*h*/) {
    set(cr, WHITE);
    rounded_rect(cr, ATTITUDE_WINDOW.x, ATTITUDE_WINDOW.y, ATTITUDE_WINDOW.w, ATTITUDE_WINDOW.h, 14);
    cairo_fill(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    bank_scale_path(cr, 1);
    cairo_fill(cr);
    aircraft_symbol_path(cr, 1);
    cairo_fill(cr);
}

void window(cairo_t* cr, int w, int h) { fill_all(cr, WHITE, w, h); }

// Airspeed strip: a mark every 10 knots, numbered every 20.
void speed_strip(cairo_t* cr, int w, int h) {
    fill_all(cr, TAPE_GREY, w, h);
    set(cr, WHITE);
    for (int knots = 0; knots <= 420; knots += 10) {
        const double y = SPEED_TAPE.row_of(knots);
        line(cr, w - 8, y, w, y, 1.5);
        if (knots % 20 == 0 && knots >= 40) text(cr, w - 11, y, 13, std::to_string(knots), 1, true);
    }
}

// The selected speed and altitude readouts stand above the tapes down to this
// row (their strings' boxes end at 58): the tapes show below it, so no figure
// of a strip runs under them.
constexpr int SELECTED_READOUT_BOTTOM = 60;

// The strip's window, with the airspeed readout's window cut out of it.
void speed_window(cairo_t* cr, int w, int h) {
    fill_all(cr, WHITE, w, h);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    const PIXBOX b = SPEED_READOUT_BOX;
    rect(cr, b.x - SPEED_TAPE.position.x, b.y - SPEED_TAPE.position.y, b.w + 6, b.h);
    rect(cr, 0, 0, w, SELECTED_READOUT_BOTTOM - SPEED_TAPE.position.y);
    cairo_fill(cr);
}

// Altitude strip: a mark every 100 feet, numbered every 200.
void altitude_strip(cairo_t* cr, int w, int h) {
    fill_all(cr, TAPE_GREY, w, h);
    set(cr, WHITE);
    for (int feet = -900; feet <= 43000; feet += 100) {
        const double y = ALTITUDE_TAPE.row_of(feet);
        line(cr, 0, y, feet % 500 == 0 ? 9 : 6, y, 1.5);
        if (feet % 200 == 0) text(cr, 11, y, 12, std::to_string(feet), 0, true);
    }
}

void altitude_window(cairo_t* cr, int w, int h) {
    fill_all(cr, WHITE, w, h);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    const PIXBOX b = ALTITUDE_READOUT_BOX;
    rect(cr, b.x - ALTITUDE_TAPE.position.x - 6, b.y - ALTITUDE_TAPE.position.y, b.w + 6, b.h);
    rect(cr, 0, 0, w, SELECTED_READOUT_BOTTOM - ALTITUDE_TAPE.position.y);
    cairo_fill(cr);
}

// Bank pointer: a white triangle at the needle's tip, pointing at the scale.
void bank_pointer(cairo_t* cr, int w, int /*h*/) {
    set(cr, WHITE);
    cairo_move_to(cr, w - 0.5, 5);
    cairo_line_to(cr, w - 9.0, 1.2);
    cairo_line_to(cr, w - 9.0, 8.8);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void vs_pointer(cairo_t* cr, int w, int h) {
    const double x0 = VS_READOUT_CLEAR;
    set(cr, WHITE);
    cairo_move_to(cr, x0, h / 2.0);
    cairo_line_to(cr, x0 + 4, 0);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, x0 + 4, h);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Selected heading marker: a notched magenta box just outside the card's rim.
void heading_marker(cairo_t* cr, int w, int /*h*/) {
    const double cx = w / 2.0;
    const double top = (HEADING_MARKER_SIZE - ROSE_SIZE) / 2.0 - 8;
    set(cr, MAGENTA);
    cairo_move_to(cr, cx - 8, top);
    cairo_line_to(cr, cx + 8, top);
    cairo_line_to(cr, cx + 8, top + 9);
    cairo_line_to(cr, cx + 3, top + 9);
    cairo_line_to(cr, cx, top + 5);
    cairo_line_to(cr, cx - 3, top + 9);
    cairo_line_to(cr, cx - 8, top + 9);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void rose_window(cairo_t* cr, int w, int h) {
    set(cr, WHITE);
    rect(cr, 0, ROSE_WINDOW_TOP, w, h - ROSE_WINDOW_TOP);
    cairo_fill(cr);
}

// Fills the place kept for the selected heading readout and its "H" (from x
// 91 and 128, row 336 to 360), inside the ring of the card's figures so that
// none is ever cut at its edge.
void fill_heading_readout_place(cairo_t* cr) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, ROSE_CENTRE.x, ROSE_CENTRE.y, 93, 0, 2 * PI);
    cairo_clip(cr);
    rounded_rect(cr, 87, 337, 58, 22, 3);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The compass card's window: the rose's, with the readout's place left out,
// so the card's figures never run under the digits.
void compass_window(cairo_t* cr, int w, int h) {
    rose_window(cr, w, h);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    fill_heading_readout_place(cr);
}

// The lit screen; under the readout's place the card's own grey, so with no
// selected heading shown the card reads as one piece, not as an empty box.
void face(cairo_t* cr, int w, int h) {
    screen(cr, w, h);
    set(cr, CARD_GREY);
    fill_heading_readout_place(cr);
}

void dot(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * PI);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
}

// Localizer scale: two dots each side of a centre mark, where the pointer
// stands at one and two dots of deviation.
void localizer_scale(cairo_t* cr, int /*w*/, int h) {
    const double cx = LOCALIZER_POINTER.x + 17 / 2.0 - LOCALIZER_SCALE.x;
    const double dot_px = DEVIATION_FULL / 2 * LOCALIZER_PIXELS;
    set(cr, WHITE);
    for (const int k : {-2, -1, 1, 2}) dot(cr, cx + k * dot_px, h / 2.0, 3);
    line(cr, cx, 1, cx, h - 1, 2);
}

void glideslope_scale(cairo_t* cr, int w, int /*h*/) {
    const double cy = GLIDESLOPE_POINTER.y + 18 / 2.0 - GLIDESLOPE_SCALE.y;
    const double dot_px = DEVIATION_FULL / 2 * GLIDESLOPE_PIXELS;
    set(cr, WHITE);
    for (const int k : {-2, -1, 1, 2}) dot(cr, w / 2.0, cy + k * dot_px, 3);
    line(cr, 1, cy, w - 1, cy, 2);
}

void diamond(cairo_t* cr, int w, int h) {
    set(cr, MAGENTA);
    cairo_move_to(cr, w / 2.0, 0.5);
    cairo_line_to(cr, w - 0.5, h / 2.0);
    cairo_line_to(cr, w / 2.0, h - 0.5);
    cairo_line_to(cr, 0.5, h / 2.0);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Selected vertical speed: a magenta bracket with a bar at its middle.
void vs_marker(cairo_t* cr, int w, int h) {
    set(cr, MAGENTA);
    rect(cr, VS_READOUT_CLEAR, h / 2.0 - 1.5, w - VS_READOUT_CLEAR, 3);
    cairo_fill(cr);
    rect(cr, w - 4, 0.5, 4, h - 1);
    cairo_fill(cr);
}

// A selected speed or altitude marker: a notched magenta bug whose notch lies
// as near as the bitmap allows to the row that faces the readout's index when
// the selected and the current value agree.
void bug(cairo_t* cr, int w, int h, const Marker& m, const Tape& tape) {
    const double ideal = tape.index_y - m.top_at(0);
    const double index = std::fmax(4.5, std::fmin(h - 4.5, ideal));
    set(cr, MAGENTA);
    cairo_move_to(cr, 0.5, index - 4.5);
    cairo_line_to(cr, w - 0.5, index - 4.5);
    cairo_line_to(cr, w - 0.5, index + 4.5);
    cairo_line_to(cr, 0.5, index + 4.5);
    cairo_line_to(cr, 0.5, index + 1.5);
    cairo_line_to(cr, 4.5, index);
    cairo_line_to(cr, 0.5, index - 1.5);
    cairo_close_path(cr);
    cairo_fill(cr);
}
void speed_bug(cairo_t* cr, int w, int h) { bug(cr, w, h, SPEED_MARKER, SPEED_TAPE); }
void altitude_bug(cairo_t* cr, int w, int h) { bug(cr, w, h, ALTITUDE_MARKER, ALTITUDE_TAPE); }

void magenta_bar(cairo_t* cr, int w, int h) { fill_all(cr, MAGENTA, w, h); }

void flap_pointer(cairo_t* cr, int w, int h) {
    set(cr, WHITE);
    rect(cr, 2, 0, w - 2, h);
    cairo_fill(cr);
}

void blank_screen(cairo_t* cr, int w, int h) { fill_all(cr, SCREEN, w, h); }

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    {0x1200, SPHERE_SIZE, SPHERE_SIZE, sphere_texture},
    {0x1201, SPHERE_MASK_WIDTH, SPHERE_MASK_HEIGHT, sphere_mask},
    {0x1400, SPEED_TAPE.width, SPEED_TAPE.height, speed_strip},
    {0x1401, SPEED_TAPE.window_width, SPEED_TAPE.window_height, speed_window},
    {0x1600, ALTITUDE_TAPE.width, ALTITUDE_TAPE.height, altitude_strip},
    {0x1601, ALTITUDE_TAPE.window_width, ALTITUDE_TAPE.window_height, altitude_window},
    {0x1800, VS_WINDOW_WIDTH, VS_POINTER_HEIGHT, vs_pointer},
    {0x1801, VS_WINDOW_WIDTH, VS_WINDOW_HEIGHT, window},
    {0x2000, 80, 9, bank_pointer},
    {0x2200, HEADING_MARKER_SIZE, HEADING_MARKER_SIZE, heading_marker},
    {0x2201, ROSE_MASK_WIDTH, ROSE_MASK_HEIGHT, rose_window},
    {0x2400, VS_WINDOW_WIDTH, VS_MARKER_HEIGHT, vs_marker},
    {0x2401, VS_WINDOW_WIDTH, VS_WINDOW_HEIGHT, window},
    {0x2500, 125, 16, localizer_scale},
    {0x2600, 14, 128, glideslope_scale},
    {0x2700, 17, 11, diamond},
    {0x2800, 10, 18, diamond},
    {0x3000, SPEED_MARKER.width, SPEED_MARKER.height, speed_bug},
    {0x3001, SPEED_MARKER.width, SPEED_MARKER.window_height, window},
    {0x3200, ALTITUDE_MARKER.width, ALTITUDE_MARKER.height, altitude_bug},
    {0x3201, ALTITUDE_MARKER.width, ALTITUDE_MARKER.window_height, window},
    {0x3400, FD_WINDOW_SIZE, 3, magenta_bar},
    {0x3401, FD_WINDOW_SIZE, FD_WINDOW_SIZE, window},
    {0x3600, 3, 91, magenta_bar},
    {0x3601, FD_WINDOW_SIZE, FD_WINDOW_SIZE, window},
    {0x3800, WIDTH, HEIGHT, face},
    {0x3900, ROSE_SIZE, ROSE_SIZE, compass_card},
    {0x3901, ROSE_MASK_WIDTH, ROSE_MASK_HEIGHT, compass_window},
    {0x4000, 24, 2, flap_pointer},
    {0x4100, WIDTH, HEIGHT, blank_screen},
};

}  // namespace

extern const GaugeArt pfd{"pfd", BITMAPS};

}  // namespace art

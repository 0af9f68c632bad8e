/*
 * Builds the JSON that scenario replies carry from host state: numbers, named operations tagged
 * with their gauge, and per-element views for "eval" and "info". evaluation_json and info_json
 * both read each element record through gauge.records and look up its kind with describe(). The
 * kind's evaluation or info field lists then choose which fields field_json writes. A field
 * appears only if its kind lists it and field_json has a case for it. Tokens, flags and ids go out
 * through hex_string and colours as "#rrggbb" text, so they keep their usual written form rather
 * than becoming decimal integers.
 */
#include "host/protocol/json_forms.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "host/base/errors.h"

namespace host {

using json = nlohmann::ordered_json;

// JSON has no NaN or infinity, and nlohmann writes them as null, so they are spelled out instead:
// 1.0/0 gives "inf", -1.0/0 gives "-inf", and 2.5 stays the number 2.5.
json number(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return v;
}

namespace {

// Every Kind has a case here, so "unknown" appears only for a value outside the enum.
const char* operation_name(Operation::Kind kind) {
    switch (kind) {
        case Operation::Kind::lookup_var:
            return "lookup_var";
        case Operation::Kind::trigger_key_event:
            return "trigger_key_event";
        case Operation::Kind::register_var_by_name:
            return "register_var_by_name";
        case Operation::Kind::initialize_var_by_name:
            return "initialize_var_by_name";
        case Operation::Kind::unregister_var_by_name:
            return "unregister_var_by_name";
        case Operation::Kind::play_sound:
            return "play_sound";
    }
    return "unknown";
}

// A point is written as a two-element array [x, y].
json point(PIXPOINT p) { return json::array({p.x, p.y}); }

// The calibration points "info" lists at most.
constexpr std::size_t MAX_CALIBRATION_SHOWN = 64;

// f.channel picks which of an element's results, tokens, scales or bounds is meant. token_list
// ignores the channel and lists as many tokens as the kind declares sources. The trailing nullptr
// is reached only for a field value outside the enum.
json field_json(const ElementFields& e, const ReportedField& f) {
    switch (f.field) {
        case ElementField::result:
            return number(e.results[f.channel]);
        case ElementField::text:
            return e.text;  // invalid UTF-8 is replaced when written
        case ElementField::token:
            return hex_string(e.tokens[f.channel]);
        case ElementField::token_list: {
            json tokens = json::array();
            for (std::size_t s = 0; s < describe(e.kind).sources; ++s) tokens.push_back(hex_string(e.tokens[s]));
            return tokens;
        }
        case ElementField::scale:
            return number(e.scales[f.channel]);
        case ElementField::bounds:
            return json::array({number(e.bounds[f.channel][0]), number(e.bounds[f.channel][1])});
        case ElementField::calibration: {
            json table = json::array();
            // The table is cut at MAX_CALIBRATION_SHOWN: with 100 points, only the first 64 are
            // listed, each as [x, y, value].
            for (std::size_t k = 0; k < e.calibration.size() && k < MAX_CALIBRATION_SHOWN; ++k) {
                const NONLINEARITY& p = e.calibration[k];
                table.push_back(json::array({p.point.x, p.point.y, number(p.value)}));
            }
            return table;
        }
        case ElementField::images:
            return e.image_count;
        case ElementField::box:
            return point(e.box);
        case ElementField::font:
            // An element with no font gets an empty string rather than null.
            return e.font.value_or("");
        case ElementField::weight:
            return e.weight;
        case ElementField::colour:
            return colour_text(e.colour);
        case ElementField::second_colour:
            return colour_text(e.second_colour);
    }
    return nullptr;
}

}  // namespace

// Only the low 24 bits are kept, so 0x12ABCDEF gives "#abcdef". Eight bytes hold '#', six digits
// and the terminator.
std::string colour_text(UINT32 rgb) {
    char s[8];
    std::snprintf(s, sizeof s, "#%06x", rgb & 0xFFFFFF);
    return s;
}

// Any cursor value other than these three is named "none".
const char* cursor_name(SINT32 cursor) {
    switch (cursor) {
        case CURSOR_HAND:
            return "hand";
        case CURSOR_UPARROW:
            return "up";
        case CURSOR_DOWNARROW:
            return "down";
        default:
            return "none";
    }
}

json operations_json(const Host& host, const std::vector<Operation>& ops) {
    json out = json::array();
    for (const Operation& op : ops) {
        // An operation whose gauge index is past the loaded gauges gets an empty gauge name
        // instead of an out-of-range read.
        const std::string gauge = op.gauge < host.gauges().size() ? host.gauges()[op.gauge]->name : "";
        json o = {{"op", operation_name(op.kind)}, {"gauge", gauge}};
        switch (op.kind) {
            case Operation::Kind::lookup_var:
                o["token"] = hex_string(op.number);
                break;
            case Operation::Kind::trigger_key_event:
                o["event"] = hex_string(op.number);
                o["param"] = op.param;
                break;
            case Operation::Kind::register_var_by_name:
                o["name"] = op.text;
                o["type"] = hex_string(op.number);
                break;
            case Operation::Kind::initialize_var_by_name:
            case Operation::Kind::unregister_var_by_name:
                o["name"] = op.text;
                break;
            case Operation::Kind::play_sound:
                o["path"] = op.text;
                o["flags"] = hex_string(op.number);
                break;
        }
        out.push_back(std::move(o));
    }
    return out;
}

// Reads what the last evaluation left in each record. "hidden" and "bright" are added only for
// kinds that report visibility, while the raw flags are always written in hex.
json evaluation_json(const Gauge& gauge) {
    json out = json::array();
    for (std::size_t i = 0; i < gauge.records->size(); ++i) {
        const ElementFields e = gauge.records->read(i);
        const ElementKind& kind = describe(e.kind);
        json o = {{"i", i}, {"kind", kind.name}};
        for (std::size_t f = 0; f < kind.evaluation_count; ++f)
            o[kind.evaluation[f].name] = field_json(e, kind.evaluation[f]);
        if (kind.reports_visibility) {
            o["hidden"] = (e.flags & IMAGE_HIDDEN) != 0;
            o["bright"] = (e.flags & IMAGE_USE_BRIGHT) != 0;
        }
        o["flags"] = hex_string(e.flags);
        out.push_back(std::move(o));
    }
    return out;
}

// Unlike evaluation_json, "flags" here is the gauge's declared_flags for the element, not the
// record's current flags. Areas are numbered from 1, and "size" is null while the gauge width is
// not positive. A header with a null name gets "".
json info_json(const Gauge& gauge) {
    const LINKAGE& l = gauge.module->linkage();
    json elements = json::array();
    for (std::size_t i = 0; i < gauge.records->size(); ++i) {
        const ElementFields e = gauge.records->read(i);
        const ElementKind& kind = describe(e.kind);
        json o = {{"i", i},
                  {"kind", kind.name},
                  {"bitmap", kind.has_bitmap ? json(hex_string(e.bitmap)) : json(nullptr)},
                  {"pos", point(e.position)},
                  {"ref", point(e.reference)},
                  {"flags", hex_string(gauge.declared_flags[i])}};
        for (std::size_t f = 0; f < kind.info_count; ++f) o[kind.info[f].name] = field_json(e, kind.info[f]);
        elements.push_back(std::move(o));
    }
    json areas = json::array();
    for (std::size_t i = 0; i < gauge.areas.size(); ++i) {
        const MOUSERECT& r = *gauge.areas[i];
        areas.push_back({{"n", i + 1},
                         {"box", json::array({r.box.x, r.box.y, r.box.w, r.box.h})},
                         {"cursor", cursor_name(r.cursor)},
                         {"flags", hex_string(r.flags)}});
    }
    return {{"ok", true},
            {"module",
             {{"id", hex_string(l.module_id)},
              {"version", hex_string(l.version)},
              {"flags", l.flags},
              {"priority", l.priority}}},
            {"header",
             {{"version", gauge.header->version},
              {"name", gauge.header->name != nullptr ? gauge.header->name : ""},
              {"default_width", number(gauge.header->default_width_mm)}}},
            {"size", gauge.width > 0 ? json::array({gauge.width, gauge.height}) : json(nullptr)},
            {"elements", std::move(elements)},
            {"areas", std::move(areas)}};
}

}  // namespace host

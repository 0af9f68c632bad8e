#include "scenario.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

#include "errors.h"
#include "model/commands.h"

namespace host {

using json = nlohmann::ordered_json;

std::string hex_string(std::uint64_t v) {
    std::ostringstream s;
    s << "0x" << std::hex << v;
    return s.str();
}

json number(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return v;
}

namespace {

const json& field(const json& command, const char* name) {
    const auto it = command.find(name);
    if (it == command.end()) throw HostError(std::string("missing field \"") + name + "\"");
    return *it;
}

// An integer given as a JSON integer or as a "0x..." string.
std::int64_t read_integer(const json& value, const std::string& what, std::int64_t min, std::int64_t max) {
    std::int64_t v = 0;
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(max))
            throw HostError(what + " is out of range");
        v = value.get<std::int64_t>();
    } else if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        const bool negative = s.rfind("-0x", 0) == 0;
        const std::size_t at = negative ? 3 : 2;
        if (s.size() <= at || (!negative && s.rfind("0x", 0) != 0) || s.size() > at + 16)
            throw HostError(what + " must be an integer or a \"0x...\" string, not \"" + s + "\"");
        std::uint64_t u = 0;
        const auto [end, err] = std::from_chars(s.data() + at, s.data() + s.size(), u, 16);
        if (err != std::errc() || end != s.data() + s.size() || u > static_cast<std::uint64_t>(INT64_MAX))
            throw HostError(what + " is not a hexadecimal number: \"" + s + "\"");
        v = negative ? -static_cast<std::int64_t>(u) : static_cast<std::int64_t>(u);
    } else {
        throw HostError(what + " must be an integer or a \"0x...\" string");
    }
    if (v < min || v > max) throw HostError(what + " is out of range");
    return v;
}

json ops_json(const Host& host, const std::vector<Operation>& ops) {
    json out = json::array();
    for (const Operation& op : ops) {
        json o;
        const std::string gauge = op.gauge < host.gauges().size() ? host.gauges()[op.gauge]->name : "";
        switch (op.kind) {
            case Operation::Kind::lookup_var:
                o = {{"op", "lookup_var"}, {"gauge", gauge}, {"token", hex_string(op.number)}};
                break;
            case Operation::Kind::trigger_key_event:
                o = {{"op", "trigger_key_event"}, {"gauge", gauge}, {"event", hex_string(op.number)}, {"param", op.param}};
                break;
            case Operation::Kind::register_var_by_name:
                o = {{"op", "register_var_by_name"}, {"gauge", gauge}, {"name", op.text}, {"type", hex_string(op.number)}};
                break;
            case Operation::Kind::initialize_var_by_name:
                o = {{"op", "initialize_var_by_name"}, {"gauge", gauge}, {"name", op.text}};
                break;
            case Operation::Kind::unregister_var_by_name:
                o = {{"op", "unregister_var_by_name"}, {"gauge", gauge}, {"name", op.text}};
                break;
            case Operation::Kind::play_sound:
                o = {{"op", "play_sound"}, {"gauge", gauge}, {"path", op.text}, {"flags", hex_string(op.number)}};
                break;
        }
        out.push_back(std::move(o));
    }
    return out;
}

const char* kind_name(UINT32 kind) {
    static constexpr const char* NAMES[] = {"static", "needle", "string", "slider", "icon", "moving", "sprite"};
    return kind <= ELEMENT_TYPE_SPRITE ? NAMES[kind] : "unknown";
}

json visibility(json o, const ELEMENT_HEADER& h) {
    o["hidden"] = (h.image_flags & IMAGE_HIDDEN) != 0;
    o["bright"] = (h.image_flags & IMAGE_USE_BRIGHT) != 0;
    o["flags"] = hex_string(h.image_flags);
    return o;
}

json evaluation_json(const Gauge& gauge) {
    json out = json::array();
    for (std::size_t i = 0; i < gauge.elements.size(); ++i) {
        const ELEMENT_HEADER& h = *gauge.elements[i];
        json o = {{"i", i}, {"kind", kind_name(h.kind)}};
        switch (h.kind) {
            case ELEMENT_TYPE_STATIC_IMAGE:
                o["flags"] = hex_string(h.image_flags);
                out.push_back(std::move(o));
                continue;
            case ELEMENT_TYPE_NEEDLE:
                o["value"] = number(reinterpret_cast<const ELEMENT_NEEDLE&>(h).host_value);
                break;
            case ELEMENT_TYPE_ICON:
                o["value"] = number(reinterpret_cast<const ELEMENT_ICON&>(h).host_value);
                break;
            case ELEMENT_TYPE_STRING: {
                const auto& e = reinterpret_cast<const ELEMENT_STRING&>(h);
                o["value"] = number(e.host_value);
                o["text"] = std::string(e.text);  // invalid UTF-8 is replaced when written
                break;
            }
            case ELEMENT_TYPE_SLIDER: {
                const auto& e = reinterpret_cast<const ELEMENT_SLIDER&>(h);
                o["x"] = number(e.host_x);
                o["y"] = number(e.host_y);
                break;
            }
            case ELEMENT_TYPE_MOVING_IMAGE: {
                const auto& e = reinterpret_cast<const ELEMENT_MOVING_IMAGE&>(h);
                o["x"] = number(e.host_x);
                o["y"] = number(e.host_y);
                break;
            }
            case ELEMENT_TYPE_SPRITE: {
                const auto& e = reinterpret_cast<const ELEMENT_SPRITE&>(h);
                o["x"] = number(e.host_x);
                o["y"] = number(e.host_y);
                o["rot"] = number(e.host_rot);
                break;
            }
            default:
                break;
        }
        out.push_back(visibility(std::move(o), h));
    }
    return out;
}

std::string colour(UINT32 rgb) {
    char s[8];
    std::snprintf(s, sizeof s, "#%06x", rgb & 0xFFFFFF);
    return s;
}

json point(PIXPOINT p) { return json::array({p.x, p.y}); }

const char* cursor_name(SINT32 cursor) {
    switch (cursor) {
        case CURSOR_HAND: return "hand";
        case CURSOR_UPARROW: return "up";
        case CURSOR_DOWNARROW: return "down";
        default: return "none";
    }
}

json info_json(const Gauge& gauge) {
    const LINKAGE& l = gauge.module->linkage();
    json elements = json::array();
    for (std::size_t i = 0; i < gauge.elements.size(); ++i) {
        const ELEMENT_HEADER& h = *gauge.elements[i];
        json o = {{"i", i},
                  {"kind", kind_name(h.kind)},
                  {"bitmap", h.kind == ELEMENT_TYPE_STRING ? json(nullptr) : json(hex_string(h.bitmap))},
                  {"pos", point(h.position)},
                  {"ref", point(h.reference)},
                  {"flags", hex_string(gauge.declared_flags[i])}};
        switch (h.kind) {
            case ELEMENT_TYPE_NEEDLE: {
                const auto& e = reinterpret_cast<const ELEMENT_NEEDLE&>(h);
                o["token"] = hex_string(e.source.token);
                json table = json::array();
                for (UINT32 k = 0; e.calibration != nullptr && k < e.calibration_count && k < 64; ++k) {
                    const NONLINEARITY& p = e.calibration[k];
                    table.push_back(json::array({p.point.x, p.point.y, number(p.value)}));
                }
                o["calibration"] = std::move(table);
                break;
            }
            case ELEMENT_TYPE_STRING: {
                const auto& e = reinterpret_cast<const ELEMENT_STRING&>(h);
                o["tokens"] = json::array(
                    {hex_string(e.source[0].token), hex_string(e.source[1].token), hex_string(e.source[2].token)});
                o["box"] = point(e.box);
                o["font"] = e.font_name != nullptr ? e.font_name : "";
                o["weight"] = e.font_weight;
                o["color"] = colour(e.text_color);
                o["color2"] = colour(e.second_color);
                break;
            }
            case ELEMENT_TYPE_ICON: {
                const auto& e = reinterpret_cast<const ELEMENT_ICON&>(h);
                o["token"] = hex_string(e.source.token);
                o["images"] = e.image_count;
                break;
            }
            case ELEMENT_TYPE_SLIDER: {
                const auto& e = reinterpret_cast<const ELEMENT_SLIDER&>(h);
                o["x_token"] = hex_string(e.source_x.token);
                o["x_scale"] = number(e.scale_x);
                o["y_token"] = hex_string(e.source_y.token);
                o["y_scale"] = number(e.scale_y);
                break;
            }
            case ELEMENT_TYPE_MOVING_IMAGE: {
                const auto& e = reinterpret_cast<const ELEMENT_MOVING_IMAGE&>(h);
                o["x_token"] = hex_string(e.source_x.token);
                o["x_bounds"] = json::array({number(e.min_x), number(e.max_x)});
                o["y_token"] = hex_string(e.source_y.token);
                o["y_bounds"] = json::array({number(e.min_y), number(e.max_y)});
                break;
            }
            case ELEMENT_TYPE_SPRITE: {
                const auto& e = reinterpret_cast<const ELEMENT_SPRITE&>(h);
                o["x_token"] = hex_string(e.source_x.token);
                o["x_scale"] = number(e.scale_x);
                o["y_token"] = hex_string(e.source_y.token);
                o["y_scale"] = number(e.scale_y);
                o["rot_token"] = hex_string(e.source_rot.token);
                o["rot_scale"] = number(e.scale_rot);
                break;
            }
            default:
                break;
        }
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

int read_count(const json& command, const char* name, int fallback) {
    if (!command.contains(name)) return fallback;
    return static_cast<int>(read_integer(command[name], std::string("field \"") + name + "\"", 0, 1000000));
}

}  // namespace

UINT32 read_u32(const json& command, const char* name) {
    return static_cast<UINT32>(read_integer(field(command, name), std::string("field \"") + name + "\"", 0, 0xFFFFFFFF));
}

SINT32 read_s32(const json& command, const char* name) {
    return static_cast<SINT32>(
        read_integer(field(command, name), std::string("field \"") + name + "\"", INT32_MIN, INT32_MAX));
}

double read_number(const json& value, const std::string& what) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<double>::infinity();
        if (s == "-inf") return -std::numeric_limits<double>::infinity();
        if (s.find("0x") == std::string::npos)
            throw HostError(what + " must be a number, \"nan\", \"inf\", \"-inf\" or a \"0x...\" string, not \"" + s + "\"");
        return static_cast<double>(read_integer(value, what, INT64_MIN, INT64_MAX));
    }
    throw HostError(what + " must be a number");
}

const std::string& read_string(const json& command, const char* name) {
    const json& v = field(command, name);
    if (!v.is_string()) throw HostError(std::string("field \"") + name + "\" must be a string");
    return v.get_ref<const std::string&>();
}

Gauge& read_gauge(Host& host, const json& command) {
    const std::string& name = read_string(command, "gauge");
    Gauge* g = host.find(name);
    if (g == nullptr) throw HostError("gauge \"" + name + "\" is not loaded");
    return *g;
}

ScenarioRunner::ScenarioRunner(Host& host) : host_(host) {
    commands_["gauges"] = [this](const json&) { return json{{"ok", true}, {"gauges", host_.available()}}; };
    commands_["load"] = [this](const json& c) {
        const json& list = field(c, "gauges");
        if (!list.is_array()) throw HostError("field \"gauges\" must be an array of names");
        std::vector<std::string> names;
        for (const json& n : list) {
            if (!n.is_string()) throw HostError("field \"gauges\" must hold names (strings)");
            names.push_back(n.get<std::string>());
        }
        host_.load(names);
        return json{{"ok", true}};
    };
    commands_["set"] = [this](const json& c) {
        const json& tokens = field(c, "tokens");
        if (!tokens.is_object()) throw HostError("field \"tokens\" must be an object of token: value");
        std::vector<std::pair<UINT32, double>> values;
        for (const auto& [key, value] : tokens.items()) {
            const json key_json = key.rfind("0x", 0) == 0 ? json(key) : json::parse(key, nullptr, false);
            if (key_json.is_discarded()) throw HostError("token \"" + key + "\" is not a number");
            const auto token = static_cast<UINT32>(read_integer(key_json, "token \"" + key + "\"", 0, 0xFFFFFFFF));
            const double v = read_number(value, "value of token " + key);
            if (is_bcd_token(token) && !ValueStore::valid_bcd(v))
                throw HostError("token " + key + " takes a 32-bit BCD integer (0 to 0xffffffff)");
            values.emplace_back(token, v);
        }
        for (const auto& [token, v] : values) host_.values().set(token, v);
        return json{{"ok", true}};
    };
    commands_["service"] = [this](const json& c) {
        Gauge& g = read_gauge(host_, c);
        host_.service(g, read_s32(c, "id"));
        return json{{"ok", true}};
    };
    commands_["frame"] = [this](const json& c) {
        const int n = read_count(c, "n", 1);
        for (int i = 0; i < n; ++i) host_.run_frame();
        return json{{"ok", true}};
    };
    commands_["eval"] = [this](const json& c) {
        Gauge& g = read_gauge(host_, c);
        host_.evaluate(g);
        return json{{"ok", true}, {"elements", evaluation_json(g)}};
    };
    commands_["click"] = [this](const json& c) {
        Gauge& g = read_gauge(host_, c);
        const int repeat = read_count(c, "repeat", 0);
        const int drag = read_count(c, "drag", 0);
        std::optional<std::size_t> area;
        std::optional<PIXPOINT> point;
        if (c.contains("area")) {
            area = static_cast<std::size_t>(read_integer(c["area"], "field \"area\"", 0, INT32_MAX));
            if (*area == 0 || *area > g.areas.size())
                throw HostError("gauge \"" + g.name + "\" has no area " + std::to_string(*area) + " (it has " +
                                std::to_string(g.areas.size()) + ")");
        } else if (c.contains("x") || c.contains("y")) {
            point = PIXPOINT{read_s32(c, "x"), read_s32(c, "y")};
            area = Host::hit(g, point->x, point->y);
            if (!area) return json{{"ok", true}, {"area", nullptr}};
        } else {
            throw HostError("click needs \"area\" or \"x\" and \"y\"");
        }
        host_.click(g, *area, repeat, drag, point);
        return json{{"ok", true}, {"area", *area}};
    };
    commands_["log"] = [this](const json&) { return json{{"ok", true}, {"ops", ops_json(host_, host_.take_log())}}; };
    commands_["vars"] = [this](const json&) {
        json vars = json::object();
        for (const auto& [name, v] : host_.named().published()) vars[name] = v;
        return json{{"ok", true}, {"vars", vars}};
    };
    commands_["info"] = [this](const json& c) { return info_json(read_gauge(host_, c)); };
    commands_["get"] = [this](const json& c) {
        const json& tokens = field(c, "tokens");
        if (!tokens.is_array()) throw HostError("field \"tokens\" must be an array of tokens");
        json values = json::object();
        for (const json& t : tokens) {
            const auto token = static_cast<UINT32>(read_integer(t, "token", 0, 0xFFFFFFFF));
            values[hex_string(token)] = number(host_.values().get(token));
        }
        return json{{"ok", true}, {"tokens", values}};
    };
    add_model_commands(*this, host_);  // "model" with presets, "flight", "record"
}

void ScenarioRunner::add_command(const std::string& name, Command command) { commands_[name] = std::move(command); }

json ScenarioRunner::dispatch(const json& command) {
    if (!command.is_object()) throw HostError("a command must be a JSON object");
    const std::string& name = read_string(command, "cmd");
    const auto it = commands_.find(name);
    if (it == commands_.end()) throw HostError("unknown command \"" + name + "\"");
    return it->second(command);
}

std::optional<json> ScenarioRunner::handle(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') return std::nullopt;
    try {
        const json command = json::parse(line);
        return dispatch(command);
    } catch (const json::parse_error& e) {
        return json{{"ok", false}, {"error", std::string("line is not JSON: ") + e.what()}};
    } catch (const std::exception& e) {
        return json{{"ok", false}, {"error", e.what()}};
    }
}

std::string ScenarioRunner::dump(const json& reply) {
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

void ScenarioRunner::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        if (auto reply = handle(line)) out << dump(*reply) << '\n' << std::flush;
    }
}

}  // namespace host

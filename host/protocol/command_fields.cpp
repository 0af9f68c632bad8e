/*
 * Reads typed values from JSON command fields, throwing HostError that names the field.
 * read_integer is the base that read_u32, read_s32, read_count, read_number and the token keys all
 * go through. So a JSON integer or a "0x..." string is accepted wherever an integer is.
 * read_tokens reads a whole token object into a vector before set_tokens touches the store.
 */
#include "host/protocol/command_fields.h"

#include <charconv>
#include <limits>
#include <utility>
#include <vector>

#include "host/base/errors.h"
#include "host/protocol/json_forms.h"

namespace host {

using json = nlohmann::json;

const json& read_field(const json& command, const char* name) {
    const auto it = command.find(name);
    if (it == command.end()) throw HostError(std::string("missing field \"") + name + "\"");
    return *it;
}

std::int64_t read_integer(const json& value, const std::string& what, std::int64_t min, std::int64_t max) {
    std::int64_t v = 0;
    if (value.is_number_integer()) {
        // JSON unsigned values above INT64_MAX would wrap when taken as int64 (2^64-1 would become
        // -1), so they are compared with max first.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(max))
            throw HostError(what + " is out of range");
        v = value.get<std::int64_t>();
    } else if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        // A hex string is "0x" or "-0x" and then 1 to 16 hex digits, with a lower-case x only:
        // "-0x10" gives -16, and "0x" alone fails the size test.
        const bool negative = s.rfind("-0x", 0) == 0;
        const std::size_t at = negative ? 3 : 2;
        if (s.size() <= at || (!negative && s.rfind("0x", 0) != 0) || s.size() > at + 16)
            throw HostError(what + " must be an integer or a \"0x...\" string, not " + in_quotes(s));
        std::uint64_t u = 0;
        const auto [end, err] = std::from_chars(s.data() + at, s.data() + s.size(), u, 16);
        // from_chars into an unsigned refuses a sign after the prefix. Values above INT64_MAX are
        // refused so the negation cannot overflow, which leaves INT64_MIN with no hex spelling.
        if (err != std::errc() || end != s.data() + s.size() || u > static_cast<std::uint64_t>(INT64_MAX))
            throw HostError(what + " is not a hexadecimal number: " + in_quotes(s));
        v = negative ? -static_cast<std::int64_t>(u) : static_cast<std::int64_t>(u);
    } else {
        throw HostError(what + " must be an integer or a \"0x...\" string");
    }
    if (v < min || v > max) throw HostError(what + " is out of range");
    return v;
}

UINT32 read_u32(const json& command, const char* name) {
    return static_cast<UINT32>(
        read_integer(read_field(command, name), std::string("field \"") + name + "\"", 0, 0xFFFFFFFF));
}

SINT32 read_s32(const json& command, const char* name) {
    return static_cast<SINT32>(
        read_integer(read_field(command, name), std::string("field \"") + name + "\"", INT32_MIN, INT32_MAX));
}

int read_count(const json& command, const char* name, int fallback, int limit, const char* unit) {
    const auto it = command.find(name);
    if (it == command.end()) return fallback;
    const std::string what = std::string("field \"") + name + "\"";
    // Only a floor of 0 is applied here, so a count above limit gets its own message naming the
    // limit and unit instead of a bare "out of range".
    const std::int64_t n = read_integer(*it, what, 0, INT64_MAX);
    if (n > limit)
        throw HostError(what + " is " + std::to_string(n) + ", beyond the limit of " + std::to_string(limit) + " " +
                        unit);
    return static_cast<int>(n);
}

double read_number(const json& value, const std::string& what) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<double>::infinity();
        if (s == "-inf") return -std::numeric_limits<double>::infinity();
        // Any other string must hold "0x"; read_integer then requires it as the prefix, so strings
        // like "12" or "1.5" are refused.
        if (s.find("0x") == std::string::npos)
            throw HostError(what + " must be a number, \"nan\", \"inf\", \"-inf\" or a \"0x...\" string, not " +
                            in_quotes(s));
        return static_cast<double>(read_integer(value, what, INT64_MIN, INT64_MAX));
    }
    throw HostError(what + " must be a number");
}

const std::string& read_string(const json& command, const char* name) {
    const json& v = read_field(command, name);
    if (!v.is_string()) throw HostError(std::string("field \"") + name + "\" must be a string");
    return v.get_ref<const std::string&>();
}

Gauge& read_gauge(Host& host, const json& command) {
    const std::string& name = read_string(command, "gauge");
    Gauge* g = host.find(name);
    if (g == nullptr) throw HostError("gauge " + in_quotes(name) + " is not loaded");
    return *g;
}

std::vector<std::pair<UINT32, double>> read_tokens(const json& tokens) {
    if (!tokens.is_object()) throw HostError("field \"tokens\" must be an object of token: value");
    std::vector<std::pair<UINT32, double>> values;
    for (const auto& [key, value] : tokens.items()) {
        // A decimal key is read as the JSON number it spells (a short one only).
        const json key_json = key.rfind("0x", 0) == 0 ? json(key)
                              : key.size() <= 32      ? json::parse(key, nullptr, false)
                                                      : json(json::value_t::discarded);
        if (key_json.is_discarded()) throw HostError("token " + in_quotes(key) + " is not a number");
        const auto token = static_cast<UINT32>(read_integer(key_json, "token " + in_quotes(key), 0, 0xFFFFFFFF));
        const double v = read_number(value, "value of token " + excerpt(key));
        if (is_bcd_token(token) && !ValueStore::valid_bcd(v))
            throw HostError("token " + excerpt(key) + " takes a 32-bit BCD integer (0 to 0xffffffff)");
        values.emplace_back(token, v);
    }
    return values;
}

void set_tokens(ValueStore& store, const json& tokens) {
    // read_tokens finishes reading and checking every entry before this loop starts, so one bad
    // entry leaves the store unchanged.
    for (const auto& [token, v] : read_tokens(tokens)) store.set(token, v);
}

}  // namespace host

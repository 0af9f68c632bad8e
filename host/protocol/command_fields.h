// Reading the fields of a scenario command. Each reader throws HostError
// naming the field and what is wrong with it. Commands are read as
// nlohmann::json (see parse_input); replies are built as ordered_json.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "host/core/host.h"

namespace host {

// The field `name`; throws when the command has none.
const nlohmann::json& read_field(const nlohmann::json& command, const char* name);
// An integer given as a JSON integer or as a "0x..." string, within [min, max].
std::int64_t read_integer(const nlohmann::json& value, const std::string& what, std::int64_t min, std::int64_t max);
UINT32 read_u32(const nlohmann::json& command, const char* field);
SINT32 read_s32(const nlohmann::json& command, const char* field);
// A count of 0 to `limit` or `fallback` when the field is absent; a count
// beyond the limit is refused with an error naming it ("... frames a command").
int read_count(const nlohmann::json& command, const char* field, int fallback, int limit, const char* unit);
// A number, "nan", "inf", "-inf" or a "0x..." string.
double read_number(const nlohmann::json& value, const std::string& what);
const std::string& read_string(const nlohmann::json& command, const char* field);
// The loaded gauge named by the field "gauge".
Gauge& read_gauge(Host& host, const nlohmann::json& command);

// Sets the tokens of an object {"0x3d": 250, "364": 1, "0x18": "0x1130"}: keys
// hexadecimal "0x..." or decimal, values as read_number, BCD tokens checked.
// Every value is read and checked first: nothing is set unless all are good.
void set_tokens(ValueStore& values, const nlohmann::json& tokens);
// The same tokens and values, read and checked, in the object's order.
std::vector<std::pair<UINT32, double>> read_tokens(const nlohmann::json& tokens);

}  // namespace host

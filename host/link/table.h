// What a link to FlightGear reads and writes, as two tables.
//
// The feed table: for every token of the catalogue (frame/tokens.h) the
// FlightGear property it is read from and the conversion into the token's
// unit, or no property: a token FlightGear does not give keeps the panel's own
// value. The protocol file FlightGear sends with (panels/flightgear/vortane.xml)
// is written from this table: one field a property, in the table's order.
//
// The command table: for every event the gauges send (frame/events.h) the
// property change it becomes in FlightGear, or what happens instead (the
// panel's own values, or nothing where FlightGear's generic properties cannot
// express it).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/records.h"

namespace host::link {

// How a property's value becomes a token's value.
enum class Unit {
    same,        // already in the token's unit (knots, feet, degrees, percent, inHg, gallons)
    degrees,     // degrees, wrapped into 0..360
    scale,       // x factor
    rankine,     // degrees Fahrenheit to the panel's Rankine (C x 9/5 + 492, so F + 460)
    bcd_mhz,     // MHz to a BCD NAV/COM frequency (118.30 is 0x1830)
    bcd_squawk,  // the transponder code as four digits 0..7 to BCD (1200 is 0x1200)
    adf_main,    // kHz to the ADF's hundreds, tens and units (token 0x10)
    adf_extra,   // kHz to the ADF's thousands and tenths (token 0x12)
    latitude,    // degrees to the raw latitude (/ 360 x 40007000)
    longitude,   // degrees to the raw longitude (/ 360 x 2^48)
    flag,        // true or non-zero to 1.0, else 0.0
    flag_not,    // true or non-zero to 0.0, else 1.0 (the fuel cutoff to the fuel control's run)
    in_range,    // a station received to 1000 (the reception at which its distance shows), else 0
    lock_is,     // an autopilot lock (text) equal to `text` to 1.0, else 0.0
    lock_any,    // either lock (the property or `property2`) set to 1.0: the autopilot engaged
    magnetic,    // a true direction less the magnetic variation (`property2`), 0..360
    relative,    // a true bearing less the true heading (`property2`), 0..360
};

struct Feed {
    UINT32 token;
    const char* property;  // nullptr: the panel's own value
    Unit unit = Unit::same;
    double factor = 1;
    const char* property2 = nullptr;  // the second property of lock_any, magnetic, relative
    const char* text = nullptr;       // lock_is: the lock's value; the panel's own: why
};

// One row a token, in token order.
std::span<const Feed> feeds();
const Feed* find_feed(UINT32 token);

// A field of the protocol's datagram: a property and how FlightGear writes it.
enum class FieldType { number, integer, boolean, text };
struct Field {
    std::string property;
    FieldType type;
};
// The datagram's fields, each property once, in the order of the table.
const std::vector<Field>& fields();
// The protocol file: FlightGear's generic protocol, one line of fields
// separated by commas a datagram.
std::string protocol_xml();

// A datagram's fields as FlightGear wrote them: numbers, or the text of a lock.
struct FieldValue {
    double number = 0;
    std::string text;
};
// The token's value from the fields (indexed as `fields()`), or nothing when
// the conversion's input is missing or the result is not finite.
std::optional<double> convert(const Feed& feed, std::span<const FieldValue> values);

// The property value that gives `value` to a token, as text for a `set` line;
// nothing for a conversion that cannot be turned back (a lock, a reception,
// a bearing). The ADF's two tokens make one property: `other` is the value of
// the other one.
std::optional<std::string> property_text(const Feed& feed, double value, double other = 0);

// What an event becomes.
enum class Do {
    model,      // the model's effect on the panel's values; what it changes of the tokens
                // FlightGear gives is sent as their properties, the rest acts on the panel
    set,        // property := value (`amount`), or the event's parameter x `factor`
    step,       // property += amount, kept within lo..hi (from the token's value)
    toggle,     // a switch property: true <-> false (from the token's value)
    mode,       // an autopilot lock: `value` <-> "" (from the token `token`); `property2`
                // := `value2` as the mode comes on
    engage,     // the autopilot: every lock off while engaged; else heading and altitude hold
    disengage,  // every lock off
    panel,      // the model's effect on the panel's own values only
    none,       // nothing: FlightGear's generic properties cannot express it
};

struct Command {
    UINT32 event;
    Do what = Do::model;
    const char* property = nullptr;
    UINT32 token = 0;  // the token that shows the property (step, toggle, mode)
    double amount = 0;
    double lo = 0;
    double hi = 0;
    const char* value = nullptr;
    const char* property2 = nullptr;
    const char* value2 = nullptr;
    const char* note = nullptr;  // why, for panel and none
};

// The row of every event of the catalogue, in event order (the events without
// a row of their own: Do::model).
std::vector<Command> commands();
Command command_for(UINT32 event);

// The autopilot's locks, as the feed and command tables use them.
inline constexpr const char* HEADING_LOCK = "/autopilot/locks/heading";
inline constexpr const char* ALTITUDE_LOCK = "/autopilot/locks/altitude";
inline constexpr const char* SPEED_LOCK = "/autopilot/locks/speed";

// A number as a `set` line gives it: the shortest text that reads back the same.
std::string number_text(double v);

// The tables as text for docs/link.md (`panelhost link-table`).
std::string describe_tables();

}  // namespace host::link

// The effect of every event the gauges send, as one table: event, what it does
// (a kind of action on a token with its step, limits or second token), and
// what it sets moving. The moving parts themselves (flaps, gear, speed brake,
// engines) run at the rates of the table in aircraft.cpp.
#pragma once

#include <span>

#include "host/model/aircraft.h"

namespace host::model {

enum class Act {
    toggle,          // token 0 <-> 1
    set,             // token := amount
    step,            // token += amount, kept within lo..hi
    wrap_step,       // token += amount, wrapped into lo..hi (degrees)
    radio_whole,     // BCD NAV/COM frequency: whole MHz += amount, wrapped into lo..hi MHz
    radio_fraction,  // BCD NAV/COM frequency: += amount kHz within the MHz
    digit,           // BCD digit `lo` of token += amount, wrapped into 0..hi
    swap,            // token <-> token2 (active and standby)
    custom,          // a function of the model's own state
};

struct Effect {
    UINT32 event;
    const char* what;
    Act act;
    UINT32 token = 0;
    double amount = 0;
    double lo = 0;
    double hi = 0;
    UINT32 token2 = 0;
    void (*custom)(Aircraft&, ValueStore&, UINT32 param) = nullptr;
};

std::span<const Effect> effects();
const Effect* find_effect(UINT32 event);
void apply(const Effect& effect, UINT32 param, Aircraft& aircraft, ValueStore& values);

// BCD NAV/COM frequencies ("1" then four digits, 110.30 is 0x1030) in kHz and back.
int bcd_to_khz(UINT32 bcd);
UINT32 khz_to_bcd(int khz);
// The ADF frequency of tokens 0x10 and 0x12 in kHz (tenths dropped).
int adf_khz(UINT32 bcd, UINT32 extension);

}  // namespace host::model

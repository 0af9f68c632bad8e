// The scenario commands of the aircraft model:
//   {"cmd":"model","on":true,"preset":"cruise"}   turn the model on or off, optionally with a preset
//   {"cmd":"flight","path":FILE} / {"cmd":"flight","stop":true}
//   {"cmd":"record","path":FILE} / {"cmd":"record","stop":true}
#pragma once

#include "host/core/host.h"
#include "host/protocol/scenario.h"

namespace host {

void add_model_commands(ScenarioRunner& runner, Host& host);

// The tokens a recording writes: those the model keeps and every element
// source of the loaded gauges, sorted.
std::vector<UINT32> recorded_tokens(Host& host);

}  // namespace host

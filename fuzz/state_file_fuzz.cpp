// State files: any bytes set the tokens they name or give a HostError naming
// the file; nothing is set then.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/base/errors.h"
#include "host/protocol/render_command.h"
#include "host/model/values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    host::ValueStore values;
    try {
        host::apply_state_text(values, std::string_view(reinterpret_cast<const char*>(data), size), "state.json");
    } catch (const host::HostError& e) {
        if (std::string(e.what()).rfind("state.json: ", 0) != 0) __builtin_trap();
        for (UINT32 token = 0; token < 0x1000; ++token)
            if (values.read(token) != 0.0) __builtin_trap();  // a refused file sets nothing
    }
    return 0;
}

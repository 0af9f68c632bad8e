// The panel file parser: any bytes give a Panel within the picture limits or
// a HostError naming FILE:LINE.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "host/base/errors.h"
#include "host/panel/panel_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        const host::Panel panel = host::parse_panel(in, "fuzz.ini");
        for (const auto& w : panel.windows) {
            if (w.width < 1 || w.height < 1 || w.x + w.width > host::MAX_PICTURE_SIDE ||
                w.y + w.height > host::MAX_PICTURE_SIDE)
                __builtin_trap();
            for (const auto& g : w.gauges)
                if (g.width.value_or(1) < 1 || g.height.value_or(1) < 1) __builtin_trap();
            (void)panel.window(w.number);
        }
        (void)panel.modules();
    } catch (const host::HostError& e) {
        if (std::string(e.what()).rfind("fuzz.ini:", 0) != 0) __builtin_trap();  // every error names the file
    }
    return 0;
}

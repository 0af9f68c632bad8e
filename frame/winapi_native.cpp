// Native stand-in for the two Windows calls of the gauges (see winapi.h).
#include "winapi.h"

#include <cstdarg>
#include <cstdio>

namespace {
vortane_sound_hook sound_hook = nullptr;
}

extern "C" {

int PlaySoundA(const char* sound, void* /*module*/, UINT32 flags) {
    if (sound_hook != nullptr) sound_hook(sound, flags);
    return 1;
}

int wsprintfA(char* out, const char* format, ...) {
    if (out == nullptr || format == nullptr) return 0;
    va_list args;
    va_start(args, format);
    const int wanted = std::vsnprintf(out, WSPRINTF_MAX_CHARS + 1, format, args);
    va_end(args);
    if (wanted < 0) {
        out[0] = '\0';
        return 0;
    }
    return wanted > WSPRINTF_MAX_CHARS ? WSPRINTF_MAX_CHARS : wanted;
}

void vortane_set_sound_hook(vortane_sound_hook hook) { sound_hook = hook; }
}

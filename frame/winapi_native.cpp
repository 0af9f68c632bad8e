// Native stand-in for the two Windows calls of the gauges (see winapi.h).
#include "winapi.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace {

vortane_sound_hook sound_hook = nullptr;

// The digit texts of the gauges are literal text and plain "%d" conversions
// ("1%d%d.%d%d"): written here directly, without the C library's general
// formatter. Returns -1 for a format with anything else, which then goes to
// vsnprintf.
int digits_only(char* out, const char* format, va_list args) {
    int n = 0;
    for (const char* f = format; *f != '\0'; ++f) {
        if (*f != '%') {
            if (n == WSPRINTF_MAX_CHARS) return -1;
            out[n++] = *f;
            continue;
        }
        ++f;
        if (*f == '%') {
            if (n == WSPRINTF_MAX_CHARS) return -1;
            out[n++] = '%';
        } else if (*f == 'd') {
            char number[16];
            const auto [end, ec] = std::to_chars(number, number + sizeof number, va_arg(args, int));
            const auto length = static_cast<int>(end - number);
            if (n + length > WSPRINTF_MAX_CHARS) return -1;
            for (int i = 0; i < length; ++i) out[n++] = number[i];
        } else {
            return -1;
        }
    }
    out[n] = '\0';
    return n;
}

}  // namespace

extern "C" {

int PlaySoundA(const char* sound, void* /*module*/, UINT32 flags) {
    if (sound_hook != nullptr) sound_hook(sound, flags);
    return 1;
}

int wsprintfA(char* out, const char* format, ...) {
    if (out == nullptr || format == nullptr) return 0;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int written = digits_only(out, format, args);
    if (written < 0) {
        const int wanted = std::vsnprintf(out, WSPRINTF_MAX_CHARS + 1, format, again);
        written = wanted < 0 ? 0 : wanted > WSPRINTF_MAX_CHARS ? WSPRINTF_MAX_CHARS : wanted;
        if (wanted < 0) out[0] = '\0';
    }
    va_end(again);
    va_end(args);
    return written;
}

void vortane_set_sound_hook(vortane_sound_hook hook) { sound_hook = hook; }
}

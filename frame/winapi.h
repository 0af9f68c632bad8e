// The two Windows calls a gauge makes: PlaySoundA (sound cues) and wsprintfA
// (digit texts). On Windows they are the real calls from winmm and user32. In
// the native build they come from the small vortane_winapi library, which hands
// every sound cue to the panel host and formats with the same 1024-character
// bound as the real wsprintfA.
#pragma once

#include "records.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h must come first for mmsystem.h
#include <mmsystem.h>
#else

#define VORTANE_WINAPI_EXPORT __attribute__((visibility("default")))

extern "C" {
// Plays nothing natively: reports the cue to the host's sound hook.
VORTANE_WINAPI_EXPORT int PlaySoundA(const char* sound, void* module, UINT32 flags);

// Formats into `out`, which must hold 1025 characters; writes at most 1024
// characters and the terminator. Returns the characters written.
VORTANE_WINAPI_EXPORT int wsprintfA(char* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The host's receiver of sound cues; null drops them.
using vortane_sound_hook = void (*)(const char* path, UINT32 flags);
VORTANE_WINAPI_EXPORT void vortane_set_sound_hook(vortane_sound_hook hook);
}
#endif

// The longest text wsprintfA writes, without its terminator.
inline constexpr int WSPRINTF_MAX_CHARS = 1024;

/*
 * Synthesizes the panel's four sound cues as WAV files in memory. Each cue is a function of time
 * that make_wav samples at 22050 Hz, and a cue name is matched case-insensitively from the path a
 * gauge plays. The noise comes from a generator with a fixed seed, so every call for a cue returns
 * the same bytes.
 */
#include "host/web/sounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

namespace host::web {

namespace {

constexpr int RATE = 22050;

// A little-endian 16-bit mono PCM WAV file of `seconds` of `sample(t)`, each
// sample in -1..1 (clipped).
std::string make_wav(double seconds, const std::function<double(double)>& sample) {
    // The frame count is truncated: 0.03 s gives 661 frames, 1322 data bytes and a 1366-byte file
    // after the 44-byte header.
    const auto frames = static_cast<std::uint32_t>(seconds * RATE);
    std::string out;
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    const auto u16 = [&](std::uint32_t v) {
        for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    out += "RIFF";
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // data.
    u32(36 + frames * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(RATE);
    // Byte rate and block align for 16-bit mono: two bytes per frame.
    u32(RATE * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double v = std::clamp(sample(static_cast<double>(i) / RATE), -1.0, 1.0);
        // The peak is ±32000; the cast through int16 keeps the two's-complement bits, which u16
        // writes low byte first.
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32000))));
    }
    return out;
}

// Repeatable noise in -1..1.
class Noise {
public:
    double next() {
        // A linear congruential step; the unsigned type wraps modulo 2^32.
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits (0..16777215) divided by 2^23 give 0 to just under 2, shifted to -1 to
        // just under 1.
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

private:
    std::uint32_t state_ = 12345;
};

constexpr double TAU = 2 * std::numbers::pi;

// A push button: a short bright tick.
std::string click() {
    Noise n;
    // The generator is copied into the mutable lambda, so each call of click starts from the same
    // seed.
    return make_wav(0.03, [n](double t) mutable {
        return std::exp(-t / 0.004) * (0.6 * n.next() + 0.5 * std::sin(TAU * 2400 * t));
    });
}

// A toggle switch: a snap of two ticks over a low thump.
std::string toggle() {
    Noise n;
    return make_wav(0.06, [n](double t) mutable {
        const double first = std::exp(-t / 0.003);
        const double second = t > 0.018 ? std::exp(-(t - 0.018) / 0.005) : 0.0;
        return (first + 0.8 * second) * 0.7 * n.next() + std::exp(-t / 0.02) * 0.4 * std::sin(TAU * 160 * t);
    });
}

// The cabin signs: a two-tone chime.
std::string chime() {
    return make_wav(0.9, [](double t) {
        const double high = std::exp(-t / 0.25) * std::sin(TAU * 880 * t);
        const double low = t > 0.3 ? std::exp(-(t - 0.3) / 0.3) * std::sin(TAU * 660 * (t - 0.3)) : 0.0;
        return 0.45 * (high + low);
    });
}

// The APU: a whine that spools up, with some rumble.
std::string apu() {
    Noise n;
    double phase = 0;
    // The phase is summed sample by sample rather than computed as f·t, so the rising frequency
    // (180 Hz at the start, 1080 Hz from 1 s on) runs on without jumps.
    return make_wav(1.2, [n, phase](double t) mutable {
        const double f = 180 + 900 * std::min(t / 1.0, 1.0);
        phase += TAU * f / RATE;
        // The gain ramps in over 0.1 s and out over the last 0.15 s: at t = 0.05 it is 0.5, and
        // from 0.1 s to 1.05 s it is 1.
        const double envelope = std::min(t / 0.1, 1.0) * std::min((1.2 - t) / 0.15, 1.0);
        return envelope * (0.35 * std::sin(phase) + 0.1 * std::sin(2 * phase) + 0.12 * n.next());
    });
}

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

const std::vector<std::string>& cue_names() {
    static const std::vector<std::string> names{"CLICK.WAV", "SWITCH.WAV", "SIGNS.WAV", "APU-SND.WAV"};
    return names;
}

std::optional<std::string> cue_of_path(const std::string& path) {
    // Either separator ends the folder part, and upper case makes the match case-insensitive:
    // "sound\click.wav" and "sound/CLICK.wav" both give "CLICK.WAV".
    const auto slash = path.find_last_of("\\/");
    const std::string name = upper(slash == std::string::npos ? path : path.substr(slash + 1));
    const auto& names = cue_names();
    if (std::find(names.begin(), names.end(), name) == names.end()) return std::nullopt;
    return name;
}

// Expects the exact upper-case name that cue_of_path returns; the WAV is synthesized anew on each
// call.
std::optional<std::string> cue_wav(const std::string& name) {
    if (name == "CLICK.WAV") return click();
    if (name == "SWITCH.WAV") return toggle();
    if (name == "SIGNS.WAV") return chime();
    if (name == "APU-SND.WAV") return apu();
    return std::nullopt;
}

}  // namespace host::web

#include "host/win32/emulated_records.h"

#include <cstring>

#include "host/win32/guest_records.h"

namespace vortane::win32 {

UINT32 EmulatedRecords::kind(std::size_t element) const { return module_.read_u32(elements_[element] + guest::KIND); }

UINT32 EmulatedRecords::flags(std::size_t element) const {
    return module_.read_u32(elements_[element] + guest::IMAGE_FLAGS);
}

void EmulatedRecords::read_into(std::size_t element, host::ElementFields& f) const {
    const std::uint32_t e = elements_[element];
    const auto s32 = [&](std::uint32_t at) { return static_cast<SINT32>(module_.read_u32(e + at)); };
    host::clear_keeping_storage(f);
    f.kind = module_.read_u32(e + guest::KIND);
    f.bitmap = module_.read_u32(e + guest::BITMAP);
    f.position = {s32(guest::POSITION), s32(guest::POSITION + 4)};
    f.reference = {s32(guest::REFERENCE), s32(guest::REFERENCE + 4)};
    f.flags = module_.read_u32(e + guest::IMAGE_FLAGS);
    const host::ElementKind* kind = host::element_kind(f.kind);
    if (kind == nullptr) return;
    const guest::Layout& layout = guest::LAYOUTS[f.kind];
    for (std::size_t s = 0; s < kind->sources; ++s) f.tokens[s] = module_.read_u32(e + layout.sources[s]);
    for (std::size_t c = 0; c < kind->channels; ++c) {
        f.results[c] = module_.read_f64(e + layout.results[c]);
        if (layout.scales[c] != guest::NONE) f.scales[c] = module_.read_f64(e + layout.scales[c]);
        if (layout.bounds[c] != guest::NONE)
            f.bounds[c] = {module_.read_f64(e + layout.bounds[c]), module_.read_f64(e + layout.bounds[c] + 8)};
    }
    switch (f.kind) {
        case ELEMENT_TYPE_NEEDLE: {
            const std::uint32_t table = module_.read_u32(e + guest::NEEDLE_CALIBRATION);
            const std::uint32_t count = module_.read_u32(e + guest::NEEDLE_CALIBRATION_COUNT);
            if (table != 0 && count <= guest::MAX_CALIBRATION) {
                const auto bytes = module_.read_bytes(table, count * sizeof(NONLINEARITY));
                f.calibration.resize(count);
                std::memcpy(f.calibration.data(), bytes.data(), bytes.size());
            }
            break;
        }
        case ELEMENT_TYPE_STRING: {
            f.box = {s32(guest::STRING_BOX), s32(guest::STRING_BOX + 4)};
            const std::uint32_t font = module_.read_u32(e + guest::STRING_FONT);
            if (font != 0) f.font = module_.read_cstring(font);
            f.weight = s32(guest::STRING_WEIGHT);
            f.colour = module_.read_u32(e + guest::STRING_COLOUR);
            f.second_colour = module_.read_u32(e + guest::STRING_SECOND_COLOUR);
            const auto text = module_.read_bytes(e + guest::STRING_TEXT, STRING_TEXT_CAPACITY);
            const auto* chars = reinterpret_cast<const char*>(text.data());
            f.text.assign(chars, strnlen(chars, text.size()));
            break;
        }
        case ELEMENT_TYPE_ICON:
            f.image_count = module_.read_u32(e + guest::ICON_IMAGES);
            break;
        case ELEMENT_TYPE_SPRITE: {
            const auto bytes = module_.read_bytes(e + guest::SPRITE_TEXTURE_SCALE, 2 * sizeof(FLOAT32));
            std::memcpy(&f.texture_scale_x, bytes.data(), sizeof(FLOAT32));
            std::memcpy(&f.texture_scale_y, bytes.data() + sizeof(FLOAT32), sizeof(FLOAT32));
            break;
        }
        default:
            break;
    }
}

UINT32 EmulatedRecords::token(std::size_t element, std::size_t source) const {
    const std::uint32_t e = elements_[element];
    return module_.read_u32(e + guest::LAYOUTS[kind(element)].sources[source]);
}

void EmulatedRecords::refresh(std::size_t element, std::size_t source, FLOAT64 value) {
    const std::uint32_t var = elements_[element] + guest::LAYOUTS[kind(element)].sources[source];
    module_.write_f64(var + guest::VAR_PREVIOUS, module_.read_f64(var + guest::VAR_VALUE));
    module_.write_f64(var + guest::VAR_VALUE, value);
}

FLOAT64 EmulatedRecords::run(std::size_t element, std::size_t channel) {
    const std::uint32_t e = elements_[element];
    const std::uint32_t callback = module_.read_u32(e + guest::LAYOUTS[kind(element)].callbacks[channel]);
    if (callback == 0) return 0.0;
    const std::uint32_t args[] = {e};
    return module_.call_f64(callback, args);
}

void EmulatedRecords::keep(std::size_t element, std::size_t channel, FLOAT64 result) {
    module_.write_f64(elements_[element] + guest::LAYOUTS[kind(element)].results[channel], result);
}

void EmulatedRecords::end_text(std::size_t element) {
    if (kind(element) == ELEMENT_TYPE_STRING)
        module_.write_u8(elements_[element] + guest::STRING_TEXT + STRING_TEXT_CAPACITY - 1, 0);
}

}  // namespace vortane::win32

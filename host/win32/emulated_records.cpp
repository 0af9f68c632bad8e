/*
 * Presents a 32-bit module's element records to the host by reading and writing them at guest
 * addresses through the offsets of guest_records.h, and runs their callbacks in the emulator. The
 * constructor lists one step per channel of every element and, when there is at least one step,
 * allocates a step table, a stop word and the chain routine in guest memory. run() evaluates from
 * the requested step to the end of the list in one emulator call, after refreshing the sources of
 * later elements. The range next_ to end_, calls_at_run_ and refreshed_ahead_ then let the host's
 * following refresh and run calls reuse that work. event_triggered() cuts a run short, and
 * give_back() restores the sources of the elements it did not reach.
 */
#include "host/win32/emulated_records.h"

#include <algorithm>
#include <cstring>

#include "host/win32/guest_records.h"

namespace host::win32 {

namespace {

// The chain routine, cdecl: (steps, count, stop) -> steps done. Each step is
// {callback, element, result, text end}: the callback called with the element
// (none: the result is 0), its double result stored, the text's last byte
// zeroed when there is one; after each step a non-zero word at `stop` ends
// the run.
constexpr std::uint8_t CHAIN_ROUTINE[] = {
    0x53, 0x56, 0x57, 0x55,  // push ebx, esi, edi, ebp
    0x8B, 0x74, 0x24, 0x14,  // mov esi, [esp+20]: steps
    0x8B, 0x7C, 0x24, 0x18,  // mov edi, [esp+24]: count
    0x8B, 0x6C, 0x24, 0x1C,  // mov ebp, [esp+28]: stop
    0x31, 0xDB,              // xor ebx, ebx
    0x39, 0xFB,              // loop: cmp ebx, edi
    0x73, 0x2B,              // jae done
    0x8B, 0x06,              // mov eax, [esi]
    0x85, 0xC0,              // test eax, eax
    0x74, 0x0A,              // jz none
    0xFF, 0x76, 0x04,        // push dword [esi+4]
    0xFF, 0xD0,              // call eax
    0x83, 0xC4, 0x04,        // add esp, 4
    0xEB, 0x02,              // jmp store
    0xD9, 0xEE,              // none: fldz
    0x8B, 0x46, 0x08,        // store: mov eax, [esi+8]
    0xDD, 0x18,              // fstp qword [eax]
    0x8B, 0x46, 0x0C,        // mov eax, [esi+12]
    0x85, 0xC0,              // test eax, eax
    0x74, 0x03,              // jz next
    0xC6, 0x00, 0x00,        // mov byte [eax], 0
    0x43,                    // next: inc ebx
    0x83, 0xC6, 0x10,        // add esi, 16
    0x83, 0x7D, 0x00, 0x00,  // cmp dword [ebp], 0
    0x74, 0xD1,              // je loop
    0x89, 0xD8,              // done: mov eax, ebx
    0x5D, 0x5F, 0x5E, 0x5B,  // pop ebp, edi, esi, ebx
    0xC3,                    // ret
};
// Matches the four 32-bit words that run_chain writes per step and the routine's `add esi, 16`;
// step i lies at table_ + i * STEP_SIZE.
constexpr std::uint32_t STEP_SIZE = 16;

}  // namespace

EmulatedRecords::EmulatedRecords(EmulatedModule& module, host::GaugeServices& services,
                                 std::vector<GuestAddress> elements)
    : module_(module), services_(services), elements_(std::move(elements)) {
    // An element's channels are contiguous from first_step_[i]. An element with an unknown kind or
    // no channels adds no step, and its first_step_ then points at the next element's first step
    // or past the end.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const host::ElementKind* k = host::element_kind(kind(i));
        kinds_.push_back(kind(i));
        first_step_.push_back(steps_.size());
        for (std::size_t c = 0; k != nullptr && c < k->channels; ++c) steps_.push_back({i, c});
    }
    refreshed_ahead_.assign(elements_.size(), false);
    saved_from_.assign(elements_.size(), 0);
    // With no steps, table_, stop_ and routine_ stay 0. run() never uses them then, because every
    // step index fails step < steps_.size().
    if (steps_.empty()) return;
    table_ = module_.allocate(steps_.size() * STEP_SIZE, 16);
    stop_ = module_.allocate(4, 4);
    routine_ = module_.guest_routine(CHAIN_ROUTINE);
}

// Read from guest memory on every call, so a kind the module rewrites after loading shows here;
// run() and run_chain compare it with kinds_.
UINT32 EmulatedRecords::kind(std::size_t element) const { return module_.read_u32(elements_[element] + guest::KIND); }

UINT32 EmulatedRecords::flags(std::size_t element) const {
    return module_.read_u32(elements_[element] + guest::IMAGE_FLAGS);
}

void EmulatedRecords::read_into(std::size_t element, host::ElementFields& f) const {
    const std::uint32_t e = elements_[element];
    const auto s32 = [&](std::uint32_t at) { return static_cast<SINT32>(module_.read_u32(e + at)); };
    // Clears the fields but keeps their buffers, so anything an unknown kind or a missing table
    // leaves unset stays empty.
    host::clear_keeping_storage(f);
    f.kind = module_.read_u32(e + guest::KIND);
    f.bitmap = module_.read_u32(e + guest::BITMAP);
    f.position = {s32(guest::POSITION), s32(guest::POSITION + 4)};
    f.reference = {s32(guest::REFERENCE), s32(guest::REFERENCE + 4)};
    f.flags = module_.read_u32(e + guest::IMAGE_FLAGS);
    const host::ElementKind* kind = host::element_kind(f.kind);
    // Unknown kind: only the header fields are filled, and LAYOUTS is never indexed with it.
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
            // A null table or a count above MAX_CALIBRATION leaves calibration empty. The read is
            // at most 4096 * 24 = 98,304 bytes, and read_bytes still throws Fault on an unmapped
            // range.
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
            // The whole fixed-capacity buffer is read and strnlen is bounded by it, so a text with
            // no NUL ends at the capacity.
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
    // After a chain run has refreshed this element ahead, a second write with no module call in
    // between would shift VAR_PREVIOUS twice, so the refresh is skipped.
    if (refreshed_ahead_[element] && module_.calls() == calls_at_run_) return;  // done by the chain run
    const std::uint32_t var = elements_[element] + guest::LAYOUTS[kind(element)].sources[source];
    // Previous must take the old value before the new one overwrites it.
    module_.write_f64(var + guest::VAR_PREVIOUS, module_.read_f64(var + guest::VAR_VALUE));
    module_.write_f64(var + guest::VAR_VALUE, value);
}

FLOAT64 EmulatedRecords::run(std::size_t element, std::size_t channel) {
    const UINT32 k = kind(element);
    const std::uint32_t e = elements_[element];
    const std::size_t step = first_step_[element] + channel;
    const auto result_at = [&] { return e + guest::LAYOUTS[k].results[channel]; };
    // The chain is used only while the kind is as loaded. It is rerun from this step when the
    // module has made another call since the last run (its results may be stale), when the host
    // asks out of order, or when the pending steps are used up.
    if (k == kinds_[element] && step < steps_.size()) {
        if (module_.calls() != calls_at_run_ || step != next_ || next_ >= end_) run_chain(step);
        // Fails when run_chain found a changed kind ahead, because next_ and end_ are then both 0.
        if (module_.calls() == calls_at_run_ && step == next_ && next_ < end_) {
            ++next_;
            refreshed_ahead_[element] = false;
            return module_.read_f64(result_at());
        }
    }
    // A kind changed since loading: this callback alone.
    forget_chain();
    const std::uint32_t callback = module_.read_u32(e + guest::LAYOUTS[k].callbacks[channel]);
    if (callback == 0) return 0.0;
    const std::uint32_t args[] = {e};
    return module_.call_f64(callback, args);
}

// Example: A (needle, 1 channel), B (slider, 2) and C (string, 1) give steps 0..3 with first_step_
// {0, 1, 3}. run_chain(0) writes four steps, refreshes B's and C's sources and passes count 4. If
// B's first callback triggers an event, the routine returns 2, end_ is 2, and give_back(2)
// restores C but not B.
void EmulatedRecords::run_chain(std::size_t first) {
    // Cleared first, so the early return below leaves no pending range and run() falls back to a
    // direct call.
    forget_chain();
    // Kinds as loaded, or no chain.
    for (std::size_t i = steps_[first].element; i < elements_.size(); ++i)
        if (kind(i) != kinds_[i]) return;
    for (std::size_t i = first; i < steps_.size(); ++i) {
        const Step& st = steps_[i];
        const std::uint32_t e = elements_[st.element];
        const guest::Layout& layout = guest::LAYOUTS[kinds_[st.element]];
        // The text-end word is non-zero only on a string element's last channel; for every other
        // step it is 0 and the routine skips the store.
        const bool last_channel = i + 1 == steps_.size() || steps_[i + 1].element != st.element;
        const std::uint32_t words[4] = {
            module_.read_u32(e + layout.callbacks[st.channel]), e, e + layout.results[st.channel],
            last_channel && kinds_[st.element] == ELEMENT_TYPE_STRING
                ? e + guest::STRING_TEXT + static_cast<std::uint32_t>(STRING_TEXT_CAPACITY - 1)
                : 0};
        // The table is rewritten on every run because callback pointers are read from the record
        // each time.
        module_.write_bytes(table_ + static_cast<GuestAddress>(i * STEP_SIZE),
                            {reinterpret_cast<const std::uint8_t*>(words), sizeof words});
    }
    // The sources of the elements ahead, as the host would refresh them.
    saved_.clear();
    // Starts after the first step's element. That element's sources are left to the host's own
    // refresh calls, which its false refreshed_ahead_ lets through.
    for (std::size_t i = steps_[first].element + 1; i < elements_.size(); ++i) {
        const host::ElementKind* k = host::element_kind(kinds_[i]);
        // Set before the skip, so an element with nothing saved gets an empty range.
        saved_from_[i] = saved_.size();
        // Skips unknown kinds and elements with no step of their own.
        if (k == nullptr || first_step_[i] >= steps_.size() || steps_[first_step_[i]].element != i) continue;
        for (std::size_t s = 0; s < k->sources; ++s) {
            const GuestAddress var = elements_[i] + guest::LAYOUTS[kinds_[i]].sources[s];
            const double value = module_.read_f64(var + guest::VAR_VALUE);
            saved_.push_back({var, value, module_.read_f64(var + guest::VAR_PREVIOUS)});
            module_.write_f64(var + guest::VAR_PREVIOUS, value);
            // Mirrors refresh(): previous takes the current value, and value takes what services_
            // gives for the token at the variable's offset 0.
            module_.write_f64(var + guest::VAR_VALUE, services_.value(module_.read_u32(var)));
        }
        refreshed_ahead_[i] = true;
    }
    // Cleared before each run, since event_triggered() may have left it set.
    module_.write_u32(stop_, 0);
    const std::uint32_t args[] = {table_ + static_cast<GuestAddress>(first * STEP_SIZE),
                                  static_cast<std::uint32_t>(steps_.size() - first), stop_};
    std::uint32_t done = 0;
    // On a Fault the chain state is dropped, so no later run() returns results of an unfinished
    // run, and the exception reaches the caller.
    try {
        done = module_.call(routine_, args);
    } catch (...) {
        forget_chain();
        throw;
    }
    next_ = first;
    end_ = first + std::min<std::size_t>(done, steps_.size() - first);
    // Read after the call, so the chain's own call does not count as one in between.
    calls_at_run_ = module_.calls();
    // A run that stopped early gives back the sources of the elements it did not reach, so a later
    // chain refreshes and evaluates them afresh.
    if (end_ < steps_.size()) give_back(end_);
}

// The elements whose first step was not run get back their sources.
void EmulatedRecords::give_back(std::size_t from_step) {
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        // Elements whose first step ran keep their refreshed sources, because a callback has
        // already read them.
        if (!refreshed_ahead_[i] || first_step_[i] < from_step) continue;
        // An element's entries end where the next element's begin; run_chain set both during the
        // same run, since every refreshed element lies after the first step's element.
        const std::size_t end = i + 1 < elements_.size() ? saved_from_[i + 1] : saved_.size();
        for (std::size_t k = saved_from_[i]; k < end && k < saved_.size(); ++k) {
            // Restoring both fields undoes the shift, so the host's later refresh shifts only
            // once.
            module_.write_f64(saved_[k].var + guest::VAR_VALUE, saved_[k].value);
            module_.write_f64(saved_[k].var + guest::VAR_PREVIOUS, saved_[k].previous);
        }
        refreshed_ahead_[i] = false;
    }
}

void EmulatedRecords::forget_chain() {
    // Does not restore the saved sources; only give_back() does.
    next_ = end_ = 0;
    std::fill(refreshed_ahead_.begin(), refreshed_ahead_.end(), false);
}

void EmulatedRecords::event_triggered() {
    // stop_ is 0 only when there are no steps and hence no routine to stop.
    if (stop_ != 0) module_.write_u32(stop_, 1);
}

void EmulatedRecords::keep(std::size_t element, std::size_t channel, FLOAT64 result) {
    // Written to the result field of the element's current kind, the same field the chain routine
    // stores into.
    module_.write_f64(elements_[element] + guest::LAYOUTS[kind(element)].results[channel], result);
}

void EmulatedRecords::end_text(std::size_t element) {
    // Same as the chain's text-end word: zeroing the buffer's last byte keeps the text to at most
    // capacity - 1 characters.
    if (kind(element) == ELEMENT_TYPE_STRING)
        module_.write_u8(elements_[element] + guest::STRING_TEXT + STRING_TEXT_CAPACITY - 1, 0);
}

}  // namespace host::win32

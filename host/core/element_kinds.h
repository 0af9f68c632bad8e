// Element kinds: one description per kind of element record, and the layer
// through which the host reads and runs element records.
//
// A description says what a kind has: how many source variables the host
// refreshes, which callbacks it runs and under what names their results are
// reported, and the fields "eval" and "info" give for it, in order. Loading,
// evaluation, the scenario replies and drawing all go through these
// descriptions, so a new kind or field is written here once.
//
// The host never casts an element record itself: it asks an ElementRecords
// for an element's kind, flags, position, sources, results and kind fields.
// NativeRecords reads the modules' records as this host's compiler lays them
// out; the emulated 32-bit modules have their own (host/win32).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame/records.h"

namespace host {

// What one reported field of an element shows.
enum class ElementField {
    result,       // a callback's result (channel)
    text,         // a string's text buffer
    token,        // the token of a source variable (channel)
    token_list,   // the tokens of every source variable
    scale,        // the scale of an axis (channel)
    bounds,       // the two bounds of an axis (channel)
    calibration,  // a needle's calibration table
    images,       // an icon's number of images
    box,          // a string's box, width and height
    font,         // a string's font name
    weight,       // a string's font weight
    colour,       // a string's text colour
    second_colour,
};

struct ReportedField {
    const char* name;
    ElementField field;
    std::size_t channel = 0;
};

inline constexpr std::size_t MAX_CHANNELS = 3;
inline constexpr std::size_t MAX_FIELDS = 6;

struct ElementKind {
    UINT32 id;
    const char* name;                                  // as "eval" and "info" name it
    bool has_bitmap;                                   // strings draw text, not a bitmap
    bool masked;                                       // draws a picture (bitmap) through a mask (bitmap + 1)
    std::size_t sources;                               // source variables refreshed before the callbacks
    std::size_t channels;                              // callbacks, each with its saved result
    bool reports_visibility;                           // "eval" gives hidden and bright besides the flags
    std::array<ReportedField, MAX_FIELDS> evaluation;  // "eval" fields before the visibility
    std::size_t evaluation_count;
    std::array<ReportedField, MAX_FIELDS> info;  // "info" fields after the common ones
    std::size_t info_count;
};

// The description of a kind, or null for a kind the host does not know.
const ElementKind* element_kind(UINT32 kind);
// The description of a kind; a kind the host does not know is "unknown", with
// a bitmap and nothing to refresh, run or report. (Loading refuses such
// elements; a module that changes an element's kind later finds this.)
const ElementKind& describe(UINT32 kind);
// The name of a kind, "unknown" for one the host does not know.
const char* element_kind_name(UINT32 kind);

// One element as the host reads it, whatever the layout of the module's records.
struct ElementFields {
    UINT32 kind = 0;
    UINT32 bitmap = 0;
    PIXPOINT position{};
    PIXPOINT reference{};
    UINT32 flags = 0;
    std::array<UINT32, MAX_CHANNELS> tokens{};
    std::array<FLOAT64, MAX_CHANNELS> results{};
    std::array<FLOAT64, MAX_CHANNELS> scales{};
    std::array<std::array<FLOAT64, 2>, MAX_CHANNELS> bounds{};
    std::vector<NONLINEARITY> calibration;  // a needle's table
    UINT32 image_count = 0;                 // an icon's images
    // A string's box, font and colours, and its text up to the NUL.
    PIXPOINT box{};
    std::optional<std::string> font;
    SINT32 weight = 0;
    UINT32 colour = 0;
    UINT32 second_colour = 0;
    std::string text;
    // A sprite's texture scale.
    FLOAT32 texture_scale_x = 0;
    FLOAT32 texture_scale_y = 0;
};

// Makes `fields` an empty record again, keeping the storage of its text and
// table.
void clear_keeping_storage(ElementFields& fields);

// The element records of one gauge, in chain order.
class ElementRecords {
public:
    virtual ~ElementRecords() = default;
    [[nodiscard]] virtual std::size_t size() const = 0;
    [[nodiscard]] virtual UINT32 kind(std::size_t element) const = 0;
    [[nodiscard]] virtual UINT32 flags(std::size_t element) const = 0;
    [[nodiscard]] ElementFields read(std::size_t element) const {
        ElementFields fields;
        read_into(element, fields);
        return fields;
    }
    // The same into `fields`, whose text and table keep their storage: a
    // drawing reading every element each frame allocates nothing.
    virtual void read_into(std::size_t element, ElementFields& fields) const = 0;

    // Evaluation, in the order the description gives: refresh each source
    // (its previous value kept), then run each callback and keep its result.
    [[nodiscard]] virtual UINT32 token(std::size_t element, std::size_t source) const = 0;
    virtual void refresh(std::size_t element, std::size_t source, FLOAT64 value) = 0;
    // A callback's result, 0 when the element has no callback for the channel.
    virtual FLOAT64 run(std::size_t element, std::size_t channel) = 0;
    virtual void keep(std::size_t element, std::size_t channel, FLOAT64 result) = 0;
    // Ends a string's text buffer, whatever its callback left there.
    virtual void end_text(std::size_t element) = 0;
};

// The records of a module loaded into the host's own address space.
class NativeRecords final : public ElementRecords {
public:
    explicit NativeRecords(std::vector<ELEMENT_HEADER*> elements) : elements_(std::move(elements)) {}
    [[nodiscard]] std::size_t size() const override { return elements_.size(); }
    [[nodiscard]] UINT32 kind(std::size_t element) const override { return elements_[element]->kind; }
    [[nodiscard]] UINT32 flags(std::size_t element) const override { return elements_[element]->image_flags; }
    void read_into(std::size_t element, ElementFields& fields) const override;
    [[nodiscard]] UINT32 token(std::size_t element, std::size_t source) const override;
    void refresh(std::size_t element, std::size_t source, FLOAT64 value) override;
    FLOAT64 run(std::size_t element, std::size_t channel) override;
    void keep(std::size_t element, std::size_t channel, FLOAT64 result) override;
    void end_text(std::size_t element) override;

private:
    std::vector<ELEMENT_HEADER*> elements_;
};

}  // namespace host

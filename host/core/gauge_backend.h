// The gauge backend: what the host asks of a loaded gauge module, whatever
// runs its code. Native modules (native_gauge.h) are shared objects or DLLs
// of this platform called directly; the 32-bit Windows modules run under
// emulation (host/win32). The host reaches a gauge only through these
// interfaces, and a backend reaches the host only through GaugeServices.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "frame/records.h"
#include "host/base/errors.h"
#include "host/core/element_kinds.h"
#include "host/core/named_variables.h"

namespace host {

// One operation a module asked of the host, in call order.
struct Operation {
    enum class Kind {
        lookup_var,
        trigger_key_event,
        register_var_by_name,
        initialize_var_by_name,
        unregister_var_by_name,
        play_sound
    };
    Kind kind;
    std::size_t gauge;  // index into Host::gauges() at the time of the call
    UINT32 number = 0;  // token, event id, type code or sound flags
    UINT32 param = 0;   // event parameter
    std::string text;   // name or sound path
};

// What a gauge's code may ask of the host while the host calls it, as a
// backend delivers the operations. Outside a call into a gauge `calling()` is
// false and the operations are ignored.
class GaugeServices {
public:
    [[nodiscard]] virtual bool calling() const = 0;
    [[nodiscard]] virtual const std::string& caller_name() const = 0;
    // Records an operation under the gauge being called.
    virtual void record(Operation op) = 0;
    // An event: recorded and handed to the aircraft model; 1 when taken.
    virtual SINT32 trigger_key_event(UINT32 event_id, UINT32 param) = 0;
    // The simulator value of a token now.
    [[nodiscard]] virtual FLOAT64 value(UINT32 token) const = 0;
    virtual NamedVariables& named_variables() = 0;

    // The services of the host whose gauge is being called now, null between
    // calls: for operations that arrive through plain function pointers.
    static GaugeServices* active() { return active_; }

protected:
    ~GaugeServices() = default;
    static void set_active(GaugeServices* services) { active_ = services; }

private:
    static inline GaugeServices* active_ = nullptr;
};

// One loaded gauge module, checked at load: its records as the host reads
// them and the calls into its code. A call that fails throws HostError.
class GaugeModule {
public:
    virtual ~GaugeModule() = default;

    // The LINKAGE and gauge header as the host reads them (the fields without
    // pointers, the header's name included).
    [[nodiscard]] virtual const LINKAGE& linkage() const = 0;
    [[nodiscard]] virtual GAUGEHDR& header() = 0;
    [[nodiscard]] virtual ElementRecords& records() = 0;
    // The child mouse areas in list order (area n is areas()[n - 1]); the
    // callbacks are the module's, reached through mouse().
    [[nodiscard]] virtual std::vector<const MOUSERECT*> areas() const = 0;
    // The element records in the host's own memory, chain order: native
    // modules only, empty for the others.
    [[nodiscard]] virtual std::vector<ELEMENT_HEADER*> native_elements() const { return {}; }

    // The gauge callback with a service id; nothing when it has none.
    virtual void service(SINT32 id) = 0;
    // Whether child area `index` (0-based) has a callback, and a call of it
    // with `point` relative to the area (the callback may write through it).
    [[nodiscard]] virtual bool has_mouse_callback(std::size_t index) const = 0;
    virtual void mouse(std::size_t index, PIXPOINT& point, UINT32 flags) = 0;
    // A host frame begins (a backend that counts a module's processor time
    // counts it a frame at a time).
    virtual void start_frame() {}
    // Why the module was stopped (it faulted or overran its budget), empty
    // while it runs: frames pass a stopped module by.
    [[nodiscard]] virtual std::string stop_reason() const { return {}; }
    // After every call into the gauge: the named variables the module keeps
    // in memory of its own brought up to date with the host's.
    virtual void after_call() noexcept {}

    // Width and height of one of the module's bitmaps, and the folder of its
    // bitmap files (<hex id>.bmp).
    [[nodiscard]] virtual std::optional<std::pair<int, int>> bitmap_size(UINT32 id) const = 0;
    [[nodiscard]] virtual const std::filesystem::path& bitmap_folder() const = 0;
};

// A kind of module file: opens one by deliverable name.
class GaugeBackend {
public:
    virtual ~GaugeBackend() = default;
    // The extension of its module files (".so", ".gau").
    [[nodiscard]] virtual std::string extension() const = 0;
    // Loads `folder`/<deliverable><extension> and checks its records; throws
    // HostError naming the module and the problem. The module calls the host
    // through `services`, which outlives it.
    virtual std::unique_ptr<GaugeModule> open(const std::filesystem::path& folder, const std::string& deliverable,
                                              GaugeServices& services) = 0;
};

// The checks every backend makes of a module's records, with one wording;
// each throws HostError naming the module.
namespace record_checks {
// Chains and area lists are walked with a bound, so a module whose records
// loop or never end is refused instead of hanging the host.
inline constexpr std::size_t MAX_ELEMENTS = 1024;
inline constexpr std::size_t MAX_MOUSE_RECORDS = 1024;

// The error for module `deliverable` refused because of `why`.
HostError refused(const std::string& deliverable, const std::string& why);
void module_id(const std::string& deliverable, UINT32 id);
void header_version(const std::string& deliverable, UINT32 version);
// Element `index` of the chain: of a known kind, not met before, within the bound.
void element(const std::string& deliverable, std::size_t index, UINT32 kind, bool seen_before);
// Mouse record `index` of the area list: within the bound.
void mouse_record(const std::string& deliverable, std::size_t index);
}  // namespace record_checks

}  // namespace host

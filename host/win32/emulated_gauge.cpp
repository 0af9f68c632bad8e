/*
 * Runs a 32-bit gauge module inside an EmulatedModule and presents it to the host as a
 * GaugeModule. Construction loads the module, writes its bitmaps to a private temporary folder,
 * copies its linkage, header, element chain and child mouse areas into host records, and then
 * points the module's PANELS import at host thunks for five operations; each step uses what an
 * earlier one produced. The named variables a gauge registers are kept by EmulatedBackend, whose
 * exchange runs after every call into a gauge and keeps each publisher's guest integer and the
 * shared host cell in step.
 */
#include "host/win32/emulated_gauge.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <system_error>

#include "common/bitmap.h"
#include "host/win32/emulated_records.h"
#include "host/win32/guest_records.h"

namespace host::win32 {

namespace checks = host::record_checks;
using host::Operation;

// One 32-bit module: what the host reads of its records (host copies of the
// LINKAGE fields, the header and the child areas, which the gauges declare
// constant), the guest addresses it calls, and its bitmaps written as the
// files of a folder of its own, removed with it.
class EmulatedGauge final : public host::GaugeModule {
public:
    EmulatedGauge(EmulatedBackend& backend, host::GaugeServices& services, const std::filesystem::path& file,
                  const std::string& deliverable);
    ~EmulatedGauge() override;
    EmulatedGauge(const EmulatedGauge&) = delete;
    EmulatedGauge& operator=(const EmulatedGauge&) = delete;

    const LINKAGE& linkage() const override { return linkage_; }
    GAUGEHDR& header() override { return header_record_; }
    host::ElementRecords& records() override { return *records_; }
    std::vector<const MOUSERECT*> areas() const override {
        std::vector<const MOUSERECT*> out;
        for (const MOUSERECT& r : area_records_) out.push_back(&r);
        return out;
    }

    // The gauge callback receives the guest header address, the service id and a zero third
    // argument; a gauge without a callback ignores service requests.
    void service(SINT32 id) override {
        if (callback_ == 0) return;
        const std::uint32_t args[] = {header_, static_cast<std::uint32_t>(id), 0};
        module_->call(callback_, args);
    }
    // `at` throws std::out_of_range for an index beyond the child areas read from the header.
    bool has_mouse_callback(std::size_t index) const override { return area_callbacks_.at(index) != 0; }
    void mouse(std::size_t index, PIXPOINT& point, UINT32 flags) override {
        const GuestAddress callback = area_callbacks_.at(index);
        if (callback == 0) return;
        // The point goes into the one guest PIXPOINT allocated at load, and its guest address is
        // what the callback receives; each call overwrites it.
        module_->write_u32(point_, static_cast<std::uint32_t>(point.x));
        module_->write_u32(point_ + 4, static_cast<std::uint32_t>(point.y));
        const std::uint32_t args[] = {point_, flags};
        module_->call(callback, args);
    }
    void start_frame() override { module_->start_frame(); }
    // Empty while the module has not faulted.
    std::string stop_reason() const override { return module_->faulted() ? module_->fault_message() : std::string(); }
    // Runs after each call, so values this gauge wrote reach the cells and values written
    // elsewhere reach the other publishers' integers.
    void after_call() noexcept override { backend_.exchange(*this, services_.named_variables()); }

    // Looks for the file write_bitmaps made for that id; an id with no file gives nothing.
    std::optional<std::pair<int, int>> bitmap_size(UINT32 id) const override {
        const auto file = bitmaps_ / host::bitmap_file_name(id);
        if (!std::filesystem::exists(file)) return std::nullopt;
        return host::bmp_size(file);
    }
    const std::filesystem::path& bitmap_folder() const override { return bitmaps_; }

    EmulatedModule& module() { return *module_; }

private:
    void write_bitmaps();
    void read_records(const std::string& deliverable);
    void install_operations();
    std::string guest_string(GuestAddress at) const {
        return at != 0 ? module_->read_cstring(at, guest::MAX_NAME) : std::string();
    }

    EmulatedBackend& backend_;
    host::GaugeServices& services_;
    std::unique_ptr<EmulatedModule> module_;
    std::filesystem::path bitmaps_;
    LINKAGE linkage_{};
    GAUGEHDR header_record_{};
    // header_record_.name points into this string, which stays in place because the gauge can be
    // neither copied nor moved.
    std::string name_;                // the header's name, kept for header_record_
    GuestAddress header_ = 0;         // GAUGEHDR
    GuestAddress callback_ = 0;       // the gauge callback, 0 for none
    // Filled together with area_callbacks_, so index i of one matches index i of the other.
    std::vector<MOUSERECT> area_records_;
    std::vector<GuestAddress> area_callbacks_;  // per child area, 0 for none
    GuestAddress point_ = 0;                    // the PIXPOINT handed to mouse callbacks
    std::unique_ptr<EmulatedRecords> records_;
};

EmulatedGauge::EmulatedGauge(EmulatedBackend& backend, host::GaugeServices& services,
                             const std::filesystem::path& file, const std::string& deliverable)
    : backend_(backend), services_(services) {
    LoadOptions options;
    // A sound becomes a play_sound operation only while the host is calling into a gauge; a sound
    // played at any other time is dropped.
    options.on_sound = [&services](const std::string& path, std::uint32_t flags) {
        if (services.calling()) services.record({Operation::Kind::play_sound, 0, flags, 0, path});
    };
    // The steps run in this order: bitmaps and records are read from the loaded module, and the
    // thunks use records_, which read_records creates.
    module_ = EmulatedModule::load(file, std::move(options));
    write_bitmaps();
    read_records(deliverable);
    install_operations();
}

EmulatedGauge::~EmulatedGauge() {
    // Dropping this gauge's publications keeps exchange from using its module after it is gone; an
    // error removing the folder is ignored, so the destructor does not throw.
    backend_.forget(*this);
    std::error_code ec;
    if (!bitmaps_.empty()) std::filesystem::remove_all(bitmaps_, ec);
}

void EmulatedGauge::write_bitmaps() {
    // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder, so
    // `pattern` then holds its path.
    std::string pattern = (std::filesystem::temp_directory_path() / "vortane-bitmaps-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw host::HostError("module " + module_->name() + ": cannot make a folder for its bitmaps");
    bitmaps_ = pattern;  // from here the folder goes with the gauge
    for (const std::uint32_t id : module_->bitmap_ids()) {
        const auto bytes = module_->bitmap_file(id);
        // Named by bitmap_file_name so that bitmap_size finds the same file; a failed write aborts
        // the load.
        std::ofstream out(bitmaps_ / host::bitmap_file_name(id), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        if (!out) throw host::HostError("module " + module_->name() + ": cannot write bitmap " + std::to_string(id));
    }
}

void EmulatedGauge::read_records(const std::string& deliverable) {
    EmulatedModule& m = *module_;
    const GuestAddress at = m.linkage();
    // The LINKAGE fields are read one by one at the guest layout's offsets into the host struct.
    linkage_.module_id = m.read_u32(at);
    linkage_.flags = m.read_u32(at + guest::LINKAGE_FLAGS);
    linkage_.priority = m.read_u32(at + guest::LINKAGE_PRIORITY);
    linkage_.version = m.read_u32(at + guest::LINKAGE_VERSION);
    const GuestAddress header = m.read_u32(at + guest::LINKAGE_GAUGES);
    checks::module_id(deliverable, linkage_.module_id);
    // The first import entry must identify the PANELS table before install_operations replaces the
    // table the import points to.
    if (m.read_u32(m.import_table()) != IMPORT_PANELS_ID)
        throw checks::refused(deliverable, "first import entry is not the PANELS table");
    if (header == 0) throw checks::refused(deliverable, "no gauge header");
    header_ = header;
    header_record_.version = m.read_u32(header);
    checks::header_version(deliverable, header_record_.version);
    name_ = guest_string(m.read_u32(header + guest::HEADER_NAME));
    header_record_.name = name_.c_str();
    header_record_.default_width_mm = m.read_f64(header + guest::HEADER_DEFAULT_WIDTH);
    callback_ = m.read_u32(header + guest::HEADER_CALLBACK);
    const GuestAddress list = m.read_u32(header + guest::HEADER_ELEMENT_LIST);
    // The list field points to a slot holding the first element; both must be non-zero.
    if (list == 0 || m.read_u32(list) == 0) throw checks::refused(deliverable, "no element chain");

    std::vector<GuestAddress> elements;
    std::set<GuestAddress> seen;
    // Each element's NEXT_LIST points to a list whose first slot is the next element, and a zero
    // at either step ends the chain. The seen set tells checks::element when an address repeats,
    // as in a chain that loops.
    for (GuestAddress e = m.read_u32(list); e != 0;) {
        checks::element(deliverable, elements.size(), m.read_u32(e + guest::KIND), !seen.insert(e).second);
        elements.push_back(e);
        const GuestAddress next = m.read_u32(e + guest::NEXT_LIST);
        e = next != 0 ? m.read_u32(next) : 0;
    }
    if (const GuestAddress rects = m.read_u32(header + guest::HEADER_MOUSE_RECTS); rects != 0) {
        // The mouse rectangles form an array that ends at a MOUSE_RECT_EOL entry;
        // checks::mouse_record is given each index before that entry is read.
        for (std::size_t i = 0;; ++i) {
            checks::mouse_record(deliverable, i);
            const auto bytes =
                m.read_bytes(rects + static_cast<GuestAddress>(i) * guest::MOUSERECT_SIZE, guest::MOUSERECT_SIZE);
            MOUSERECT r{};
            std::memcpy(&r, bytes.data(), guest::MOUSERECT_CALLBACK);  // the fields before the pointers
            if (r.type == MOUSE_RECT_EOL) break;
            // Only child areas are kept, each with its guest callback read as a 4-byte address:
            // one non-child entry, two child entries and an EOL give two areas, at indices 0 and
            // 1.
            if (r.type != MOUSE_RECT_CHILD) continue;
            GuestAddress callback = 0;
            std::memcpy(&callback, bytes.data() + guest::MOUSERECT_CALLBACK, 4);
            area_records_.push_back(r);
            area_callbacks_.push_back(callback);
        }
    }
    // One guest PIXPOINT serves every mouse call.
    point_ = m.allocate(sizeof(PIXPOINT));
    // records_ takes the element addresses in chain order.
    records_ = std::make_unique<EmulatedRecords>(m, services_, std::move(elements));
}

// The five host operations as the module calls them: the same records and
// effects as a native module's, on guest records. Each module has a PANELS
// table of thunks of its own.
void EmulatedGauge::install_operations() {
    EmulatedModule& m = *module_;
    host::GaugeServices& s = services_;
    const auto trigger_key_event = [this, &s](const GuestArgs& a) -> std::uint32_t {
        // Each operation returns 0 and does nothing else while the host is not calling into a
        // gauge.
        if (!s.calling()) return 0;
        records_->event_triggered();  // the values may change: a chain being evaluated stops here
        return static_cast<std::uint32_t>(s.trigger_key_event(a.u32(0), a.u32(1)));
    };
    const auto register_var_by_name = [this, &s](const GuestArgs& a) -> std::uint32_t {
        if (!s.calling()) return 0;
        const GuestAddress var = a.u32(0);
        const std::string name = guest_string(a.u32(2));
        // The registration is recorded even when the variable pointer is zero; in that case 1 is
        // returned without publishing.
        s.record({Operation::Kind::register_var_by_name, 0, a.u32(1), 0, name});
        if (var == 0) return 1;
        SINT32* cell = s.named_variables().cell(name);
        *cell = static_cast<SINT32>(module_->read_u32(var));
        s.named_variables().publish(name, cell, s.caller_name());
        backend_.publish(*this, var, name);
        return 1;
    };
    const auto initialize_var_by_name = [this, &s](const GuestArgs& a) -> std::uint32_t {
        if (!s.calling()) return 0;
        const GuestAddress var = a.u32(0);
        const std::string name = guest_string(a.u32(1));
        s.record({Operation::Kind::initialize_var_by_name, 0, 0, 0, name});
        if (var == 0) return 0;
        // Bound to the name's cell, which holds the publisher's integer.
        const SINT32* cell = s.named_variables().cell(name);
        // The pointer the gauge reads is the cell's guest address: the cell page is mapped at
        // NAMED_CELLS_AT, so a cell 8 bytes into the page is at NAMED_CELLS_AT + 8.
        module_->write_u32(var + guest::VAR_POINTER,
                           NAMED_CELLS_AT + static_cast<std::uint32_t>(s.named_variables().cell_offset(cell)));
        return 0;
    };
    const auto lookup_var = [this, &s](const GuestArgs& a) -> std::uint32_t {
        if (!s.calling()) return 0;
        const GuestAddress var = a.u32(0);
        const UINT32 token = var != 0 ? module_->read_u32(var) : 0;
        s.record({Operation::Kind::lookup_var, 0, token, 0, {}});
        if (var != 0) {
            // The old value moves to the previous field before the new one is written, so the
            // previous field holds the value from the last lookup.
            module_->write_f64(var + guest::VAR_PREVIOUS, module_->read_f64(var + guest::VAR_VALUE));
            module_->write_f64(var + guest::VAR_VALUE, s.value(token));
        }
        return 0;
    };
    const auto unregister_var_by_name = [this, &s](const GuestArgs& a) -> std::uint32_t {
        if (!s.calling()) return 0;
        const std::string name = guest_string(a.u32(0));
        s.record({Operation::Kind::unregister_var_by_name, 0, 0, 0, name});
        // Removed from both the backend and the named variables, so exchange no longer copies it.
        backend_.withdraw(name);
        s.named_variables().withdraw(name);
        return 0;
    };
    // The order of this table is the order of the slots in the PANELS table the guest calls
    // through; each argument count is the one given to that operation's cdecl thunk.
    const struct {
        HostFunction function;
        unsigned arguments;
        const char* label;
    } operations[guest::PANELS_ENTRIES] = {
        {trigger_key_event, 2, "trigger_key_event"},
        {register_var_by_name, 3, "register_var_by_name"},
        {initialize_var_by_name, 2, "initialize_var_by_name"},
        {lookup_var, 1, "lookup_var"},
        {unregister_var_by_name, 1, "unregister_var_by_name"},
    };
    // Each module gets a new 4-byte-aligned table of 4-byte guest addresses, stored in its import
    // table so its PANELS calls reach these lambdas.
    const GuestAddress panels = m.allocate(guest::PANELS_ENTRIES * 4, 4);
    for (std::size_t i = 0; i < std::size(operations); ++i)
        m.write_u32(panels + static_cast<GuestAddress>(4 * i),
                    m.host_thunk(operations[i].function, operations[i].arguments, CallingConvention::cdecl_,
                                 std::string("host operation ") + operations[i].label));
    m.write_u32(m.import_table() + guest::IMPORT_PANELS, panels);
    // The host's cell page is mapped into guest memory at NAMED_CELLS_AT, which is where the
    // pointers written by initialize_var_by_name lead.
    m.map_host_memory(NAMED_CELLS_AT, services_.named_variables().cell_page(), host::NamedVariables::PAGE_SIZE);
}

// ---- The backend ------------------------------------------------------------------

std::unique_ptr<host::GaugeModule> EmulatedBackend::open(const std::filesystem::path& folder,
                                                         const std::string& deliverable,
                                                         host::GaugeServices& services) {
    // The module file is the deliverable name plus the backend's extension, inside `folder`.
    return std::make_unique<EmulatedGauge>(*this, services, folder / (deliverable + extension()), deliverable);
}

void EmulatedBackend::publish(EmulatedGauge& gauge, GuestAddress integer, const std::string& name) {
    // One publication per name: a later registration of a name replaces the earlier one, whichever
    // gauge made it.
    withdraw(name);
    published_.push_back({&gauge, integer, name});
}

void EmulatedBackend::withdraw(const std::string& name) {
    std::erase_if(published_, [&](const Publication& p) { return p.name == name; });
}

void EmulatedBackend::forget(const EmulatedGauge& gauge) {
    // Called from a gauge's destructor, so no publication is left pointing at a destroyed gauge.
    std::erase_if(published_, [&](const Publication& p) { return p.gauge == &gauge; });
}

void EmulatedBackend::exchange(const EmulatedGauge& gauge, host::NamedVariables& named) noexcept {
    // For the gauge just called, its integer is copied into the cell. For another publisher, a
    // cell that differs is written back into that publisher's integer: if gauge A published "X" as
    // 5 and gauge B's call left the cell at 7, A's integer becomes 7.
    for (const Publication& p : published_) {
        try {
            EmulatedModule& publisher = p.gauge->module();
            SINT32* cell = named.cell(p.name);
            const auto value = static_cast<SINT32>(publisher.read_u32(p.integer));
            if (p.gauge == &gauge)
                *cell = value;
            else if (value != *cell)
                publisher.write_u32(p.integer, static_cast<std::uint32_t>(*cell));
        } catch (const std::exception&) {
            // the publisher's integer was readable when it registered; nothing else to do
        }
    }
}

}  // namespace host::win32

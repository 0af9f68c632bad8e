/*
 * Builds the refusals that every backend's record checks share. Each check returns quietly when
 * its condition holds. Otherwise it throws a HostError whose text starts with "module " and the
 * deliverable name, so a bad module is reported in one wording whichever backend loaded it.
 */
#include "host/core/gauge_backend.h"

#include <sstream>

namespace host::record_checks {

HostError refused(const std::string& deliverable, const std::string& why) {
    return HostError("module " + deliverable + ": " + why);
}

void module_id(const std::string& deliverable, UINT32 id) {
    if (id == MODULE_ID) return;
    std::ostringstream s;
    // The received id is printed in hex after the prefix: an id of 255, for example, reads "module
    // id 0xff".
    s << "module id 0x" << std::hex << id << ", expected 0x13";
    throw refused(deliverable, s.str());
}

void header_version(const std::string& deliverable, UINT32 version) {
    if (version != GAUGE_HEADER_VERSION) throw refused(deliverable, "gauge header version " + std::to_string(version));
}

void element(const std::string& deliverable, std::size_t index, UINT32 kind, bool seen_before) {
    // The kind is checked before the loop and bound checks, so an unknown kind is the reason given
    // even on a repeated element.
    if (element_kind(kind) == nullptr) throw refused(deliverable, "element " + std::to_string(index) + " has unknown kind");
    // seen_before catches a chain that loops back on itself, and index reaching MAX_ELEMENTS
    // catches one that runs on, so the element at 0-based index 1024 is refused.
    if (seen_before || index == MAX_ELEMENTS) throw refused(deliverable, "element chain does not end");
}

void mouse_record(const std::string& deliverable, std::size_t index) {
    if (index == MAX_MOUSE_RECORDS) throw refused(deliverable, "mouse-area list does not end");
}

}  // namespace host::record_checks

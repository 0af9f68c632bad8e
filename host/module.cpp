/*
 * Builds a module's file name from a deliverable plus the platform extension.
 */
#include "module.h"

namespace host {

std::string Module::file_name(const std::string& deliverable) { return deliverable + extension(); }

}  // namespace host

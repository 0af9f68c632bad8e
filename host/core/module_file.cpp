/*
 * Joins a deliverable name to this platform's module extension.
 */
#include "host/core/module_file.h"

namespace host {

std::string Module::file_name(const std::string& deliverable) { return deliverable + extension(); }

}  // namespace host

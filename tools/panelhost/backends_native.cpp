// The backends of the Windows host: its own modules only (LoadLibrary).
#include "tools/panelhost/backends.h"

namespace panelhost {

std::span<const BackendOption> backend_options() { return {}; }

}  // namespace panelhost

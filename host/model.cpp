#include "model.h"

#include "events.h"
#include "tokens.h"

namespace host {

namespace {
// A switch event that flips a simulator flag between 0 and 1.
struct Toggle {
    UINT32 event_id;
    UINT32 token;
};
constexpr Toggle TOGGLES[] = {
    {evt::toggle_battery, tok::battery_master},
};
}  // namespace

void Model::on_event(UINT32 event_id, UINT32 /*param*/, ValueStore& values) const {
    if (!enabled_) return;
    for (const Toggle& t : TOGGLES)
        if (t.event_id == event_id) values.set(t.token, values.get(t.token) == 1.0 ? 0.0 : 1.0);
}

}  // namespace host

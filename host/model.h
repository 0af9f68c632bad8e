// The aircraft model: what the simulator does with the events the gauges send.
// Off by default, so scenarios see events only as recorded operations; the
// interactive viewer turns it on.
#pragma once

#include "records.h"
#include "values.h"

namespace host {

class Model {
public:
    void enable(bool on) { enabled_ = on; }
    [[nodiscard]] bool enabled() const { return enabled_; }
    // Acts on one event if the model is on.
    void on_event(UINT32 event_id, UINT32 param, ValueStore& values) const;

private:
    bool enabled_ = false;
};

}  // namespace host

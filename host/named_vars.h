// The registry of named variables: integers that a publisher gauge registers
// under a name and that binder gauges bind by name, then read and write
// directly through the stored pointer.
//
// A binder's pointer is always valid. A name without a publisher binds to a
// stand-in integer the host owns (reading 0 until something writes it); when
// the publisher registers later, or withdraws, or is unloaded, every binder of
// the name is pointed at the publisher's integer or back at the stand-in.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "records.h"

namespace host {

class NamedVariables {
public:
    void publish(const std::string& name, SINT32* address, const std::string& owner);
    void bind(MODULE_VAR* var, const std::string& name, const std::string& binder);
    void withdraw(const std::string& name);
    // A module is going away: withdraw what it published and drop its bindings.
    void forget(const std::string& gauge);
    // Every name registered now, with its integer.
    [[nodiscard]] std::map<std::string, SINT32> published() const;

private:
    SINT32* stand_in(const std::string& name);
    void repoint(const std::string& name, SINT32* address);

    struct Publication {
        SINT32* address;
        std::string owner;
    };
    struct Binding {
        MODULE_VAR* var;
        std::string name;
        std::string binder;
    };
    std::map<std::string, Publication> published_;
    std::vector<Binding> bindings_;
    std::map<std::string, std::unique_ptr<SINT32>> stand_ins_;
};

}  // namespace host

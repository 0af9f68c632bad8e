#pragma once

#include <stdexcept>

namespace host {

// A request the host refuses (unknown gauge, bad module file, bad argument);
// the message names the problem and the host state is unchanged.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace host

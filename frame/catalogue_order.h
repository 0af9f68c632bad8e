// The order check shared by the catalogue's tables: rows run in strictly
// increasing id, so a host can search them and a repeated id is refused when
// the table is compiled.
#pragma once

#include <cstddef>

namespace frame {

template <class Row, std::size_t N>
constexpr bool ids_ascending(const Row (&rows)[N]) {
    for (std::size_t i = 1; i < N; ++i)
        if (rows[i - 1].id >= rows[i].id) return false;
    return true;
}

}  // namespace frame

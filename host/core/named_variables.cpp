#include "host/core/named_variables.h"

#include <algorithm>

#include "host/base/errors.h"

namespace host {

SINT32* NamedVariables::stand_in(const std::string& name) {
    const auto it = stand_ins_.find(name);
    if (it != stand_ins_.end()) return it->second;
    // Cells are handed out in order, and the next free index is the number of names seen so far:
    // the third new name gets cells[2]. Once every cell of the page has a name, any further new
    // name throws.
    if (stand_ins_.size() == page_->cells.size())
        throw HostError("too many named variables: no cell left for \"" + name + "\"");
    SINT32* cell = &page_->cells[stand_ins_.size()];
    stand_ins_[name] = cell;
    return cell;
}

void NamedVariables::repoint(const std::string& name, SINT32* address) {
    for (auto& b : bindings_)
        if (b.name == name) b.var->pointer = address;
}

void NamedVariables::publish(const std::string& name, SINT32* address, const std::string& owner) {
    if (address == nullptr) return;
    published_[name] = {address, owner};
    repoint(name, address);
}

void NamedVariables::bind(MODULE_VAR* var, const std::string& name, const std::string& binder) {
    if (var == nullptr) return;
    const auto it = published_.find(name);
    var->pointer = it != published_.end() ? it->second.address : stand_in(name);
    const auto same = [&](const Binding& b) { return b.var == var; };
    // A variable bound again under another name keeps only its latest binding, so repoint no
    // longer writes into it for the old name.
    bindings_.erase(std::remove_if(bindings_.begin(), bindings_.end(), same), bindings_.end());
    bindings_.push_back({var, name, binder});
}

void NamedVariables::withdraw(const std::string& name) {
    const auto it = published_.find(name);
    if (it == published_.end()) return;
    published_.erase(it);
    // stand_in may create the cell here if the name was published before anything bound it. The
    // cell is zeroed so binders read 0 rather than what the cell last held.
    SINT32* cell = stand_in(name);
    *cell = 0;
    repoint(name, cell);
}

void NamedVariables::forget(const std::string& gauge) {
    // The names are gathered first because withdraw erases from published_, which would break the
    // loop over it.
    std::vector<std::string> names;
    for (const auto& [name, p] : published_)
        if (p.owner == gauge) names.push_back(name);
    for (const auto& name : names) withdraw(name);
    const auto owned = [&](const Binding& b) { return b.binder == gauge; };
    bindings_.erase(std::remove_if(bindings_.begin(), bindings_.end(), owned), bindings_.end());
}

std::map<std::string, SINT32> NamedVariables::published() const {
    std::map<std::string, SINT32> out;
    for (const auto& [name, p] : published_) out[name] = *p.address;
    return out;
}

}  // namespace host

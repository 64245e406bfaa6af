/*
 * Keeps a list in order of use and a map from path to list node; splicing leaves iterators valid,
 * so a move to the front needs no change in the map.
 */
#include "thumbnails/remembered_icons.hpp"

#include <utility>

namespace trovex::thumbnails {

const RememberedIcon* RememberedIcons::find(std::string_view path) {
    const auto found = by_path_.find(path);
    if (found == by_path_.end()) return nullptr;
    order_.splice(order_.begin(), order_, found->second);
    return &found->second->second;
}

void RememberedIcons::remember(std::string_view path, RememberedIcon icon) {
    if (capacity_ == 0) return;
    if (const auto found = by_path_.find(path); found != by_path_.end()) {
        found->second->second = std::move(icon);
        order_.splice(order_.begin(), order_, found->second);
        return;
    }
    if (order_.size() >= capacity_) {
        // The map's key views the string inside the node, so it must go before the node does.
        by_path_.erase(order_.back().first);
        order_.pop_back();
    }
    order_.emplace_front(std::string(path), std::move(icon));
    by_path_.emplace(order_.front().first, order_.begin());
}

}  // namespace trovex::thumbnails

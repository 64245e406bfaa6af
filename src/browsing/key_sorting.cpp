#include "browsing/key_sorting.hpp"

#include <algorithm>
#include <cstddef>

namespace trovex::browsing {
namespace {

// Parts smaller than this are sorted by comparisons.
constexpr std::size_t SMALL_PART = 16;

struct Keys {
    std::span<const std::string_view> keys;
    std::span<const std::string_view> ties;
};

// The byte of `key` at `depth`, or -1 past its end.
int byte_at(std::string_view key, std::size_t depth) {
    return depth < key.size() ? static_cast<unsigned char>(key[depth]) : -1;
}

// How many bytes from `depth` on all the keys of `order` share.
std::size_t shared_from(std::span<const std::uint32_t> order, const Keys& keys, std::size_t depth) {
    const std::string_view first = keys.keys[order.front()].substr(depth);
    std::size_t shared = first.size();
    for (const std::uint32_t index : order.subspan(1)) {
        const std::string_view other = keys.keys[index].substr(depth);
        const std::size_t length = std::min(shared, other.size());
        shared = static_cast<std::size_t>(std::mismatch(first.begin(), first.begin() + length, other.begin()).first -
                                          first.begin());
        if (shared == 0) break;
    }
    return shared;
}

// Sorts `order`, whose keys share their first `depth` bytes.
void sort_part(std::span<std::uint32_t> order, const Keys& keys, std::size_t depth) {
    while (order.size() >= SMALL_PART) {
        const int pivot = byte_at(keys.keys[order[order.size() / 2]], depth);
        std::size_t below = 0;
        std::size_t at = 0;
        std::size_t above = order.size();
        while (at < above) {
            const int byte = byte_at(keys.keys[order[at]], depth);
            if (byte < pivot) {
                std::swap(order[below++], order[at++]);
            } else if (byte > pivot) {
                std::swap(order[at], order[--above]);
            } else {
                ++at;
            }
        }
        const std::span<std::uint32_t> equal = order.subspan(below, above - below);
        if (pivot >= 0 && equal.size() == order.size()) {
            depth += 1 + shared_from(order, keys, depth + 1);
            continue;
        }
        struct Part {
            std::span<std::uint32_t> order;
            std::size_t depth;
        };
        Part parts[] = {{order.first(below), depth}, {order.subspan(above), depth}, {equal, depth + 1}};
        if (pivot < 0) {
            // Keys that end here are equal.
            std::sort(equal.begin(), equal.end(),
                      [&](std::uint32_t a, std::uint32_t b) { return keys.ties[a] < keys.ties[b]; });
            parts[2].order = {};
        }
        // The largest part is gone on with here; the calls for the others
        // take at most half each, so that they nest only as deep as the
        // logarithm of the size.
        std::sort(std::begin(parts), std::end(parts),
                  [](const Part& a, const Part& b) { return a.order.size() < b.order.size(); });
        sort_part(parts[0].order, keys, parts[0].depth);
        sort_part(parts[1].order, keys, parts[1].depth);
        order = parts[2].order;
        depth = parts[2].depth;
    }
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::string_view a_key = keys.keys[a];
        const std::string_view b_key = keys.keys[b];
        const auto by_key = a_key.substr(std::min(depth, a_key.size())) <=> b_key.substr(std::min(depth, b_key.size()));
        if (by_key != 0) return by_key < 0;
        return keys.ties[a] < keys.ties[b];
    });
}

}  // namespace

void sort_by_keys(std::span<std::uint32_t> order, std::span<const std::string_view> keys,
                  std::span<const std::string_view> ties) {
    sort_part(order, Keys{keys, ties}, 0);
}

}  // namespace trovex::browsing

// The index that queries search: mapped when first asked for, replaced as soon
// as one stat of its file shows a new one in place, and kept mapped until then,
// so that a refresh never takes it away from a search under way.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finding/index_outline.hpp"
#include "name_index/index_file.hpp"

namespace trovex::finding {

// The names of an index whose forms hold ASCII beyond their bytes, made once,
// off the query's thread: a search goes on without them until they are made.
class GivingNames {
public:
    // [query thread] The names, once made.
    const std::vector<std::uint32_t>* made() const { return made_.load(std::memory_order_acquire) ? &names_ : nullptr; }

    // Whether a thread has taken on making them.
    bool taken() const { return taken_.load(std::memory_order_relaxed); }

    // [preparing thread] Makes them from `names`, unless another thread has taken it on.
    void make(std::string_view names) const;

private:
    mutable std::atomic<bool> taken_{false};
    mutable std::atomic<bool> made_{false};
    mutable std::vector<std::uint32_t> names_;
};

struct LoadedIndex {
    LoadedIndex(name_index::MappedIndex mapped_index, IndexOutline index_outline)
        : mapped(std::move(mapped_index)), outline(std::move(index_outline)) {}

    name_index::MappedIndex mapped;
    IndexOutline outline;
    GivingNames giving;
};

class CurrentIndex {
public:
    explicit CurrentIndex(std::string path) : path_(std::move(path)) {}

    // [query thread] The index in force; nothing while there is none, or while
    // the file in place is damaged or cannot be read (logged once for each file).
    std::shared_ptr<const LoadedIndex> get();

    // [query thread] A search found `index` damaged: it is let go and logged,
    // and its file is not read again.
    void refuse(const LoadedIndex& index, std::string_view reason);

    const std::string& path() const { return path_; }

private:
    std::shared_ptr<const LoadedIndex> load(const name_index::FileIdentity& identity);
    void refuse_file(const name_index::FileIdentity& identity, std::string_view reason);

    const std::string path_;
    std::mutex lock_;
    std::shared_ptr<const LoadedIndex> loaded_;
    std::optional<name_index::FileIdentity> refused_;
};

// [initialisation thread] Maps `index`, the pages of its names and its giving
// names, on a thread of its own counted among the listing threads, so that the
// first query finds it ready; none is started while another is mapping the
// same file.
void map_in_background(std::shared_ptr<CurrentIndex> index);

// [query thread] Makes the giving names of `loaded`, an index that a query
// mapped, on a thread of its own, unless a thread has taken that on.
void prepare_in_background(std::shared_ptr<const LoadedIndex> loaded, const std::string& path);

}  // namespace trovex::finding

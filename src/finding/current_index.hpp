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
#include "finding/index_search.hpp"
#include "finding/name_order.hpp"
#include "name_index/index_file.hpp"

namespace trovex::finding {

// What a search goes without until it is made, once for an index, off the
// query's thread.
template <class Made>
class MadeLater {
public:
    // [query thread] It, once made.
    const Made* made() const { return made_.load(std::memory_order_acquire) ? &*value_ : nullptr; }

    // Whether a thread has taken on making it.
    bool taken() const { return taken_.load(std::memory_order_relaxed); }

    // [preparing thread] Makes it by `make`, which gives an optional, unless
    // another thread has taken that on.
    template <class Make>
    void make(Make make) const {
        if (taken_.exchange(true)) return;
        value_ = make();
        if (value_) made_.store(true, std::memory_order_release);
    }

private:
    mutable std::atomic<bool> taken_{false};
    mutable std::atomic<bool> made_{false};
    mutable std::optional<Made> value_;
};

struct LoadedIndex {
    LoadedIndex(name_index::MappedIndex mapped_index, IndexOutline index_outline)
        : mapped(std::move(mapped_index)), outline(std::move(index_outline)) {}

    name_index::MappedIndex mapped;
    IndexOutline outline;
    MadeLater<std::vector<std::uint32_t>> giving;  // names_giving_ascii
    MadeLater<NameOrder> order;

    // [preparing thread] Makes what searches go without until then.
    void prepare() const;

    SearchAids aids() const { return {giving.made(), order.made()}; }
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

// [initialisation thread] Maps `index` and the pages of its names, and
// prepares it, on a thread of its own counted among the listing threads, so
// that the first query finds it ready; none is started while another is
// mapping the same file.
void map_in_background(std::shared_ptr<CurrentIndex> index);

// [query thread] Prepares `loaded`, an index that a query mapped, on a thread
// of its own, unless a thread has taken that on.
void prepare_in_background(std::shared_ptr<const LoadedIndex> loaded, const std::string& path);

}  // namespace trovex::finding

// The index that queries search: mapped when first asked for, replaced as soon
// as one stat of its file shows a new one in place, and kept mapped until then,
// so that a refresh never takes it away from a search under way.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "finding/index_outline.hpp"
#include "name_index/index_file.hpp"

namespace trovex::finding {

struct LoadedIndex {
    name_index::MappedIndex mapped;
    IndexOutline outline;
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

// [initialisation thread] Maps `index`, and the pages of its names, on a thread
// of its own counted among the listing threads, so that the first query finds
// it ready; none is started while another is mapping the same file.
void map_in_background(std::shared_ptr<CurrentIndex> index);

}  // namespace trovex::finding

/*
 * Turns the list file into an ordered list of distinct paths. A reading takes the file's bytes and
 * identity, passes the bytes to the given parser and builds the list from its result. What parsing
 * leaves behind goes out beside the list, so the caller chooses when it is freed.
 */
#include "recent/recent_list.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

#include "common/file_reading.hpp"

namespace trovex::recent {

RecentList::RecentList(std::vector<RecentFile> files) {
    // Newest first, and of equal times the later in the list.
    std::vector<std::pair<std::int64_t, std::size_t>> order(files.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = {files[k].used_at, k};
    std::sort(order.begin(), order.end(), std::greater<>());
    // Several addresses may name one file (file:///a, file://localhost/a, %61): an
    // open-addressed table of the kept paths finds each again without allocating per path.
    std::vector<std::uint32_t> kept_at(std::bit_ceil(2 * files.size() + 1), 0);  // 1 + index in files_
    // The size is a power of two, so the mask wraps a probe: 3 files give 8 slots and mask 7. More
    // than half stay 0, which ends every search.
    const std::size_t mask = kept_at.size() - 1;
    files_.reserve(files.size());
    for (const auto& [used_at, k] : order) {
        const std::string& path = files[k].path;
        if (path.empty() || path.back() == '/') continue;
        std::size_t slot = std::hash<std::string_view>()(path) & mask;
        while (kept_at[slot] != 0 && files_[kept_at[slot] - 1].path != path) slot = (slot + 1) & mask;
        // The order is newest first, so the path already kept has the newer use.
        if (kept_at[slot] != 0) continue;
        files_.push_back(std::move(files[k]));
        kept_at[slot] = static_cast<std::uint32_t>(files_.size());
    }
}

std::string_view RecentList::name(std::size_t index) const {
    const std::string_view path = files_[index].path;
    return path.substr(path.rfind('/') + 1);
}

namespace {

struct Leftovers {
    std::string bytes;
    std::shared_ptr<const void> parse_tree;
};

}  // namespace

ListReading read_recent_list(const std::string& path, const ListParser& parse) {
    ListReading reading;
    reading.identity = identity_of(path);
    std::variant<FileContent, NoFile, UnreadableFile> read = read_regular_file_within(path, LIST_SIZE_LIMIT);
    // A fresh reading drops the identity taken above, should the file have vanished in between.
    if (std::holds_alternative<NoFile>(read)) return {};
    if (auto* unreadable = std::get_if<UnreadableFile>(&read)) {
        reading.problem = std::move(unreadable->reason);
        return reading;
    }
    FileContent& bytes = std::get<FileContent>(read);
    // The identity now comes from the status delivered with the bytes, since the path may have
    // been given a new file after the first look.
    reading.identity = identity_from(bytes.status);
    std::variant<ParsedList, std::string> parsed = parse(bytes.bytes);
    if (auto* refused = std::get_if<std::string>(&parsed)) {
        reading.problem = std::move(*refused);
        return reading;
    }
    ParsedList& files = std::get<ParsedList>(parsed);
    reading.list = std::make_shared<const RecentList>(std::move(files.files));
    reading.leftovers = std::make_shared<const Leftovers>(Leftovers{std::move(bytes.bytes), std::move(files.parse_tree)});
    return reading;
}

}  // namespace trovex::recent

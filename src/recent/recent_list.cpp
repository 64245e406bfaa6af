#include "recent/recent_list.hpp"

#include <algorithm>
#include <unordered_set>

#include "common/file_reading.hpp"

namespace trovex::recent {

RecentList::RecentList(std::vector<RecentFile> files) {
    std::vector<std::size_t> order(files.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (files[a].used_at != files[b].used_at) return files[a].used_at > files[b].used_at;
        return a > b;
    });
    // Several addresses may name one file (file:///a, file://localhost/a, %61).
    std::unordered_set<std::string_view> seen;
    seen.reserve(files.size());
    files_.reserve(files.size());
    for (const std::size_t k : order) {
        const std::string& path = files[k].path;
        if (path.empty() || path.back() == '/' || seen.contains(path)) continue;
        files_.push_back(std::move(files[k]));
        seen.insert(files_.back().path);  // reserved: the element never moves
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
    if (std::holds_alternative<NoFile>(read)) return {};
    if (auto* unreadable = std::get_if<UnreadableFile>(&read)) {
        reading.problem = std::move(unreadable->reason);
        return reading;
    }
    FileContent& bytes = std::get<FileContent>(read);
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

// One thread serves every query: it takes all the requests waiting, looks at the
// list file once for them (one stat; a new version is read and parsed), and
// answers each, so that a slow parse or a stalled file system holds that one
// thread and never a query past its deadline.
#include "recent/recent_files.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "browsing/name_forms.hpp"
#include "common/common.hpp"
#include "common/log_quoting.hpp"
#include "logging/logging.hpp"
#include "recent/glib_bookmarks.hpp"
#include "recent/typed_words.hpp"
#include "selection/selection.hpp"

namespace trovex::recent {
namespace {

struct Request {
    std::vector<TypedWord> words;
    std::vector<browsing::BrowsedEntry> entries;  // written by the list's thread before `answered`
    bool answered = false;
};

// The home directory as descriptions abbreviate it, without a trailing "/";
// nothing when there is none to abbreviate.
std::optional<std::string> abbreviated_home(std::optional<std::string> home) {
    if (!home) return std::nullopt;
    while (!home->empty() && home->back() == '/') home->pop_back();
    if (home->empty()) return std::nullopt;
    return home;
}

}  // namespace

struct RecentFiles::Core {
    const std::string list_path;
    const ListParser parse;
    const std::size_t limit;
    const browsing::TypeIcons& icons;
    const std::optional<std::string> home;
    const std::unique_ptr<thumbnails::ThumbnailIcons> thumbnails;  // used by the list's thread only

    std::mutex lock;
    std::condition_variable work;      // the list's thread waits for requests
    std::condition_variable answered;  // queries wait for their answers
    std::vector<std::shared_ptr<Request>> pending;
    bool thread_started = false;
    bool closed = false;
    std::atomic<std::size_t> readings = 0;

    // Only the list's thread touches these.
    bool read_once = false;
    std::optional<FileIdentity> held_identity;
    std::shared_ptr<const RecentList> list;
    std::vector<std::string> caseless_forms;  // made for the first word typed
    browsing::FormWriter forms;
    std::vector<std::string> file_icons;      // made as entries are shown; empty: not yet

    Core(std::string path, ListParser parser, std::size_t most, const browsing::TypeIcons& type_icons,
         std::optional<std::string> home_directory, std::unique_ptr<thumbnails::ThumbnailIcons> thumbnail_icons)
        : list_path(std::move(path)),
          parse(std::move(parser)),
          limit(most),
          icons(type_icons),
          home(abbreviated_home(std::move(home_directory))),
          thumbnails(std::move(thumbnail_icons)) {}

    // [list thread] Reads the list again when its file is another than the one
    // held; what is left of the reading, for the caller to drop after answering.
    std::shared_ptr<const void> refresh() {
        const std::optional<FileIdentity> identity = identity_of(list_path);
        if (read_once && identity == held_identity) return nullptr;
        ListReading reading = read_recent_list(list_path, parse);
        read_once = true;
        readings.fetch_add(1, std::memory_order_relaxed);
        held_identity = reading.identity;
        list = std::move(reading.list);
        caseless_forms.clear();
        file_icons.assign(list ? list->size() : 0, std::string());
        // Once per version of the file, not per keystroke.
        if (reading.problem)
            emit_event(LogLevel::Error, "Recent files cannot be read from ", QuotedText{list_path}, ": ",
                       QuotedText{*reading.problem});
        return std::move(reading.leftovers);
    }

    // [list thread] The entries that `words` ask for.
    std::vector<browsing::BrowsedEntry> entries_for(const std::vector<TypedWord>& words) {
        std::vector<browsing::BrowsedEntry> entries;
        if (!list) return entries;
        const bool caseless = needs_caseless_form(words);
        if (caseless && caseless_forms.empty()) {
            caseless_forms.reserve(list->size());
            for (std::size_t k = 0; k < list->size(); ++k) caseless_forms.emplace_back(forms.form(list->name(k), true));
        }
        for (std::size_t k = 0; k < list->size() && entries.size() < limit; ++k) {
            if (!holds_every_word(list->name(k), caseless ? caseless_forms[k] : std::string_view(), words, forms))
                continue;
            const std::optional<bool> is_directory = is_directory_if_present(list->path(k));
            if (is_directory) entries.push_back(entry_of(k, *is_directory));
        }
        return entries;
    }

    // [list thread]
    browsing::BrowsedEntry entry_of(std::size_t index, bool is_directory) {
        const std::string& path = list->path(index);
        const std::string_view name = list->name(index);
        browsing::BrowsedEntry entry;
        utf8::append_replacing_invalid(entry.title, name);
        if (is_directory) entry.title.push_back('/');
        const std::string_view directory = std::string_view(path).substr(0, path.size() - name.size());
        if (home && directory.starts_with(*home) && directory[home->size()] == '/') {
            entry.description.push_back('~');
            utf8::append_replacing_invalid(entry.description, directory.substr(home->size()));
        } else {
            utf8::append_replacing_invalid(entry.description, directory);
        }
        entry.description.append(entry.title);
        if (is_directory) {
            entry.icon = icons.icon_for(name, true);
        } else if (std::optional<std::string> thumbnail =
                       thumbnails ? thumbnails::icon_of_file(*thumbnails, path) : std::nullopt) {
            entry.icon = std::move(*thumbnail);
        } else {
            std::string& icon = file_icons[index];
            if (icon.empty()) icon = icons.icon_for(name, false);
            entry.icon = icon;
        }
        entry.path = path;
        return entry;
    }
};

namespace {

using Core = RecentFiles::Core;

// [list thread] Serves the requests until the RecentFiles is gone.
void serve_requests(std::shared_ptr<Core> core) {
    std::unique_lock lock(core->lock);
    for (;;) {
        core->work.wait(lock, [&] { return core->closed || !core->pending.empty(); });
        if (core->closed) return;
        std::vector<std::shared_ptr<Request>> serving;
        serving.swap(core->pending);
        lock.unlock();
        std::shared_ptr<const void> leftovers;
        try {
            leftovers = core->refresh();
            for (const std::shared_ptr<Request>& request : serving) request->entries = core->entries_for(request->words);
        } catch (...) {
            // Out of memory, say: these queries get no recent files, and the next try afresh.
            for (const std::shared_ptr<Request>& request : serving) request->entries.clear();
            core->read_once = false;
        }
        lock.lock();
        for (const std::shared_ptr<Request>& request : serving) request->answered = true;
        core->answered.notify_all();
        // Freed after the answers, and without the lock, which a query may be waiting for.
        lock.unlock();
        leftovers.reset();
        lock.lock();
    }
}

}  // namespace

RecentFiles::RecentFiles(std::string list_path, ListParser parse, std::size_t limit,
                         const browsing::TypeIcons& icons, std::optional<std::string> home,
                         std::unique_ptr<thumbnails::ThumbnailIcons> thumbnails)
    : core_(std::make_shared<Core>(std::move(list_path), std::move(parse), limit, icons, std::move(home),
                                   std::move(thumbnails))) {}

RecentFiles::~RecentFiles() {
    const std::lock_guard lock(core_->lock);
    core_->closed = true;
    core_->work.notify_all();
}

std::vector<browsing::BrowsedEntry> RecentFiles::entries_for(std::string_view typed,
                                                             std::chrono::steady_clock::time_point deadline) {
    std::optional<std::vector<TypedWord>> words = typed_words(typed);
    if (!words) return {};
    const auto request = std::make_shared<Request>();
    request->words = std::move(*words);
    std::unique_lock lock(core_->lock);
    if (!core_->thread_started) {
        try {
            std::thread(serve_requests, core_).detach();
        } catch (const std::system_error&) {
            return {};  // no thread to be had now: the next query tries again
        }
        core_->thread_started = true;
    }
    core_->pending.push_back(request);
    core_->work.notify_one();
    if (!core_->answered.wait_until(lock, deadline, [&] { return request->answered; })) {
        std::erase(core_->pending, request);
        return {};
    }
    return std::move(request->entries);
}

std::size_t RecentFiles::readings() const { return core_->readings.load(std::memory_order_relaxed); }

std::unique_ptr<RecentFiles> make_recent_files(std::size_t limit, bool with_thumbnails) {
    const GlibBookmarks& glib = system_glib_bookmarks();
    if (const std::optional<std::string>& problem = glib.problem()) {
        static std::once_flag logged;
        std::call_once(logged, [&] { emit_event(LogLevel::Error, "Recent files are not shown: ", *problem); });
        return nullptr;
    }
    return std::make_unique<RecentFiles>(
        glib.list_path(), [&glib](std::string_view bytes) { return glib.local_files(bytes); }, limit,
        browsing::system_type_icons(), home_directory(), with_thumbnails ? thumbnails::make_thumbnail_icons() : nullptr);
}

}  // namespace trovex::recent

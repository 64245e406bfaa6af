#include "finding/current_index.hpp"

#include <thread>
#include <variant>

#include "browsing/listing_threads.hpp"

#include "common/log_quoting.hpp"
#include "logging/logging.hpp"

namespace trovex::finding {

std::shared_ptr<const LoadedIndex> CurrentIndex::get() {
    const std::optional<name_index::FileIdentity> identity = name_index::file_identity(path_);
    const std::lock_guard guard(lock_);
    // A file gone for a moment is no reason to give up the mapping.
    if (!identity || (loaded_ && loaded_->mapped.identity() == *identity)) return loaded_;
    if (refused_ == identity) return nullptr;
    return load(*identity);
}

std::shared_ptr<const LoadedIndex> CurrentIndex::load(const name_index::FileIdentity& identity) {
    using Kind = name_index::IndexOpenFailure::Kind;
    auto opened = name_index::MappedIndex::open(path_);
    if (const auto* failure = std::get_if<name_index::IndexOpenFailure>(&opened)) {
        if (failure->kind == Kind::Missing) return loaded_;
        refuse_file(identity, failure->reason);
        return nullptr;
    }
    auto& mapped = std::get<name_index::MappedIndex>(opened);
    std::optional<IndexOutline> outline = outline_of(mapped.view());
    if (!outline) {
        refuse_file(identity, "its directories are damaged");
        return nullptr;
    }
    // The file may have been replaced again since the stat: what was mapped is what counts.
    loaded_ = std::make_shared<const LoadedIndex>(LoadedIndex{std::move(mapped), std::move(*outline)});
    return loaded_;
}

void CurrentIndex::refuse_file(const name_index::FileIdentity& identity, std::string_view reason) {
    refused_ = identity;
    loaded_.reset();
    emit_event(LogLevel::Error, "The index of names cannot be used: ", QuotedText{path_}, ": ", reason,
               "; finding shows nothing until trovex index makes it anew");
}

void CurrentIndex::refuse(const LoadedIndex& index, std::string_view reason) {
    const std::lock_guard guard(lock_);
    if (loaded_.get() != &index) return;
    refuse_file(index.mapped.identity(), reason);
}

void map_in_background(std::shared_ptr<CurrentIndex> index) {
    const std::string path = index->path();
    if (!browsing::admit_listing_thread(path)) return;
    try {
        std::thread([index = std::move(index), path] {
            try {
                if (const std::shared_ptr<const LoadedIndex> loaded = index->get()) {
                    const name_index::IndexView& view = loaded->mapped.view();
                    loaded->mapped.map_ahead(view.names_offset(), view.names_offset() + view.names().size());
                }
            } catch (const std::exception&) {
                // Out of memory, for one: the first query maps the index.
            }
            browsing::release_listing_thread(path);
        }).detach();
    } catch (const std::exception&) {  // out of memory or of threads
        browsing::release_listing_thread(path);
    }
}

}  // namespace trovex::finding

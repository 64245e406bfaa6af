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
    loaded_ = std::make_shared<const LoadedIndex>(std::move(mapped), std::move(*outline));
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

void LoadedIndex::prepare() const {
    const name_index::IndexView& view = mapped.view();
    giving.make([&] { return std::optional(names_giving_ascii(view.names())); });
    order.make([&] { return NameOrder::of(view); });
}

namespace {

// Starts `work` on a thread counted among the listing threads as on `path`.
template <class Work>
void start_for(const std::string& path, Work work) {
    if (!browsing::admit_listing_thread(path)) return;
    try {
        std::thread([work = std::move(work), path] {
            try {
                work();
            } catch (const std::exception&) {
                // Out of memory, for one: queries go on without what it would make.
            }
            browsing::release_listing_thread(path);
        }).detach();
    } catch (const std::exception&) {  // out of memory or of threads
        browsing::release_listing_thread(path);
    }
}

}  // namespace

void map_in_background(std::shared_ptr<CurrentIndex> index) {
    const std::string path = index->path();
    start_for(path, [index = std::move(index)] {
        if (const std::shared_ptr<const LoadedIndex> loaded = index->get()) {
            const name_index::IndexView& view = loaded->mapped.view();
            loaded->mapped.map_ahead(view.names_offset(), view.names_offset() + view.names().size());
            loaded->prepare();
        }
    });
}

void prepare_in_background(std::shared_ptr<const LoadedIndex> loaded, const std::string& path) {
    if (loaded->order.taken()) return;
    start_for(path, [loaded = std::move(loaded)] { loaded->prepare(); });
}

}  // namespace trovex::finding

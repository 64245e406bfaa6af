#include "finding/index_search.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <tuple>

#include "finding/ascii_text.hpp"
#include "finding/entry_ranking.hpp"
#include "finding/name_order.hpp"
#include "finding/name_scan.hpp"
#include "finding/word_occurrence.hpp"

namespace trovex::finding {
namespace {

using Clock = std::chrono::steady_clock;
using name_index::EntryKind;
using name_index::IndexView;

// How many names or directories pass between two looks at the clock.
constexpr unsigned CLOCK_EVERY = 1024;

// The bytes of the name let through, as the NULs around it bound it: a name
// longer than a name can be is damaged, and its last bytes stand for it.
std::string_view name_around(std::string_view names, const NameScan::Candidate& candidate) {
    std::size_t start = candidate.inside;
    while (start > 0 && names[start - 1] != '\0' && candidate.end - start < name_index::MAX_NAME_BYTES) --start;
    return names.substr(start, candidate.end - start);
}

// An entry whose name holds a part.
struct Hit {
    std::uint32_t entry;
    Occurrence occurrence;
    std::uint8_t length;
};

// The parts' hits, each list in the order of the entries.
struct PartHits {
    std::vector<std::vector<Hit>> hits;
    // For a part whose hits are directories only: every entry whose name may
    // hold it, in order, files not looked at closely.
    std::vector<std::vector<std::uint32_t>> candidates;
    std::uint32_t complete_below;  // the entries before this one were all looked at
    bool damaged = false;
};

RankKey key_of(const IndexView& view, const IndexOutline& outline, std::uint32_t entry, MatchClass match_class,
               bool inexact, std::uint8_t length) {
    return {match_class, inexact, view.kind(entry) != EntryKind::Directory, outline.entry_depth[entry], length, entry};
}

// The class of an entry whose name holds every word, by the flags of `pick`.
template <class Pick>
std::optional<MatchClass> class_in_name(const Occurrence* occurrences, std::size_t words, Pick pick) {
    bool each_at_word_start = true;
    for (std::size_t word = 0; word < words; ++word) {
        const std::uint8_t flags = pick(occurrences[word]);
        if (!(flags & IN_NAME)) return std::nullopt;
        each_at_word_start = each_at_word_start && (flags & AT_WORD_START);
    }
    if (pick(occurrences[0]) & AT_NAME_START) return MatchClass::NameStart;
    return each_at_word_start ? MatchClass::WordStarts : MatchClass::InName;
}

// For a text whose words span no directories, the names that hold every word
// are ranked while the names that hold one of them, `part`, are looked
// through, and a name that could not be kept is not looked at closely.
struct RankingAsFound {
    const IndexOutline& outline;
    BestEntries& best;
    const std::vector<NamePart>& parts;
    std::size_t part;

    bool one_word() const { return parts.size() == 1; }
};

// The search of every name for one part, a name let through at a time.
class PartSearch {
public:
    // Hits of directories only, and every name let through as `candidates`,
    // when these are given.
    PartSearch(const IndexView& view, const IndexOutline& outline, const std::vector<std::uint32_t>* giving,
               const browsing::FragmentForms& part, OccurrenceFinder& finder, std::vector<Hit>& hits,
               const RankingAsFound* ranking, std::vector<std::uint32_t>* candidates)
        : view_(view), outline_(outline), giving_(giving), part_(part), candidates_(candidates),
          form_(part.exact_only ? part.exact : part.caseless), ascii_(is_ascii(form_)),
          every_outside_ascii_(ascii_ && giving == nullptr), finder_(finder), hits_(hits), ranking_(ranking) {}

    // Looks through every name; stops at `deadline`, lowering `complete_below`
    // to the first name not looked at. False when the index is damaged.
    bool run(Clock::time_point deadline, std::uint32_t& complete_below) {
        // An ASCII form is looked for in the names' bytes, and in the forms of
        // the few names whose forms hold ASCII beyond their bytes, or of every
        // name outside ASCII until those are known; any other form in the
        // names outside ASCII.
        NameScan scan(view_.names(), ascii_ ? form_ : std::string_view(), !part_.exact_only, every_outside_ascii_);
        const std::vector<std::uint32_t> none;
        const std::vector<std::uint32_t>& giving = ascii_ && giving_ ? *giving_ : none;
        std::size_t next_giving = 0;
        unsigned looked_at = 0;
        for (;;) {
            const std::optional<NameScan::Candidate> candidate = scan.next();
            const std::uint32_t number = candidate ? candidate->number : view_.entry_count();
            for (; next_giving < giving.size() && giving[next_giving] <= number; ++next_giving) {
                if (giving[next_giving] == number) continue;  // the scan let it through
                const std::optional<name_index::IndexEntry> entry = view_.entry(giving[next_giving]);
                if (!entry) return false;
                const auto inside = static_cast<std::size_t>(entry->name.data() - view_.names().data());
                if (!look_at({giving[next_giving], inside, inside + entry->name.size()}, true)) return false;
            }
            if (!candidate) return true;
            if (++looked_at % CLOCK_EVERY == 0 && Clock::now() >= deadline) {
                complete_below = std::min(complete_below, number);
                return true;
            }
            if (!look_at(*candidate, next_giving > 0 && giving[next_giving - 1] == number)) return false;
            // Once only names that begin with the word can be kept, only those are let through.
            if (ranking_ && ranking_->one_word() && !ranking_->best.could_keep(MatchClass::WordStarts))
                scan.only_name_starts();
        }
    }

private:
    // Looks at a name let through, which may hold the part beyond its bytes
    // when `giving`. False when the index is damaged.
    bool look_at(const NameScan::Candidate& candidate, bool giving) {
        if (candidates_) {
            const std::optional<EntryKind> kind = view_.kind(candidate.number);
            if (!kind) return false;
            candidates_->push_back(candidate.number);
            if (*kind != EntryKind::Directory) return true;
        }
        const std::string_view names = view_.names();
        const std::string_view name = name_around(names, candidate);
        // Outside ASCII the forms tell; otherwise the bytes, where the scan stopped first.
        const bool maybe_at_start = !ascii_ || giving || candidate.inside == 0 || names[candidate.inside - 1] == '\0' ||
                                    (every_outside_ascii_ && !is_ascii(name));
        // Where a word of several lies in a name does not tell the name's class alone.
        const bool one_word = ranking_ && ranking_->one_word();
        if (one_word && !maybe_at_start && !ranking_->best.could_keep(MatchClass::WordStarts)) return true;
        const MatchClass hopeful = (maybe_at_start || !one_word) ? MatchClass::NameStart : MatchClass::WordStarts;
        // Once the best are many, most names let through are told by their
        // ranks, in exact case at best, before their records are read; before
        // that by their bytes.
        const bool by_rank = ranking_ && ranking_->best.full();
        if (by_rank) {
            if (candidate.number >= view_.entry_count()) return false;
            const auto length = static_cast<std::uint8_t>(name.size());
            if (!ranking_->best.would_keep(key_of(view_, outline_, candidate.number, hopeful, false, length)))
                return true;
        } else if (!OccurrenceFinder::may_occur(name, part_)) {
            return true;
        }
        const std::optional<name_index::IndexEntry> entry = view_.entry(candidate.number);
        // The names' NULs must count the entries as their records do.
        const auto start = entry ? static_cast<std::size_t>(entry->name.data() - names.data()) : 0;
        if (!entry || candidate.inside < start || candidate.inside >= start + entry->name.size()) return false;
        const auto length = static_cast<std::uint8_t>(entry->name.size());
        const Occurrence occurrence = finder_.find(entry->name, part_);
        if (!(occurrence.matching & IN_NAME)) return true;
        hits_.push_back({candidate.number, occurrence, length});
        if (ranking_) rank(candidate.number, entry->name, occurrence, length);
        return true;
    }

    // Ranks an entry whose name holds the part, when it holds every word.
    void rank(std::uint32_t number, std::string_view name, const Occurrence& occurrence, std::uint8_t length) {
        Occurrence occurrences[MAX_WORDS];
        for (std::size_t part = 0; part < ranking_->parts.size(); ++part) {
            occurrences[part] = part == ranking_->part ? occurrence : finder_.find(name, ranking_->parts[part].word.forms);
            if (!(occurrences[part].matching & IN_NAME)) return;
        }
        const std::size_t words = ranking_->parts.size();
        const auto match_class = class_in_name(occurrences, words, [](const Occurrence& o) { return o.matching; });
        const auto exact_class = class_in_name(occurrences, words, [](const Occurrence& o) { return o.exact; });
        ranking_->best.consider(key_of(view_, outline_, number, *match_class, exact_class != match_class, length));
    }

    const IndexView& view_;
    const IndexOutline& outline_;
    const std::vector<std::uint32_t>* giving_;
    const browsing::FragmentForms& part_;
    std::vector<std::uint32_t>* const candidates_;
    const std::string_view form_;
    const bool ascii_;
    const bool every_outside_ascii_;  // the names whose forms hold ASCII beyond their bytes are not known yet
    OccurrenceFinder& finder_;
    std::vector<Hit>& hits_;
    const RankingAsFound* ranking_;
};

// Looks for the parts at `which` in every name, into `found`; when
// `directories_only`, every name let through is a candidate and only
// directories' names are looked at closely.
void search_parts(const IndexView& view, const IndexOutline& outline, const std::vector<std::uint32_t>* giving,
                  const std::vector<NamePart>& parts, std::span<const std::size_t> which, Clock::time_point deadline,
                  const RankingAsFound* ranking, bool directories_only, PartHits& found) {
    OccurrenceFinder finder;
    for (const std::size_t index : which) {
        if (Clock::now() >= deadline) {
            found.complete_below = 0;
            return;
        }
        PartSearch search(view, outline, giving, parts[index].word.forms, finder, found.hits[index], ranking,
                          directories_only ? &found.candidates[index] : nullptr);
        if (!search.run(deadline, found.complete_below)) {
            found.damaged = true;
            return;
        }
    }
}

// The part whose names are likely fewest: one outside ASCII, whose pass looks
// at the names outside ASCII alone, then the longest, then the one of rarer bytes.
std::size_t rarest_part(const std::vector<NamePart>& parts) {
    const auto rareness = [](const NamePart& part) {
        const std::string_view form = part.word.forms.exact_only ? part.word.forms.exact : part.word.forms.caseless;
        return std::tuple(!is_ascii(form), form.size(), needle_rarity(form));
    };
    std::size_t rarest = 0;
    for (std::size_t index = 1; index < parts.size(); ++index)
        if (rareness(parts[index]) > rareness(parts[rarest])) rarest = index;
    return rarest;
}

// The parts whose names hold an entry, asked for in the order of the entries.
class NameMasks {
public:
    explicit NameMasks(const PartHits& found) : found_(found), next_(found.hits.size(), 0) {}

    struct Masks {
        std::uint32_t matching = 0;
        std::uint32_t exact = 0;
    };

    Masks of(std::uint32_t entry) {
        Masks masks;
        for (std::size_t part = 0; part < next_.size(); ++part) {
            const std::vector<Hit>& hits = found_.hits[part];
            std::size_t& next = next_[part];
            while (next < hits.size() && hits[next].entry < entry) ++next;
            if (next == hits.size() || hits[next].entry != entry) continue;
            masks.matching |= 1u << part;
            if (hits[next].occurrence.exact & IN_NAME) masks.exact |= 1u << part;
        }
        return masks;
    }

private:
    const PartHits& found_;
    std::vector<std::size_t> next_;
};

std::uint32_t all_of(std::size_t parts) { return parts == 32 ? ~0u : (1u << parts) - 1; }

// The words that hold "/", checked on a path below its root.
class PathCheck {
public:
    explicit PathCheck(const std::vector<SearchWord>& words) {
        for (const SearchWord& word : words)
            if (word.text.find('/') != std::string::npos) spanning_.push_back(&word.forms);
    }

    bool needed() const { return !spanning_.empty(); }

    // Whether `entry`'s path holds every such word, and whether in exact case.
    struct Outcome {
        bool holds;
        bool exact;
    };
    Outcome check(const IndexView& view, std::uint32_t entry) {
        path_.clear();
        if (!view.append_path(entry, path_, true)) return {false, false};
        const std::string exact_form(writer_.form(path_, false));
        const std::string_view caseless_form = writer_.form(path_, true);
        Outcome outcome{true, true};
        for (const browsing::FragmentForms* word : spanning_) {
            const bool exact = form_holds(exact_form, word->exact);
            if (!exact && (word->exact_only || !form_holds(caseless_form, word->caseless))) return {false, false};
            outcome.exact = outcome.exact && exact;
        }
        return outcome;
    }

private:
    std::vector<const browsing::FragmentForms*> spanning_;
    browsing::FormWriter writer_;
    std::string path_;
};

struct DirectoryMasks {
    std::vector<std::uint32_t> matching;
    std::vector<std::uint32_t> exact;
};

// The parts that the names of each directory's path below its root hold.
std::optional<DirectoryMasks> directory_masks(const IndexView& view, const IndexOutline& outline,
                                              const PartHits& found) {
    const std::uint32_t directories = view.directory_count();
    DirectoryMasks masks{std::vector<std::uint32_t>(directories, 0), std::vector<std::uint32_t>(directories, 0)};
    NameMasks masks_of(found);
    for (std::uint32_t index = view.root_count(); index < directories; ++index) {
        const std::optional<name_index::IndexDirectory> directory = view.directory(index);
        if (!directory) return std::nullopt;
        const NameMasks::Masks named = masks_of.of(directory->naming_entry);
        const std::uint32_t parent = outline.directory_parent[index];
        masks.matching[index] = masks.matching[parent] | named.matching;
        masks.exact[index] = masks.exact[parent] | named.exact;
    }
    return masks;
}

// Ranks the entries that some words match only in their directories' names.
// An entry below directories whose names lack a part must hold it in its own
// name: only the entries listed for one such part are looked at.
bool rank_in_paths(const IndexView& view, const IndexOutline& outline, const std::vector<SearchWord>& words,
                   const std::vector<NamePart>& parts, std::size_t rarest, const PartHits& found,
                   Clock::time_point deadline, BestEntries& best) {
    const std::optional<DirectoryMasks> directories = directory_masks(view, outline, found);
    if (!directories) return false;
    const std::uint32_t all = all_of(parts.size());
    PathCheck path_check(words);
    OccurrenceFinder finder;
    // False when the index turned out damaged.
    const auto look_at = [&](std::uint32_t entry, std::uint32_t above, std::uint32_t above_exact) {
        if (!best.would_keep(key_of(view, outline, entry, MatchClass::InPath, false, 0))) return true;
        const std::optional<name_index::IndexEntry> named = view.entry(entry);
        if (!named) return false;
        // The parts its own name holds, looked for in it alone.
        std::uint32_t own = 0, own_exact = 0;
        for (std::size_t part = 0; part < parts.size(); ++part) {
            const Occurrence occurrence = finder.find(named->name, parts[part].word.forms);
            if (occurrence.matching & IN_NAME) own |= 1u << part;
            if (occurrence.exact & IN_NAME) own_exact |= 1u << part;
        }
        // An entry whose own name holds every word was ranked by its name.
        if ((above | own) != all || (!path_check.needed() && own == all)) return true;
        bool inexact = (above_exact | own_exact) != all;
        if (path_check.needed()) {
            const PathCheck::Outcome checked = path_check.check(view, entry);
            if (!checked.holds) return true;
            inexact = inexact || !checked.exact;
        }
        best.consider(key_of(view, outline, entry, MatchClass::InPath, inexact,
                             static_cast<std::uint8_t>(named->name.size())));
        return true;
    };
    // The entries that may hold `part` in their own names: its hits, or its
    // candidates; each list goes on from where the last directory left it, as
    // directories come in the order of their entries.
    std::vector<std::size_t> next(parts.size(), 0);
    const auto listed = [&](std::size_t part) {
        return part == rarest ? found.hits[part].size() : found.candidates[part].size();
    };
    const auto entry_at = [&](std::size_t part, std::size_t at) {
        return part == rarest ? found.hits[part][at].entry : found.candidates[part][at];
    };
    for (std::uint32_t index = 0; index < view.directory_count(); ++index) {
        if (index % CLOCK_EVERY == 0 && Clock::now() >= deadline) break;
        const std::uint32_t above = directories->matching[index];
        if (above == 0) continue;
        const std::uint32_t above_exact = directories->exact[index];
        const name_index::IndexRange entries = outline.directory_entries[index];
        const std::uint32_t end = entries.first + entries.count;
        const std::uint32_t missing = all & ~above;
        if (missing == 0) {
            for (std::uint32_t entry = entries.first; entry < end; ++entry)
                if (!look_at(entry, above, above_exact)) return false;
            continue;
        }
        // Its own name must hold each part missing above: the fewest listed for one do.
        std::size_t fewest = parts.size();
        for (std::size_t part = 0; part < parts.size(); ++part)
            if ((missing & (1u << part)) && (fewest == parts.size() || listed(part) < listed(fewest))) fewest = part;
        std::size_t& at = next[fewest];
        while (at < listed(fewest) && entry_at(fewest, at) < entries.first) ++at;
        for (std::size_t hit = at; hit < listed(fewest) && entry_at(fewest, hit) < end; ++hit)
            if (!look_at(entry_at(fewest, hit), above, above_exact)) return false;
    }
    return true;
}

}  // namespace

// More names than this that begin with a word are looked through faster by
// the pass over every name, whose bytes come in order.
constexpr std::size_t NAME_STARTS_AT_MOST = 16384;

// For a text of one word, ranks the names that begin with it, found in the
// order of names; true when they are at least `limit`, which no other name can
// then rank among, or when the deadline came; nothing when the index turned
// out damaged.
std::optional<bool> rank_name_starts(const IndexView& view, const IndexOutline& outline, const NameOrder& order,
                                     const browsing::FragmentForms& word, Clock::time_point deadline,
                                     BestEntries& best, std::size_t limit) {
    const std::span<const std::uint32_t> beginning = order.beginning_with(view, word.caseless);
    if (beginning.size() > NAME_STARTS_AT_MOST) return false;
    OccurrenceFinder finder;
    std::size_t at_start = 0;
    unsigned looked_at = 0;
    for (const std::uint32_t entry : beginning) {
        if (++looked_at % CLOCK_EVERY == 0 && Clock::now() >= deadline) return true;
        const std::optional<name_index::IndexEntry> named = view.entry(entry);
        if (!named) return std::nullopt;
        const auto length = static_cast<std::uint8_t>(named->name.size());
        // Once enough are found, the rest are told by their ranks, in exact
        // case at best, before their forms are made.
        if (at_start >= limit && !best.would_keep(key_of(view, outline, entry, MatchClass::NameStart, false, length)))
            continue;
        const Occurrence occurrence = finder.find(named->name, word);
        if (!(occurrence.matching & AT_NAME_START)) continue;  // inside a combining sequence, or not in exact case
        ++at_start;
        best.consider(key_of(view, outline, entry, MatchClass::NameStart, !(occurrence.exact & AT_NAME_START), length));
    }
    return at_start >= limit;
}

SearchOutcome search_index(const IndexView& view, const IndexOutline& outline, const SearchAids& aids,
                           const std::vector<SearchWord>& words, std::size_t limit, Clock::time_point deadline) {
    SearchOutcome outcome;
    const std::vector<NamePart> parts = name_parts(words);
    if (parts.empty() || limit == 0) return outcome;
    BestEntries best(view, limit);
    const bool spanning = parts.size() != words.size() ||
                          std::any_of(words.begin(), words.end(),
                                      [](const SearchWord& word) { return word.text.find('/') != std::string::npos; });
    const std::size_t rarest = rarest_part(parts);
    const RankingAsFound as_found{outline, best, parts, rarest};
    const RankingAsFound* ranking = spanning ? nullptr : &as_found;
    if (ranking && parts.size() == 1 && aids.order) {
        BestEntries starts(view, limit);
        const std::optional<bool> enough =
            rank_name_starts(view, outline, *aids.order, parts[0].word.forms, deadline, starts, limit);
        if (!enough) return {{}, true};
        if (*enough) return {starts.take_in_order(), false};
    }
    // The names that hold every word are among those that hold the rarest part;
    // the others are looked for in every name only when those are too few.
    PartHits found{std::vector<std::vector<Hit>>(parts.size()), std::vector<std::vector<std::uint32_t>>(parts.size()),
                   view.entry_count()};
    search_parts(view, outline, aids.giving, parts, std::span(&rarest, 1), deadline, ranking, false, found);
    if (found.damaged) return {{}, true};
    // Once the best are full, names that hold every word are ranked no further.
    const std::size_t in_names = ranking ? best.size() : 0;
    // Entries of the last class are looked for only when the others are too few;
    // a part that no name holds leaves nothing for the directories' names to complete.
    const auto complete = [&] { return found.complete_below == view.entry_count() && Clock::now() < deadline; };
    if (in_names >= limit || found.hits[rarest].empty() || !complete()) return {best.take_in_order(), false};
    // Of the other parts only the directories whose names hold them count:
    // the entries below those are looked at one by one.
    std::vector<std::size_t> others;
    for (std::size_t index = 0; index < parts.size(); ++index)
        if (index != rarest) others.push_back(index);
    search_parts(view, outline, aids.giving, parts, others, deadline, nullptr, true, found);
    if (found.damaged) return {{}, true};
    if (complete() && !rank_in_paths(view, outline, words, parts, rarest, found, deadline, best)) return {{}, true};
    outcome.entries = best.take_in_order();
    return outcome;
}

}  // namespace trovex::finding

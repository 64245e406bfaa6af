#include "browsing/entry_search.hpp"

#include <algorithm>
#include <numeric>

#include "browsing/key_sorting.hpp"
#include "browsing/listing.hpp"

namespace trovex::browsing {
namespace {

// The entry indices of `listing`, directories first, then by the names' forms
// and the names.
std::vector<std::uint32_t> sorted_by(const Listing& listing, std::span<const std::string_view> names, bool caseless) {
    std::string text;
    std::size_t name_bytes = 0;
    for (const std::string_view name : names) name_bytes += name.size();
    text.reserve(name_bytes + name_bytes / 4);  // forms that are not ASCII are a little longer
    std::vector<std::size_t> ends(listing.size());
    FormWriter writer;
    for (std::size_t index = 0; index < listing.size(); ++index) {
        text.append(writer.form(names[index], caseless));
        ends[index] = text.size();
    }
    std::vector<std::string_view> forms(listing.size());
    for (std::size_t index = 0, start = 0; index < listing.size(); start = ends[index++])
        forms[index] = std::string_view(text).substr(start, ends[index] - start);

    std::vector<std::uint32_t> order(listing.size());
    std::iota(order.begin(), order.end(), 0);
    const auto files = std::stable_partition(order.begin(), order.end(),
                                             [&](std::uint32_t index) { return listing.is_directory(index); });
    const std::span<std::uint32_t> all(order);
    const auto directories = static_cast<std::size_t>(files - order.begin());
    sort_by_keys(all.first(directories), forms, names);
    sort_by_keys(all.subspan(directories), forms, names);
    return order;
}

// The positions within `group` whose forms (`form_at`) begin with `prefix`,
// by begins_with: together in an order sorted by form, but for the hidden
// names (those whose forms begin with "."), which an empty prefix leaves out.
template <class FormAt>
std::vector<PositionRange> ranges_beginning_with(std::string_view prefix, PositionRange group, FormAt form_at) {
    const auto first_not_below = [&](std::string_view bound) {
        std::uint32_t low = group.first;
        std::uint32_t high = group.end;
        while (low < high) {
            const std::uint32_t middle = low + (high - low) / 2;
            if (form_at(middle) < bound) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    };
    if (prefix.empty()) {
        const std::uint32_t hidden_first = first_not_below(".");
        const std::uint32_t hidden_end = first_not_below("/");  // "/" follows "." and is in no name
        return {{group.first, hidden_first}, {hidden_end, group.end}};
    }
    std::string past(prefix);
    past.push_back(CONTINUING);
    return {{first_not_below(prefix), first_not_below(past)}};
}

}  // namespace

FragmentForms fragment_forms(std::string_view fragment) {
    FormWriter writer;
    FragmentForms forms;
    forms.caseless = writer.form(fragment, true);
    forms.exact = writer.form(fragment, false);
    forms.exact_only = has_upper_case(fragment);
    return forms;
}

EntrySearch::EntrySearch(const Listing& listing) {
    std::vector<std::string_view> names(listing.size());
    for (std::size_t index = 0; index < listing.size(); ++index) names[index] = listing.name(index);
    by_caseless_ = sorted_by(listing, names, true);
    directories_ = static_cast<std::uint32_t>(std::count_if(
        by_caseless_.begin(), by_caseless_.end(), [&](std::uint32_t index) { return listing.is_directory(index); }));
    std::vector<std::uint32_t> position_of(by_caseless_.size());
    for (std::size_t position = 0; position < by_caseless_.size(); ++position)
        position_of[by_caseless_[position]] = static_cast<std::uint32_t>(position);
    std::vector<std::uint32_t> exact_positions = sorted_by(listing, names, false);
    for (std::uint32_t& index : exact_positions) index = position_of[index];
    exact_ = RangeMinimums(std::move(exact_positions));
}

std::vector<std::uint32_t> EntrySearch::select(const Listing& listing, const FragmentForms& fragment,
                                               std::size_t limit) const {
    FormWriter writer;
    const auto entries = static_cast<std::uint32_t>(by_caseless_.size());
    const PositionRange groups[] = {{0, directories_}, {directories_, entries}};
    const auto exact_form_at = [&](std::uint32_t position) {
        return writer.form(listing.name(by_caseless_[exact_[position]]), false);
    };
    const auto caseless_form_at = [&](std::uint32_t position) {
        return writer.form(listing.name(by_caseless_[position]), true);
    };

    // Positions in by_caseless_, best first: the exact matches, directories
    // then files, each the smallest positions among them.
    std::vector<std::uint32_t> chosen;
    for (const PositionRange group : groups)
        exact_.append_smallest(ranges_beginning_with(fragment.exact, group, exact_form_at), limit - chosen.size(),
                               chosen);
    // Then the others, in order. Reaching them means that every exact match is
    // chosen already, fewer than the limit: passing over them costs little.
    if (!fragment.exact_only && chosen.size() < limit) {
        std::vector<std::uint32_t> exact(chosen);
        std::sort(exact.begin(), exact.end());
        for (const PositionRange group : groups)
            for (const PositionRange range : ranges_beginning_with(fragment.caseless, group, caseless_form_at))
                for (std::uint32_t position = range.first; position < range.end && chosen.size() < limit; ++position)
                    if (!std::binary_search(exact.begin(), exact.end(), position)) chosen.push_back(position);
    }
    for (std::uint32_t& position : chosen) position = by_caseless_[position];
    return chosen;
}

std::size_t EntrySearch::bytes_for(std::size_t entries) {
    return sizeof(EntrySearch) + entries * sizeof(std::uint32_t) + RangeMinimums::bytes_for(entries);
}

}  // namespace trovex::browsing

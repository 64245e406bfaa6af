/*
 * Tests plugin values field by field and turns each broken rule into a line in a Problems list.
 * check_match and check_info go through check_string, which goes through check_vector, so pointer
 * and length are tested before any byte of the text is read. A chain of checks stops at its first
 * fault and returns false. The list has its own lock, since several threads may add to it at once.
 */
#include "value_checks.hpp"

#include <cstdint>

#include "common/common.hpp"
#include "common/terminal_quoting.hpp"

namespace launcher_sim {
namespace {

bool fault(const char* what, const char* fault, Problems& problems) {
    problems.add(std::string(what) + " " + fault);
    return false;
}

}  // namespace

void Problems::add(std::string problem) {
    std::lock_guard hold(lock_);
    found_.push_back(std::move(problem));
}

std::vector<std::string> Problems::taken() {
    std::lock_guard hold(lock_);
    // The move leaves found_ empty, so a second call returns just what was added after the first.
    return std::move(found_);
}

std::string_view text_of(const RString& text) {
    return {static_cast<const char*>(text.buffer), static_cast<std::size_t>(text.length)};
}

bool check_vector(const RVec& vector, std::size_t alignment, const char* what, Problems& problems) {
    if (vector.buffer == nullptr) return fault(what, "has a null buffer", problems);
    if (reinterpret_cast<std::uintptr_t>(vector.buffer) % alignment != 0) return fault(what, "is misaligned", problems);
    // Zero capacity is left to the next test, which has its own message: length 3 with capacity 2
    // is too long, length 3 with capacity 0 has no memory.
    if (vector.length > vector.capacity && vector.capacity != 0)
        return fault(what, "is longer than its capacity", problems);
    if (vector.capacity == 0 && vector.length != 0) return fault(what, "has elements without memory", problems);
    if (vector.vtable == nullptr || vector.vtable->destructor == nullptr)
        return fault(what, "has no operations table", problems);
    return true;
}

bool check_string(const RString& text, const char* what, Problems& problems) {
    if (!check_vector(text, 1, what, problems)) return false;
    if (!trovex::utf8::is_valid(text_of(text))) return fault(what, "is not UTF-8", problems);
    return true;
}

bool check_match(const Match& match, Problems& problems) {
    const auto optional_ok = [](std::uint8_t tag) { return tag == 0 || tag == 1; };
    if (!optional_ok(match.description.tag) || !optional_ok(match.icon.tag) || !optional_ok(match.id.tag))
        return fault("a result", "has an optional tag that is neither 0 nor 1", problems);
    if (match.use_pango > 1) return fault("a result", "has a use_pango byte that is not a boolean", problems);
    // Tag 1 skips the value, whose bytes then mean nothing; tag 0 has its string checked. Of the
    // id, just the tag is tested.
    return check_string(match.title, "a result's title", problems) &&
           (match.description.tag == 1 || check_string(match.description.value, "a result's description", problems)) &&
           (match.icon.tag == 1 || check_string(match.icon.value, "a result's icon", problems));
}

bool check_info(const PluginInfo& info, Problems& problems) {
    return check_string(info.name, "the plugin's name", problems) &&
           check_string(info.icon, "the plugin's icon", problems);
}

}  // namespace launcher_sim

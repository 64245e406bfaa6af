// Checks of every value the plugin hands back, before the launcher touches it,
// and the list of problems found, which the query workers add to as well.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "abi.hpp"

namespace launcher_sim {

// [any thread] What the plugin did wrong, in the order it was found.
class Problems {
public:
    void add(std::string problem);
    std::vector<std::string> taken();

private:
    std::mutex lock_;
    std::vector<std::string> found_;
};

// The bytes of a string, as the launcher reads them without any call.
std::string_view text_of(const RString& text);

// [any thread] Whether a plugin-made value may be read and released; each
// fault found is added to `problems` with `what` naming the value.
bool check_vector(const RVec& vector, std::size_t alignment, const char* what, Problems& problems);
bool check_string(const RString& text, const char* what, Problems& problems);
bool check_match(const Match& match, Problems& problems);
bool check_info(const PluginInfo& info, Problems& problems);

}  // namespace launcher_sim

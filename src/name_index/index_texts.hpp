// How the index's figures read in the lines the programs print.
#pragma once

#include <cstdint>
#include <string>

namespace trovex::name_index {

// 1234567 as "1,234,567".
std::string with_thousands(std::uint64_t number);

// A file size in decimal units: "512 bytes", "27.6 MB".
std::string size_text(std::uint64_t bytes);

// How long ago, from a number of seconds: "just now", "3 minutes ago", "2 days ago".
std::string age_text(std::int64_t seconds);

}  // namespace trovex::name_index

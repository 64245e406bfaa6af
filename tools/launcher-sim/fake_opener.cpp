/*
 * Puts a small shell script ahead of other programs on this process's PATH and reads back what it
 * recorded. Each run overwrites the file `command` with its arguments and then appends an empty
 * line to `runs`, both in the script's own directory. Since the count grows last, a caller that
 * sees a new run finds its command already written.
 */
#include "fake_opener.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace launcher_sim {

std::optional<FakeOpener> FakeOpener::install() {
    char pattern[] = "/tmp/launcher-sim-opener-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return std::nullopt;
    const std::string directory = pattern;
    const std::string script = directory + "/trovex";
    {
        // The block ends the stream's life, so the script is flushed and closed before anything
        // can execute it.
        std::ofstream out(script);
        // NUL-separated, so that any argument survives the round trip.
        out << "#!/bin/sh\nprintf '%s\\000' \"$@\" > '" << directory << "/command'\necho >> '" << directory
            << "/runs'\n";
        if (!out) return std::nullopt;
    }
    if (chmod(script.c_str(), 0755) != 0) return std::nullopt;
    const char* path = std::getenv("PATH");
    // With PATH unset there is nothing to append, and the new directory becomes the whole search
    // path.
    const std::string search_path = directory + (path ? ":" + std::string(path) : "");
    setenv("PATH", search_path.c_str(), 1);
    return FakeOpener(directory);
}

// Counts the lines of `runs`; before the first run the file does not exist, the first read fails
// and the result is 0.
std::size_t FakeOpener::runs() const {
    std::ifstream in(directory_ + "/runs", std::ios::binary);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

std::optional<std::vector<std::string>> FakeOpener::recorded_command() const {
    std::ifstream in(directory_ + "/command", std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> command{"trovex"};
    // Each argument ends at its NUL: the nine bytes of "open", NUL, "a b", NUL give "open" from 0
    // to 4, then "a b" from 5 to 8, and start = 9 ends the loop.
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\0', start);
        command.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return command;
}

}  // namespace launcher_sim

// A stand-in for the opener utility: a shell script named trovex in a temporary
// directory that is put first on PATH. It records how it was run, then ends as
// the test asks.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::testing_support {

class FakeOpener {
public:
    // `ending` is the script's last shell command, e.g. "exit 1" or "kill -KILL $$".
    explicit FakeOpener(std::string_view ending = "exit 0", bool executable = true);
    ~FakeOpener();
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    const std::filesystem::path& directory() const { return directory_; }

    // The arguments after argument zero of the last run; nothing when it never ran.
    std::optional<std::vector<std::string>> arguments() const;

    // What the script recorded under `name` (stdin, stdout, stderr, sigign, cwd,
    // mark, runs); empty when nothing.
    std::string record(std::string_view name) const;

private:
    std::filesystem::path directory_;
    std::optional<std::string> saved_path_;
};

}  // namespace trovex::testing_support

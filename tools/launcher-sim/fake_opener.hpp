// A stand-in for the opener utility: a `trovex` script first on PATH that
// records the command it was run with.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace launcher_sim {

class FakeOpener {
public:
    // Creates the script in a new temporary directory and puts it first on PATH.
    static std::optional<FakeOpener> install();

    // How many times it ran.
    std::size_t runs() const;

    // The argument vector of the last run ("trovex" first), if it ran.
    std::optional<std::vector<std::string>> recorded_command() const;

    const std::string& directory() const { return directory_; }

private:
    explicit FakeOpener(std::string directory) : directory_(std::move(directory)) {}
    std::string directory_;
};

}  // namespace launcher_sim

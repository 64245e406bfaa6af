/*
 * Builds the script, puts its directory in front of PATH, and reads back the files that a run
 * leaves there. The constructor changes PATH for the whole process and the destructor restores the
 * saved value, so objects that overlap must be destroyed in reverse order of creation.
 */
#include "fake_opener.hpp"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace trovex::testing_support {
namespace {

std::filesystem::path make_temporary_directory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "trovex-opener-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::string script_text(const std::filesystem::path& directory, std::string_view ending) {
    std::ostringstream script;
    // `ending` runs in the same shell and may use $d. The directory stands in single quotes, so
    // its path must not contain one. Each argument is ended by a NUL, which keeps spaces, newlines
    // and empty arguments apart. A run overwrites the records of the one before, except "runs",
    // which gains a line each time.
    script << "#!/bin/sh\n"
           << "d='" << directory.string() << "'\n"
           << "printf '%s\\0' \"$@\" > \"$d/arguments\"\n"
           // Read before any redirection: the shell may redirect its own streams.
           << "in=$(readlink /proc/$$/fd/0); out=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)\n"
           << "echo \"$in\" > \"$d/stdin\"; echo \"$out\" > \"$d/stdout\"; echo \"$err\" > \"$d/stderr\"\n"
           << "grep '^SigIgn:' /proc/$$/status > \"$d/sigign\"\n"
           << "pwd > \"$d/cwd\"\n"
           << "printf '%s' \"${TROVEX_TEST_MARK-unset}\" > \"$d/mark\"\n"
           << "echo run >> \"$d/runs\"\n"
           << "echo 'output nobody reads'\n"
           << "echo 'errors nobody reads' >&2\n"
           << ending << "\n";
    return script.str();
}

std::string read_file(const std::filesystem::path& path) {
    // A file that cannot be opened reads as empty, which is what record() returns for a missing
    // name.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

FakeOpener::FakeOpener(std::string_view ending, bool executable) : directory_(make_temporary_directory()) {
    const std::filesystem::path script = directory_ / "trovex";
    // The temporary stream closes the file at the end of this statement; Linux refuses to execute
    // a file that is still open for writing.
    std::ofstream(script) << script_text(directory_, ending);
    using std::filesystem::perms;
    std::filesystem::permissions(script, executable ? perms::owner_all | perms::group_read | perms::others_read
                                                    : perms::owner_read | perms::owner_write);
    // Stays empty when PATH was unset, so that the destructor unsets it again instead of leaving
    // an empty value.
    if (const char* path = getenv("PATH")) saved_path_ = path;
    // No colon is added without an old PATH: an empty entry would mean the current directory.
    const std::string search_path = directory_.string() + (saved_path_ ? ":" + *saved_path_ : std::string());
    setenv("PATH", search_path.c_str(), 1);
}

FakeOpener::~FakeOpener() {
    if (saved_path_) {
        setenv("PATH", saved_path_->c_str(), 1);
    } else {
        unsetenv("PATH");
    }
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::optional<std::vector<std::string>> FakeOpener::arguments() const {
    const std::filesystem::path path = directory_ / "arguments";
    if (!std::filesystem::exists(path)) return std::nullopt;
    const std::string recorded = read_file(path);
    std::vector<std::string> arguments;
    std::size_t start = 0;
    // "open\0\0" gives "open" and an empty argument.
    for (std::size_t end = recorded.find('\0'); end != std::string::npos; end = recorded.find('\0', start)) {
        arguments.push_back(recorded.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

std::string FakeOpener::record(std::string_view name) const { return read_file(directory_ / name); }

}  // namespace trovex::testing_support

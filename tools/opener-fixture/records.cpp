/*
 * Reads back the files the recording application leaves behind. Each file is a run of key=value
 * fields, each ended by a NUL byte, which parse_record turns into a Record. read_records does this
 * for a whole directory, and wait_for_record repeats that until something turns up or time runs
 * out.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "desktop_fixture.hpp"

namespace trovex::desktop_fixture {
namespace {

namespace fs = std::filesystem;

Record parse_record(const std::string& text) {
    Record record;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        // For the last field without a NUL, `end` is npos and substr stops at the end of the text.
        const std::string field = text.substr(start, end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        // The split is at the first equals sign, so "argument=a=b" keeps "a=b" as its value.
        // Unknown keys are ignored, while a number that cannot be read makes std::stoll or
        // std::stol throw.
        const std::size_t equals = field.find('=');
        const std::string key = field.substr(0, equals);
        const std::string value = field.substr(equals + 1);
        if (key == "started") record.started_nanoseconds = std::stoll(value);
        else if (key == "pid") record.pid = std::stol(value);
        else if (key == "parent") record.parent = std::stol(value);
        else if (key == "session") record.session = std::stol(value);
        else if (key == "sigpipe") record.ignores_sigpipe = value == "ignored";
        else if (key == "argument") record.arguments.push_back(value);
        else if (key == "environment") {
            // The value holds a second pair: "environment=LC_ALL=C.UTF-8" is stored as LC_ALL with
            // C.UTF-8.
            const std::size_t inner = value.find('=');
            record.environment[value.substr(0, inner)] = value.substr(inner + 1);
        }
    }
    return record;
}

}  // namespace

std::vector<Record> read_records(const std::string& record_dir) {
    std::vector<Record> records;
    std::error_code error;
    // With the error code, a directory that does not exist gives an empty list instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(record_dir, error)) {
        // Records still being written are named ".partial-" and a process id, which has no
        // extension, so they are passed over.
        if (entry.path().extension() != ".record") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        records.push_back(parse_record(std::string(std::istreambuf_iterator<char>(in), {})));
    }
    return records;
}

std::optional<Record> wait_for_record(const std::string& record_dir, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        std::vector<Record> records = read_records(record_dir);
        // The directory is read before the clock is checked, so even a zero timeout looks once.
        // With several records this is whichever is listed first, not necessarily the earliest
        // started.
        if (!records.empty()) return records.front();
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace trovex::desktop_fixture

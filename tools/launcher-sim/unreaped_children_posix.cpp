#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "unreaped_children.hpp"

namespace launcher_sim {
namespace {

struct Children {
    std::size_t all = 0;
    std::size_t zombies = 0;
};

// Whether /proc/PID/stat tells of a child of `parent`, and of a zombie.
void count_child(const std::filesystem::path& stat_file, pid_t parent, Children& children) {
    std::ifstream in(stat_file);
    std::string line;
    if (!std::getline(in, line)) return;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos || name_end + 4 > line.size()) return;
    if (std::stol(line.substr(name_end + 4)) != parent) return;
    ++children.all;
    if (line[name_end + 2] == 'Z') ++children.zombies;
}

Children count_children() {
    Children children;
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        count_child(process.path() / "stat", getpid(), children);
    }
    return children;
}

}  // namespace

std::size_t unreaped_children(std::chrono::milliseconds settle) {
    const auto deadline = std::chrono::steady_clock::now() + settle;
    for (;;) {
        // A child still running may yet be collected by the plugin: wait for it to end.
        const Children children = count_children();
        if (children.all == 0 || std::chrono::steady_clock::now() >= deadline) return children.zombies;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace launcher_sim

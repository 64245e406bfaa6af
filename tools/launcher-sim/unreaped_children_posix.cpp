#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "unreaped_children.hpp"

namespace launcher_sim {
namespace {

// Whether /proc/PID/stat tells of a zombie whose parent is `parent`.
bool is_zombie_child(const std::filesystem::path& stat_file, pid_t parent) {
    std::ifstream in(stat_file);
    std::string line;
    if (!std::getline(in, line)) return false;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos || name_end + 4 > line.size()) return false;
    const char state = line[name_end + 2];
    return state == 'Z' && std::stol(line.substr(name_end + 4)) == parent;
}

std::size_t count_zombie_children() {
    std::size_t zombies = 0;
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        zombies += is_zombie_child(process.path() / "stat", getpid()) ? 1 : 0;
    }
    return zombies;
}

}  // namespace

std::size_t unreaped_children(std::chrono::milliseconds settle) {
    const auto deadline = std::chrono::steady_clock::now() + settle;
    for (;;) {
        const std::size_t zombies = count_zombie_children();
        if (zombies == 0 || std::chrono::steady_clock::now() >= deadline) return zombies;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace launcher_sim

// recording-application LABEL [ARGUMENT...]: an application for fixture desktop
// entries. It writes what it was started with (its start time, process ids,
// whether it ignores SIGPIPE, environment and arguments) to a record in
// $TROVEX_RECORD_DIR, so that a test can tell which entry ran, with what, and
// how it was started.
// With TROVEX_RECORD_LINGER set it then stays until a signal ends it (at most a
// minute), as an application that keeps running does.
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

long long monotonic_nanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void add_field(std::string& record, const std::string& field) { record.append(field).push_back('\0'); }

bool write_all(int descriptor, const std::string& data) {
    for (std::size_t written = 0; written < data.size();) {
        const ssize_t n = write(descriptor, data.data() + written, data.size() - written);
        if (n < 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // First of all, so that the start time is as close to the start as can be.
    const long long started = monotonic_nanoseconds();
    const char* directory = std::getenv("TROVEX_RECORD_DIR");
    if (directory == nullptr) {
        std::fputs("recording-application: TROVEX_RECORD_DIR is not set\n", stderr);
        return 2;
    }
    std::string record;
    add_field(record, "started=" + std::to_string(started));
    add_field(record, "pid=" + std::to_string(getpid()));
    add_field(record, "parent=" + std::to_string(getppid()));
    add_field(record, "session=" + std::to_string(getsid(0)));
    struct sigaction broken_pipe {};
    sigaction(SIGPIPE, nullptr, &broken_pipe);
    add_field(record, std::string("sigpipe=") + (broken_pipe.sa_handler == SIG_IGN ? "ignored" : "default"));
    for (char** variable = environ; *variable != nullptr; ++variable) add_field(record, std::string("environment=") + *variable);
    for (int k = 1; k < argc; ++k) add_field(record, std::string("argument=") + argv[k]);

    // Written aside and renamed, so that a record that can be seen is complete.
    const std::string partial = std::string(directory) + "/.partial-" + std::to_string(getpid());
    const std::string final_name = std::string(directory) + "/" + std::to_string(getpid()) + ".record";
    const int descriptor = open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0 || !write_all(descriptor, record) || close(descriptor) != 0 ||
        rename(partial.c_str(), final_name.c_str()) != 0) {
        std::perror("recording-application");
        return 1;
    }
    if (std::getenv("TROVEX_RECORD_LINGER") != nullptr) {
        alarm(60);
        pause();
    }
    return 0;
}

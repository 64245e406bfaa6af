// Browsing pictures through the launcher stand-in, with each plugin library,
// while the real thumbnailer (tumbler) runs on a session bus of the test's own:
// the plugin asks for the missing thumbnails, and a query a little later shows
// them as the entries' icons. trovex-check-config tells whether it answers.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "png_fixture.hpp"
#include "shell_command.hpp"
#include "temporary_directory.hpp"
#include "thumbnails/glib_names.hpp"

namespace trovex::thumbnails {
namespace {

using namespace thumbnails_testing;
using namespace testing_support;
using namespace std::chrono_literals;

// Only its existence is checked, to skip the tests where tumbler is not installed.
constexpr char TUMBLER_SERVICE_FILE[] = "/usr/share/dbus-1/services/org.xfce.Tumbler.Thumbnailer1.service";
// Says nothing of thumbnails, so the tests using it also cover the setting's default.
constexpr char CONFIG[] = "(prefix: \":open\", log: Some(\"trovex.log\"), browse: true)";

// A session bus started for the test, with `environment` for the services it
// starts, and ended with the test.
class PrivateBus {
public:
    // With --fork the command returns once the daemon is running in the background, having printed
    // its address on the first line and its process id on the second. `environment` goes into the
    // shell command as it is, so callers must quote its values; env -i keeps the tester's own
    // variables from the daemon and the services it starts.
    PrivateBus(const std::string& environment, const std::string& configuration) {
        const CommandRun run = run_shell_command("env -i " + environment + " dbus-daemon " + configuration +
                                                 " --fork --print-address=1 --print-pid=1 2>/dev/null");
        const std::size_t line_end = run.output.find('\n');
        // A failed start leaves the address empty, which the tests assert against, and the process
        // id 0, so the destructor sends no signal.
        if (run.exit_status != 0 || line_end == std::string::npos) return;
        address_ = run.output.substr(0, line_end);
        pid_ = std::atoi(run.output.c_str() + line_end + 1);
    }
    // A copy would signal the same process id a second time, when it may already belong to another
    // process.
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    // The thumbnailer it started loses the bus and ends.
    ~PrivateBus() {
        // The check matters because kill with 0 would signal the test's own process group.
        if (pid_ > 0) kill(pid_, SIGTERM);
    }

    const std::string& address() const { return address_; }

private:
    std::string address_;
    pid_t pid_ = 0;
};

class ThumbnailerEndToEnd : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, and the test body is then not run.
        if (run_shell_command("command -v dbus-daemon").exit_status != 0 || !file_exists(TUMBLER_SERVICE_FILE))
            GTEST_SKIP() << "needs dbus-daemon and tumbler (Debian packages dbus-daemon and tumbler, which "
                            "tools/install-dependencies installs)";
        for (const char* directory : {"home", "home/pics", "home/.config", "cache"}) root_.make_directory(directory);
        root_.write("home/pics/red.png", png_with(""));
        root_.write("home/pics/grey.png", png_with(text_chunk("Software", "trovex tests")));
        root_.write("home/pics/blue.jpg", read_file(THUMBNAILS_TEST_DIRECTORY "/blue-8x8.jpg"));
    }

    // The bus and the launcher must both get this same environment: tumbler inherits its cache
    // folder from the bus, and the plugin looks for the thumbnails in the launcher's. The bus
    // address is not included, because it is known only after the daemon has started.
    std::string environment() const {
        return "HOME=" + shell_quoted(root_.file("home")) + " XDG_CACHE_HOME=" + shell_quoted(root_.file("cache")) +
               " PATH=/usr/bin:/bin LC_ALL=C.UTF-8 TSAN_OPTIONS=suppressions=" TSAN_SUPPRESSIONS;
    }

    // Each call is a new process with a single query, so nothing but the files under root_ and the
    // bus carries over from one run to the next.
    CommandRun launcher(const PrivateBus& bus, const std::string& config = CONFIG) const {
        return run_shell_command("env -i " + environment() + " DBUS_SESSION_BUS_ADDRESS=" +
                                 shell_quoted(bus.address()) + " " LAUNCHER_SIM " --config " + shell_quoted(config) +
                                 " --show-log trovex.log --query ':open ~/pics/' " + GetParam());
    }

    // The icon that the stand-in shows for `title`, or nothing.
    static std::optional<std::string> icon_of(const std::string& output, const std::string& title) {
        // The closing quote is part of the search, so a longer title that merely begins with this
        // one is not taken for it.
        const std::size_t at = output.find("title \"" + title + "\"");
        if (at == std::string::npos) return std::nullopt;
        const std::size_t icon = output.find(", icon \"", at);
        const std::size_t line_end = output.find('\n', at);
        // Without the line-end check, an entry that has no icon would be given the icon of a later
        // entry.
        if (icon == std::string::npos || icon > line_end) return std::nullopt;
        // The 8 is the length of the marker `, icon "`. For `title "red.png", icon
        // "image-x-generic"` the text from there up to the next quote is image-x-generic.
        return output.substr(icon + 8, output.find('"', icon + 8) - icon - 8);
    }

    // Thumbnails of the normal size are stored under the MD5 of the file's URI, so the expected
    // path can be worked out before the file exists.
    std::string thumbnail_of(const std::string& name) const {
        return root_.file("cache/thumbnails/normal/") +
               system_glib_names().thumbnail_name(root_.file("home/pics/" + name))->md5 + ".png";
    }

    // Being a member of the fixture, it outlives the bus, which is local to each test body, so the
    // daemon is told to end before the directory goes away.
    TemporaryDirectory root_;
};

// Starts the launcher again and again on one bus until the icons change from the picture type's
// name to the paths of the thumbnails.
TEST_P(ThumbnailerEndToEnd, MissingThumbnailsAreMadeAndThenShown) {
    const PrivateBus bus(environment(), "--session");
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    const char* const names[] = {"blue.jpg", "grey.png", "red.png"};
    CommandRun run = launcher(bus);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    // The cache starts out empty, so the first answer has only the type's icon to show.
    EXPECT_EQ(icon_of(run.output, "red.png"), "image-x-generic") << run.output;
    // Each start asks again for what is still missing; tumbler makes them meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Captures `run` by reference, so each check sees the latest output. An entry that is missing
    // or has no icon gives nullopt, which differs from the path and counts as not yet shown.
    const auto all_shown = [&] {
        for (const char* name : names)
            if (icon_of(run.output, name) != thumbnail_of(name)) return false;
        return true;
    };
    // Running out of time is no failure here; the checks after the loop then report which pictures
    // lack their thumbnail.
    while (!all_shown() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(200ms);
        run = launcher(bus);
    }
    for (const char* name : names) EXPECT_EQ(icon_of(run.output, name), thumbnail_of(name)) << run.output;
    EXPECT_EQ(run.output.find("Thumbnails are not"), std::string::npos) << run.output;
    // Turned off, the type's icon is back.
    run = launcher(bus, "(prefix: \":open\", browse: true, thumbnails: false)");
    // The thumbnails are still in the cache at this point, so the setting has to stop the plugin
    // from showing existing ones too.
    EXPECT_EQ(icon_of(run.output, "red.png"), "image-x-generic") << run.output;
}

// On a bus that can start no services, the pictures keep their type's icon and the log gives the
// reason.
TEST_P(ThumbnailerEndToEnd, WithoutAThumbnailerNothingIsAskedAndItIsLoggedOnce) {
    const std::string configuration = root_.file("bus.conf");
    // The session bus's own policy, without its folders of services.
    std::ofstream(configuration) << "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                                    "<auth>EXTERNAL</auth><policy context=\"default\">"
                                    "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                    "<allow own=\"*\"/></policy></busconfig>";
    // The stream that wrote the configuration was a temporary, closed at the end of its statement,
    // so the daemon reads a complete file.
    const PrivateBus bus(environment(), "--config-file=" + shell_quoted(configuration));
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    // Both queries go to one launcher process and both list red.png, which gives the plugin two
    // occasions to log the message.
    const CommandRun run = run_shell_command("env -i " + environment() + " DBUS_SESSION_BUS_ADDRESS=" +
                                             shell_quoted(bus.address()) + " " LAUNCHER_SIM " --config " +
                                             shell_quoted(CONFIG) + " --show-log trovex.log --query ':open ~/pics/r'"
                                             " --query ':open ~/pics/' " + GetParam());
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(icon_of(run.output, "red.png"), "image-x-generic") << run.output;
    const std::string line = "Thumbnails are not asked for: ";
    const std::size_t logged = run.output.find(line);
    ASSERT_NE(logged, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("org.freedesktop.thumbnails.Thumbnailer1", logged), std::string::npos) << run.output;
    // Searching from one past the first match finds any repetition of the message.
    EXPECT_EQ(run.output.find(line, logged + 1), std::string::npos) << run.output;
}

// The tests are named by index because the parameters are paths, whose slashes and dots are not
// allowed in test names.
INSTANTIATE_TEST_SUITE_P(BothLibraries, ThumbnailerEndToEnd, testing::Values(TROVEX_LIBRARY_25, TROVEX_LIBRARY_0_1),
                         [](const auto& info) { return info.index == 0 ? "Interface25" : "Interface01"; });

// Needs no plugin library, so it stands outside the fixture and repeats the check for the
// installed programs.
TEST(ThumbnailerCheck, TellsWhetherAThumbnailerAnswers) {
    if (run_shell_command("command -v dbus-daemon").exit_status != 0 || !file_exists(TUMBLER_SERVICE_FILE))
        GTEST_SKIP() << "needs dbus-daemon and tumbler (Debian packages dbus-daemon and tumbler)";
    const TemporaryDirectory root;
    root.write("trovex.obn", "(prefix: \":open\", browse: true)");
    // The temporary root serves as the home folder and, further down, as the configuration
    // directory handed to the program.
    const std::string environment = "HOME=" + shell_quoted(root.path()) + " XDG_CACHE_HOME=" +
                                    shell_quoted(root.file("cache")) +
                                    " PATH=/usr/bin:/bin TSAN_OPTIONS=suppressions=" TSAN_SUPPRESSIONS;
    const PrivateBus bus(environment, "--session");
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    const CommandRun run = run_shell_command("env -i " + environment + " DBUS_SESSION_BUS_ADDRESS=" +
                                             shell_quoted(bus.address()) + " " CHECK_CONFIG_PROGRAM " " +
                                             shell_quoted(root.path()));
    // The leading line break requires the report to start a line. The match stops at the list of
    // flavours, so their number and order do not matter, and normal is looked for separately.
    EXPECT_NE(run.output.find("\nthumbnails: " + root.file("cache/thumbnails") +
                              "; a thumbnailer answers (org.freedesktop.thumbnails.Thumbnailer1, flavours "),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(" normal"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace trovex::thumbnails

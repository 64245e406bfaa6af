#include "lib/shared/plugin_core.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "boundary/strings.hpp"
#include "temporary_directory.hpp"

namespace trovex::lib {
namespace {

using testing_support::read_file;
using testing_support::TemporaryDirectory;

struct OneResult {
    std::string title;
    std::string description;
};

// The query's results as texts; the vector is released whole, as the launcher of
// interface 25 drops it.
std::vector<OneResult> results_of(std::string_view query) {
    FfiVector results = answer_query(make_string(query));
    EXPECT_EQ(results.operations, &MATCH_ITEM_VECTOR_OPS);
    std::vector<OneResult> texts;
    for (std::uint64_t index = 0; index < results.length; ++index) {
        const MatchItem& item = static_cast<const MatchItem*>(results.buffer)[index];
        EXPECT_TRUE(item.description.present());
        EXPECT_FALSE(item.icon.present());
        EXPECT_FALSE(item.id.present());
        texts.push_back({std::string(view_of(item.title)), std::string(view_of(item.description.value))});
    }
    results.operations->release(&results);  // with its elements: a leak would show under the sanitizers
    return texts;
}

TEST(PluginCore, WithoutStateAQueryHasNoResults) {
    EXPECT_TRUE(results_of(":open x").empty());
}

TEST(PluginCore, TheFirstQueryAfterTheStartSeesTheConfiguredPrefix) {
    const TemporaryDirectory config;
    config.write("trovex.obn", "(prefix: \":go\")");
    start_initialisation(make_string(config.path()));
    const auto results = results_of(":go  ~/a b");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].title, ":go  ~/a b");
    EXPECT_EQ(results[0].description, "  ~/a b");
    EXPECT_TRUE(results_of(":open x").empty());
}

TEST(PluginCore, NameAndIconAreNewTextsEqualOnEveryCall) {
    PluginDescription first = describe_plugin();
    PluginDescription second = describe_plugin();
    EXPECT_EQ(view_of(first.name), "Trovex");
    EXPECT_EQ(view_of(first.icon), "window-new");
    EXPECT_EQ(view_of(second.name), view_of(first.name));
    EXPECT_EQ(view_of(second.icon), view_of(first.icon));
    EXPECT_NE(first.name.bytes.buffer, second.name.bytes.buffer);
    for (PluginDescription* description : {&first, &second}) {
        EXPECT_EQ(description->name.bytes.operations, &BYTE_VECTOR_OPS);
        release_string(description->name);
        release_string(description->icon);
    }
}

TEST(PluginCore, ASelectionAnswersCloseAndReleasesTheItem) {
    setenv("PATH", "/nonexistent", 1);  // whatever opener this machine has stays untouched
    for (const bool with_description : {false, true}) {
        MatchItem item{};
        item.title = make_string(":open");
        item.description.tag = OPTIONAL_ABSENT;
        if (with_description) item.description = {OPTIONAL_PRESENT, make_string("")};
        item.icon.tag = OPTIONAL_ABSENT;
        item.id.tag = OPTIONAL_ABSENT;
        EXPECT_EQ(open_selected(item).tag, SelectionTag::Close);  // a leak would show under the sanitizers
    }
}

// An entry whose number the plugin no longer knows opens nothing, and its title,
// which comes back from the launcher, cannot forge a line of the log.
TEST(PluginCore, AnEntryNoLongerKnownOpensNothing) {
    setenv("PATH", "/nonexistent", 1);
    const TemporaryDirectory config;
    config.write("trovex.obn", "(prefix: \":open\", log: Some(\"trovex.log\"), browse: true)");
    start_initialisation(make_string(config.path()));
    ASSERT_EQ(results_of(":open x").size(), 1u);  // the State is in force

    MatchItem item{};
    item.title = make_string("gone.txt\n\x1b[31mERROR forged");
    item.description = {OPTIONAL_PRESENT, make_string("~/gone.txt")};
    item.icon.tag = OPTIONAL_ABSENT;
    item.id = {OPTIONAL_PRESENT, 987654321};
    EXPECT_EQ(open_selected(item).tag, SelectionTag::Close);

    const std::string log_path = config.path() + "/trovex.log";
    const std::string expected = "Entry no longer known, not opened: \"gone.txt\\n\\u{1b}[31mERROR forged\"\n";
    std::string log = read_file(log_path);
    for (int waited = 0; log.find(expected) == std::string::npos && waited < 500; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the writer thread's pace
        log = read_file(log_path);
    }
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_EQ(log.find("Running Command"), std::string::npos) << log;
}

}  // namespace
}  // namespace trovex::lib

#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "elf_reader.hpp"

namespace {

// Each launcher interface's library.
class Exports : public testing::TestWithParam<const char*> {};

TEST_P(Exports, OnlyTheLoaderHeaderIsExported) {
    const auto info = read_dynamic_info(GetParam());
    ASSERT_TRUE(info) << "cannot read " << GetParam();
    ASSERT_EQ(info->exports.size(), 1u) << "first extra export: "
                                        << (info->exports.size() > 1 ? info->exports[1].name : "");
    const ExportedSymbol& header = info->exports.front();
    EXPECT_EQ(header.name, "_1as_0lib_1header_0root_bmodule_bloader");
    EXPECT_EQ(header.type, unsigned{STT_OBJECT});
    EXPECT_EQ(header.size, 152u);
    EXPECT_TRUE(header.writable);  // the loader writes the built table into it
}

TEST_P(Exports, NeedsNoCxxRuntimeWhenLinkedStatically) {
    if (!TROVEX_STATIC_RUNTIME) GTEST_SKIP() << "this build links the shared C++ runtime";
    const auto info = read_dynamic_info(GetParam());
    ASSERT_TRUE(info);
    for (const std::string& library : info->needed) {
        EXPECT_EQ(library.find("libstdc++"), std::string::npos) << library;
        EXPECT_EQ(library.find("libgcc_s"), std::string::npos) << library;
        EXPECT_EQ(library.find("libm."), std::string::npos) << library;
    }
}

TEST_P(Exports, CarriesNoSymbolDemanglerWhenLinkedStatically) {
    if (!TROVEX_STATIC_RUNTIME) GTEST_SKIP() << "this build links the shared C++ runtime";
    const auto names = read_defined_symbol_names(GetParam());
    ASSERT_TRUE(names);
    ASSERT_FALSE(names->empty()) << "the built library has no symbol table";
    // The runtime's verbose terminate handler is what would bring it in.
    EXPECT_EQ(std::find(names->begin(), names->end(), "__cxa_demangle"), names->end());
    EXPECT_EQ(std::find(names->begin(), names->end(), "_ZN9__gnu_cxx27__verbose_terminate_handlerEv"), names->end());
}

// Loading runs every entry of .init_array before the loader can look at the
// header: the C start-up's frame_dummy and the runtime's two (its emergency pool
// for exceptions, its error categories), none of the plugin's own.
TEST_P(Exports, RunsOnlyTheRuntimesStaticInitialisers) {
    if (!TROVEX_STATIC_RUNTIME) GTEST_SKIP() << "this build links the shared C++ runtime";
    const auto layout = read_memory_layout(GetParam());
    ASSERT_TRUE(layout);
    const auto initialisers = std::find_if(layout->sections.begin(), layout->sections.end(),
                                           [](const LoadedSection& section) { return section.name == ".init_array"; });
    ASSERT_NE(initialisers, layout->sections.end());
    EXPECT_LE(initialisers->size / sizeof(void*), 3u);
}

INSTANTIATE_TEST_SUITE_P(Libraries, Exports, testing::Values(TROVEX_LIBRARY_25, TROVEX_LIBRARY_0_1));

}  // namespace

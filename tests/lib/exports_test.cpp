#include <elf.h>
#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Libraries, Exports, testing::Values(TROVEX_LIBRARY_25, TROVEX_LIBRARY_0_1));

}  // namespace

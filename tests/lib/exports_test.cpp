#include <elf.h>
#include <gtest/gtest.h>

#include "elf_reader.hpp"

namespace {

TEST(Exports, OnlyTheLoaderHeaderIsExported) {
    const auto info = read_dynamic_info(TROVEX_LIBRARY_PATH);
    ASSERT_TRUE(info) << "cannot read " << TROVEX_LIBRARY_PATH;
    ASSERT_EQ(info->exports.size(), 1u) << "first extra export: "
                                        << (info->exports.size() > 1 ? info->exports[1].name : "");
    const ExportedSymbol& header = info->exports.front();
    EXPECT_EQ(header.name, "_1as_0lib_1header_0root_bmodule_bloader");
    EXPECT_EQ(header.type, unsigned{STT_OBJECT});
    EXPECT_EQ(header.size, 152u);
    EXPECT_TRUE(header.writable);  // the loader writes the built table into it
}

TEST(Exports, NeedsNoCxxRuntimeWhenLinkedStatically) {
    if (!TROVEX_STATIC_RUNTIME) GTEST_SKIP() << "this build links the shared C++ runtime";
    const auto info = read_dynamic_info(TROVEX_LIBRARY_PATH);
    ASSERT_TRUE(info);
    for (const std::string& library : info->needed) {
        EXPECT_EQ(library.find("libstdc++"), std::string::npos) << library;
        EXPECT_EQ(library.find("libgcc_s"), std::string::npos) << library;
        EXPECT_EQ(library.find("libm."), std::string::npos) << library;
    }
}

}  // namespace

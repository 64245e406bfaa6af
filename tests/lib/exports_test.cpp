#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>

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

TEST(Exports, CarriesNoSymbolDemanglerWhenLinkedStatically) {
    if (!TROVEX_STATIC_RUNTIME) GTEST_SKIP() << "this build links the shared C++ runtime";
    const auto names = read_defined_symbol_names(TROVEX_LIBRARY_PATH);
    ASSERT_TRUE(names);
    ASSERT_FALSE(names->empty()) << "the built library has no symbol table";
    // The runtime's verbose terminate handler is what would bring it in.
    EXPECT_EQ(std::find(names->begin(), names->end(), "__cxa_demangle"), names->end());
    EXPECT_EQ(std::find(names->begin(), names->end(), "_ZN9__gnu_cxx27__verbose_terminate_handlerEv"), names->end());
}

}  // namespace

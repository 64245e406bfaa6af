// Every binary that we ship carries the protections that the build asks for, as
// the built file shows them to the dynamic loader. The sanitizer builds pass every
// check as well: all they leave out is the fortification, which no check reads.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "elf_reader.hpp"

namespace {

// The built files of the targets given to trovex_harden, as a list of texts.
const char* const SHIPPED_BINARIES[] = {TROVEX_SHIPPED_BINARIES};

class ShippedBinary : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        layout_ = read_memory_layout(GetParam());
        dynamic_ = read_dynamic_info(GetParam());
        ASSERT_TRUE(layout_ && dynamic_) << "cannot read " << GetParam();
    }

    std::optional<MemoryLayout> layout_;
    std::optional<DynamicInfo> dynamic_;
};

// Whether `section` lies, even in part, in a loaded executable segment.
bool executable_segment_holds(const MemoryLayout& layout, const LoadedSection& section) {
    return std::any_of(layout.segments.begin(), layout.segments.end(), [&](const Segment& segment) {
        return segment.type == PT_LOAD && (segment.flags & PF_X) != 0 &&
               section.address < segment.address + segment.memory_size &&
               segment.address < section.address + section.size;
    });
}

TEST_P(ShippedBinary, IsPositionIndependent) { EXPECT_EQ(layout_->file_type, unsigned{ET_DYN}); }

TEST_P(ShippedBinary, RelocatedDataBecomesReadOnly) {
    EXPECT_TRUE(std::any_of(layout_->segments.begin(), layout_->segments.end(),
                            [](const Segment& segment) { return segment.type == PT_GNU_RELRO; }));
}

TEST_P(ShippedBinary, EverySymbolIsBoundAtLoad) {
    EXPECT_TRUE((dynamic_->flags & DF_BIND_NOW) != 0 || (dynamic_->flags_1 & DF_1_NOW) != 0);
}

TEST_P(ShippedBinary, NoSegmentIsWritableAndExecutable) {
    bool stack_described = false;
    for (const Segment& segment : layout_->segments) {
        EXPECT_FALSE((segment.flags & PF_W) != 0 && (segment.flags & PF_X) != 0)
            << "segment of type " << std::hex << segment.type << " at 0x" << segment.address;
        stack_described = stack_described || segment.type == PT_GNU_STACK;
    }
    EXPECT_TRUE(stack_described) << "without PT_GNU_STACK the stack is executable";
}

TEST_P(ShippedBinary, OnlyCodeIsExecutable) {
    bool read_only_data_found = false;
    for (const LoadedSection& section : layout_->sections) {
        read_only_data_found = read_only_data_found || section.name == ".rodata";
        if (!section.executable) {
            EXPECT_FALSE(executable_segment_holds(*layout_, section)) << section.name;
        }
    }
    EXPECT_TRUE(read_only_data_found);
}

TEST_P(ShippedBinary, StackProtectorIsInUse) {
    const auto& imports = dynamic_->imports;
    EXPECT_NE(std::find(imports.begin(), imports.end(), "__stack_chk_fail"), imports.end());
}

std::string file_name_of(const testing::TestParamInfo<const char*>& info) {
    std::string path(info.param);
    std::string name = path.substr(path.find_last_of('/') + 1);
    std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Built, ShippedBinary, testing::ValuesIn(SHIPPED_BINARIES), file_name_of);

}  // namespace

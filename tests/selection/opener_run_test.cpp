#include <gtest/gtest.h>

#include <string>

#include "selection/opener_run.hpp"

namespace trovex {
namespace {

std::string text_of(const RunFailure& failure) {
    std::string out;
    failure.append_to(out);
    return out;
}

TEST(RunFailure, NamesTheSystemErrorOrTheNulByte) {
    EXPECT_EQ(text_of(RunFailure{2}), "No such file or directory (os error 2)");
    EXPECT_EQ(text_of(RunFailure{std::nullopt}), "nul byte found in provided data");
}

}  // namespace
}  // namespace trovex

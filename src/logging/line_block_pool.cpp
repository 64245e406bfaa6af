/*
 * Serves blocks from the ring of free ones first, turning to new[] when it is empty and to
 * delete[] when it is full.
 */
#include "logging/line_block_pool.hpp"

namespace trovex::logging_detail {

LineBlockPool::~LineBlockPool() {
    while (const auto block = free_blocks_.try_pop()) delete[] *block;
}

char* LineBlockPool::take_block() {
    if (const auto block = free_blocks_.try_pop()) return *block;
    return new char[LINE_BLOCK_SIZE];
}

void LineBlockPool::give_back(char* block) {
    if (!free_blocks_.try_push(block)) delete[] block;
}

}  // namespace trovex::logging_detail

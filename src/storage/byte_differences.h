#pragma once
#include <cstddef>

namespace storage {

// Where two images of the same size differ, found fast when they differ in
// a few bytes: an image after one key is almost all unchanged.

// The first index from `from` on where a and b differ, or size.
std::size_t first_difference(const void* a, const void* b, std::size_t from, std::size_t size);
// One past the last index where a and b differ, or 0 when they are equal.
std::size_t end_of_differences(const void* a, const void* b, std::size_t size);

}  // namespace storage

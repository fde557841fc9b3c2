#include "storage/byte_differences.h"

#include <cstring>

namespace storage {

namespace {

// Equal stretches are skipped with memcmp, which the C library runs on
// vector registers: in large blocks first, then in smaller ones inside the
// block that differs, then byte by byte.
constexpr std::size_t BLOCKS[] = {1024, 64, 8};

}  // namespace

std::size_t first_difference(const void* a, const void* b, std::size_t from, std::size_t size) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (const std::size_t block : BLOCKS) {
    while (from + block <= size && std::memcmp(x + from, y + from, block) == 0) from += block;
  }
  while (from < size && x[from] == y[from]) ++from;
  return from;
}

std::size_t end_of_differences(const void* a, const void* b, std::size_t size) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  std::size_t end = size;
  for (const std::size_t block : BLOCKS) {
    while (end >= block && std::memcmp(x + end - block, y + end - block, block) == 0) end -= block;
  }
  while (end > 0 && x[end - 1] == y[end - 1]) --end;
  return end;
}

}  // namespace storage

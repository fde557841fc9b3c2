#pragma once
#include <cstdint>

// A signed 16-bit little-endian word as it lies in a file. Byte-aligned, so
// records that hold it keep their exact on-disk layout.
struct Le16 {
  std::uint8_t bytes[2] = {0, 0};

  std::int16_t get() const {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
  }
  void set(std::int16_t value) {
    const auto u = static_cast<std::uint16_t>(value);
    bytes[0] = static_cast<std::uint8_t>(u & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(u >> 8);
  }
};
static_assert(sizeof(Le16) == 2 && alignof(Le16) == 1);

#include "storage/crc32c.h"

#include <array>

namespace storage {

namespace {

constexpr std::uint32_t POLYNOMIAL = 0x82F63B78;  // reflected 0x1EDC6F41

// Slicing by eight: table[k][b] is the CRC of byte b followed by k zeros.
constexpr std::array<std::array<std::uint32_t, 256>, 8> make_tables() {
  std::array<std::array<std::uint32_t, 256>, 8> t{};
  for (std::uint32_t b = 0; b < 256; ++b) {
    std::uint32_t c = b;
    for (int i = 0; i < 8; ++i) c = (c >> 1) ^ (POLYNOMIAL & (0u - (c & 1u)));
    t[0][b] = c;
  }
  for (std::size_t k = 1; k < 8; ++k) {
    for (std::size_t b = 0; b < 256; ++b) t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF];
  }
  return t;
}

constexpr auto TABLES = make_tables();

// Four bytes as a little-endian word, as the CRC takes them.
std::uint32_t word_at(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

std::uint32_t crc32c(const void* data, std::size_t size, std::uint32_t seed) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::uint32_t c = ~seed;
  for (; size >= 8; p += 8, size -= 8) {
    const std::uint32_t low = word_at(p) ^ c;
    const std::uint32_t high = word_at(p + 4);
    c = TABLES[7][low & 0xFF] ^ TABLES[6][(low >> 8) & 0xFF] ^ TABLES[5][(low >> 16) & 0xFF] ^
        TABLES[4][low >> 24] ^ TABLES[3][high & 0xFF] ^ TABLES[2][(high >> 8) & 0xFF] ^
        TABLES[1][(high >> 16) & 0xFF] ^ TABLES[0][high >> 24];
  }
  for (; size > 0; ++p, --size) c = (c >> 8) ^ TABLES[0][(c ^ *p) & 0xFF];
  return ~c;
}

}  // namespace storage

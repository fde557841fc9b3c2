#pragma once
#include <cstddef>
#include <cstdint>

namespace storage {

// CRC-32C (Castagnoli), as in iSCSI and ext4: crc32c("123456789") is
// 0xE3069283. A running value is continued by passing it back as seed.
std::uint32_t crc32c(const void* data, std::size_t size, std::uint32_t seed = 0);

}  // namespace storage

#include "exchange/uuids.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

namespace exchange {

namespace {

std::uint32_t rotate(std::uint32_t value, int bits) {
  return (value << bits) | (value >> (32 - bits));
}

// One 64-byte block of SHA-1 (FIPS 180-4) into the state.
void sha1_block(std::array<std::uint32_t, 5>& h, const std::uint8_t* block) {
  std::uint32_t w[80];
  for (int i = 0; i < 16; ++i) {
    w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 |
           static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
           static_cast<std::uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
  }
  for (int i = 16; i < 80; ++i) w[i] = rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  const auto step = [&](std::uint32_t f, std::uint32_t k, std::uint32_t word) {
    const std::uint32_t t = rotate(a, 5) + f + e + k + word;
    e = d;
    d = c;
    c = rotate(b, 30);
    b = a;
    a = t;
  };
  for (int i = 0; i < 20; ++i) step((b & c) | (~b & d), 0x5A827999, w[i]);
  for (int i = 20; i < 40; ++i) step(b ^ c ^ d, 0x6ED9EBA1, w[i]);
  for (int i = 40; i < 60; ++i) step((b & c) | (b & d) | (c & d), 0x8F1BBCDC, w[i]);
  for (int i = 60; i < 80; ++i) step(b ^ c ^ d, 0xCA62C1D6, w[i]);
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
}

std::string uuid_text(const std::uint8_t* b) {
  constexpr char HEX[] = "0123456789abcdef";
  std::string text(36, '-');
  std::size_t at = 0;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) ++at;
    text[at++] = HEX[b[i] >> 4];
    text[at++] = HEX[b[i] & 0x0F];
  }
  return text;
}

// 6ba7b811-9dad-11d1-80b4-00c04fd430c8
constexpr std::uint8_t URL_NAMESPACE[16] = {0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1,
                                            0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
constexpr std::string_view NAME_PREFIX = "korva:";

}  // namespace

std::string random_uuid() {
  // The kernel's random bytes; the processor's own generator behind
  // std::random_device takes microseconds a call.
  std::uint8_t b[16];
  std::size_t got = 0;
  while (got < sizeof b) {
    const ssize_t n = ::getrandom(b + got, sizeof b - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
    if (n < 0 && errno != EINTR) {
      std::random_device device;
      for (; got < sizeof b; ++got) b[got] = static_cast<std::uint8_t>(device());
    }
  }
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
  return uuid_text(b);
}

DerivedUuids::DerivedUuids(std::string_view beginning)
    : state_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0}, block_{} {
  add({reinterpret_cast<const char*>(URL_NAMESPACE), sizeof URL_NAMESPACE});
  add(NAME_PREFIX);
  add(beginning);
}

void DerivedUuids::add(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t at = length_ % 64;
    const std::size_t taken = std::min(bytes.size(), 64 - at);
    std::memcpy(block_.data() + at, bytes.data(), taken);
    length_ += taken;
    bytes.remove_prefix(taken);
    if (length_ % 64 == 0) sha1_block(state_, block_.data());
  }
}

std::string DerivedUuids::of(std::string_view rest) const {
  DerivedUuids hash = *this;
  hash.add(rest);
  // The padding: 0x80, zeros up to 8 bytes short of a block, the length in bits.
  const std::uint64_t bits = static_cast<std::uint64_t>(hash.length_) * 8;
  char padding[72] = {'\x80'};
  const std::size_t zeros = (119 - hash.length_ % 64) % 64;
  for (int i = 0; i < 8; ++i) padding[1 + zeros + i] = static_cast<char>(bits >> (56 - 8 * i));
  hash.add({padding, 1 + zeros + 8});
  std::uint8_t d[20];
  for (int i = 0; i < 20; ++i) {
    d[i] = static_cast<std::uint8_t>(hash.state_[i / 4] >> (24 - 8 * (i % 4)));
  }
  d[6] = static_cast<std::uint8_t>((d[6] & 0x0F) | 0x50);
  d[8] = static_cast<std::uint8_t>((d[8] & 0x3F) | 0x80);
  return uuid_text(d);
}

std::string derived_uuid(std::string_view name) {
  return DerivedUuids(name).of("");
}

}  // namespace exchange

#pragma once
#include <cstdint>

// Averaging arithmetic is done in 64 bits and every result is clamped to the
// width it is kept in, so a sum that outgrows its word saturates instead of
// wrapping.
namespace averaging {

constexpr std::int16_t clamp_to_16_bits(std::int64_t value) {
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<std::int16_t>(value);
}

constexpr std::int32_t clamp_to_32_bits(std::int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

// Truncates toward zero, then adds 1 when twice the remainder reaches the
// divisor: halves round up, negative quotients are only truncated. Per-cell
// values divide in 32 bits, which is markedly faster; sums in 64.
template <typename Integer>
constexpr Integer rounded_quotient(Integer dividend, Integer divisor) {
  const Integer quotient = dividend / divisor;
  const Integer remainder = dividend % divisor;
  return remainder > 0 && divisor > 0 && 2 * remainder >= divisor ? quotient + 1 : quotient;
}

}  // namespace averaging

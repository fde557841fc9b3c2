#pragma once
#include <cstdint>

namespace utilities {

// A source of 32 random bits.
using RandomSource = std::uint32_t (*)();

// The operating system's random source.
std::uint32_t os_random();

}  // namespace utilities

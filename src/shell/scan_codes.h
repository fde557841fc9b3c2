#pragma once
#include <cstdint>

// Keyboard scan codes of the extended keys. The terminal layer reports a key
// as (ASCII, scan code) with ASCII 0 for an extended key; the key reader maps
// the scan code to a key code. Kept apart from the key codes so the terminal
// backend needs nothing else from the shell.
namespace scan {
inline constexpr std::uint8_t UP = 0x48;
inline constexpr std::uint8_t DOWN = 0x50;
inline constexpr std::uint8_t LEFT = 0x4B;
inline constexpr std::uint8_t RIGHT = 0x4D;
inline constexpr std::uint8_t HOME = 0x47;
inline constexpr std::uint8_t END = 0x4F;
inline constexpr std::uint8_t PGUP = 0x49;
inline constexpr std::uint8_t PGDN = 0x51;
inline constexpr std::uint8_t CTRL_HOME = 0x77;
inline constexpr std::uint8_t CTRL_END = 0x75;
inline constexpr std::uint8_t INS = 0x52;
inline constexpr std::uint8_t DEL = 0x53;
inline constexpr std::uint8_t CTRL_LEFT = 0x73;
inline constexpr std::uint8_t CTRL_RIGHT = 0x74;
inline constexpr std::uint8_t F1 = 0x3B;
inline constexpr std::uint8_t F2 = 0x3C;
inline constexpr std::uint8_t F3 = 0x3D;
inline constexpr std::uint8_t F4 = 0x3E;
inline constexpr std::uint8_t F5 = 0x3F;
inline constexpr std::uint8_t F6 = 0x40;
inline constexpr std::uint8_t F7 = 0x41;
inline constexpr std::uint8_t F8 = 0x42;
inline constexpr std::uint8_t F9 = 0x43;
inline constexpr std::uint8_t F10 = 0x44;
// Any scan code not listed (Alt combinations, unknown sequences) reads as the
// unlisted extended key.
inline constexpr std::uint8_t UNLISTED = 0x00;
// Not a key: the terminal shows the screen again after it dropped keys that
// were typed while it was too small to show it.
inline constexpr std::uint8_t SCREEN_BACK = 0xFE;
}  // namespace scan

struct RawKey {
  std::uint8_t ascii = 0;
  std::uint8_t scan = 0;
};

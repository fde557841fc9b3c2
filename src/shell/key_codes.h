#pragma once
#include <cstdint>

// One key as the whole program sees it: ASCII as typed, or a mapped code for
// an extended key. Handlers compare only against these names.
using KeyCode = std::uint8_t;

inline constexpr KeyCode KEY_NONE = 0;  // the neutral key; never read from the keyboard

inline constexpr KeyCode KEY_CTRL_B = 2;
inline constexpr KeyCode KEY_CTRL_D = 4;
inline constexpr KeyCode KEY_CTRL_E = 5;
inline constexpr KeyCode KEY_CTRL_F = 6;
inline constexpr KeyCode KEY_CTRL_G = 7;
inline constexpr KeyCode KEY_BACKSPACE = 8;
inline constexpr KeyCode KEY_TAB = 9;
inline constexpr KeyCode KEY_CTRL_K = 11;
inline constexpr KeyCode KEY_CTRL_L = 12;
inline constexpr KeyCode KEY_ENTER = 13;
inline constexpr KeyCode KEY_CTRL_N = 14;
inline constexpr KeyCode KEY_CTRL_O = 15;
inline constexpr KeyCode KEY_CTRL_R = 18;
inline constexpr KeyCode KEY_CTRL_T = 20;
inline constexpr KeyCode KEY_CTRL_W = 23;
inline constexpr KeyCode KEY_CTRL_Y = 25;
inline constexpr KeyCode KEY_CTRL_Z = 26;
inline constexpr KeyCode KEY_ESC = 27;
inline constexpr KeyCode KEY_BLANK = 32;
inline constexpr KeyCode KEY_STAR = 42;

inline constexpr KeyCode KEY_RIGHT = 0x1C;
inline constexpr KeyCode KEY_LEFT = 0x1D;
inline constexpr KeyCode KEY_UP = 0x1E;
inline constexpr KeyCode KEY_DOWN = 0x1F;

inline constexpr KeyCode KEY_HOME = 0xC8;
inline constexpr KeyCode KEY_END = 0xC9;
inline constexpr KeyCode KEY_PGUP = 0xCA;
inline constexpr KeyCode KEY_PGDN = 0xCB;
inline constexpr KeyCode KEY_CTRL_HOME = 0xCC;
inline constexpr KeyCode KEY_CTRL_END = 0xCD;
inline constexpr KeyCode KEY_INS = 0xCE;
inline constexpr KeyCode KEY_DEL = 0xCF;
inline constexpr KeyCode KEY_CTRL_RIGHT = 0xD0;
inline constexpr KeyCode KEY_CTRL_LEFT = 0xD1;
inline constexpr KeyCode KEY_F1 = 0xD2;
inline constexpr KeyCode KEY_F2 = 0xD3;
inline constexpr KeyCode KEY_F3 = 0xD4;
inline constexpr KeyCode KEY_F4 = 0xD5;
inline constexpr KeyCode KEY_F5 = 0xD6;
inline constexpr KeyCode KEY_F6 = 0xD7;
inline constexpr KeyCode KEY_F7 = 0xD8;
inline constexpr KeyCode KEY_F8 = 0xD9;
inline constexpr KeyCode KEY_F9 = 0xDA;
inline constexpr KeyCode KEY_F10 = 0xDB;
inline constexpr KeyCode KEY_UNKNOWN = 0xFF;

// F10 has no command; its code makes the active screen redraw what it owns.
inline constexpr KeyCode KEY_REFRESH = KEY_F10;

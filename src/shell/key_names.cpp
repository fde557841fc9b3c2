#include "shell/key_names.h"

namespace shell {

namespace {

struct NamedKey {
  KeyCode key;
  const char* name;
};

// The keys whose name is not their character; Ctrl and a letter and the
// function keys are named by rule below.
constexpr NamedKey NAMED_KEYS[] = {
    {KEY_BACKSPACE, "Backspace"},
    {KEY_TAB, "Tab"},
    {KEY_ENTER, "Enter"},
    {KEY_ESC, "Esc"},
    {KEY_BLANK, "Space"},
    {KEY_RIGHT, "Right"},
    {KEY_LEFT, "Left"},
    {KEY_UP, "Up"},
    {KEY_DOWN, "Down"},
    {KEY_HOME, "Home"},
    {KEY_END, "End"},
    {KEY_PGUP, "PgUp"},
    {KEY_PGDN, "PgDn"},
    {KEY_CTRL_HOME, "Ctrl-Home"},
    {KEY_CTRL_END, "Ctrl-End"},
    {KEY_INS, "Ins"},
    {KEY_DEL, "Del"},
    {KEY_CTRL_RIGHT, "Ctrl-Right"},
    {KEY_CTRL_LEFT, "Ctrl-Left"},
};

constexpr KeyCode CTRL_Z_CODE = 26;

}  // namespace

std::string key_name(KeyCode key) {
  for (const NamedKey& named : NAMED_KEYS) {
    if (named.key == key) return named.name;
  }
  if (key >= KEY_F1 && key <= KEY_F10) return "F" + std::to_string(key - KEY_F1 + 1);
  if (key >= 1 && key <= CTRL_Z_CODE)
    return std::string("Ctrl-") + static_cast<char>('A' + key - 1);
  return std::string(1, static_cast<char>(key));
}

}  // namespace shell

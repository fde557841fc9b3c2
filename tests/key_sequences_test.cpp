#include "platform/key_sequences.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/key_codes.h"
#include "shell/key_reader.h"

namespace {

// The bytes are a C string, so a case cannot contain a zero byte. A hex escape also swallows any
// hex digits after it, so the character following one must not be 0 to 9 or a to f in either case.
struct SequenceCase {
  const char* bytes;
  KeyCode key;
};

// What a whole byte string decodes to, as the key code the program sees.
KeyCode key_of(std::string_view bytes, bool input_paused = true,
               const platform::KeyDecoding& decoding = platform::UTF8_KEYS) {
  const std::optional<platform::DecodedKey> decoded =
      platform::decode_key(bytes, input_paused, decoding);
  EXPECT_TRUE(decoded.has_value()) << "bytes: " << testing::PrintToString(std::string(bytes));
  if (!decoded) return KEY_NONE;
  EXPECT_EQ(decoded->length, bytes.size())
      << "bytes: " << testing::PrintToString(std::string(bytes));
  return shell::key_code_of(decoded->key);
}

void expect_keys(std::initializer_list<SequenceCase> cases,
                 const platform::KeyDecoding& decoding = platform::UTF8_KEYS) {
  for (const SequenceCase& c : cases) {
    EXPECT_EQ(key_of(c.bytes, true, decoding), c.key)
        << "bytes: " << testing::PrintToString(std::string(c.bytes));
  }
}

// One key has several spellings, depending on the terminal and its mode: "\x1b[H", "\x1b[1~",
// "\x1b[7~" and "\x1bOH" are all KEY_HOME.
TEST(KeySequences, CursorAndEditingKeysOfXtermTmuxAndTheConsole) {
  expect_keys({
      {"\x1b[A", KEY_UP},    {"\x1b[B", KEY_DOWN},  {"\x1b[C", KEY_RIGHT}, {"\x1b[D", KEY_LEFT},
      {"\x1bOA", KEY_UP},    {"\x1bOB", KEY_DOWN},  {"\x1bOC", KEY_RIGHT}, {"\x1bOD", KEY_LEFT},
      {"\x1b[H", KEY_HOME},  {"\x1b[F", KEY_END},   {"\x1b[1~", KEY_HOME}, {"\x1b[4~", KEY_END},
      {"\x1b[7~", KEY_HOME}, {"\x1b[8~", KEY_END},  {"\x1bOH", KEY_HOME},  {"\x1bOF", KEY_END},
      {"\x1b[5~", KEY_PGUP}, {"\x1b[6~", KEY_PGDN}, {"\x1b[2~", KEY_INS},  {"\x1b[3~", KEY_DEL},
  });
}

// The number after the semicolon is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl. So 5 is Ctrl,
// and 6 is Ctrl with Shift, which still gives KEY_CTRL_LEFT. Ctrl with Up, PgUp or Del becomes
// KEY_UNKNOWN instead of falling back to the plain key.
TEST(KeySequences, CtrlKeysAsThePcKeyboardReportsThem) {
  expect_keys({
      {"\x1b[1;5C", KEY_CTRL_RIGHT},
      {"\x1b[1;5D", KEY_CTRL_LEFT},
      {"\x1b[1;5H", KEY_CTRL_HOME},
      {"\x1b[1;5F", KEY_CTRL_END},
      {"\x1b[1;6D", KEY_CTRL_LEFT},
      {"\x1bO5C", KEY_CTRL_RIGHT},
      {"\x1bOd", KEY_CTRL_LEFT},
      {"\x1b[7^", KEY_CTRL_HOME},
      {"\x1b[8^", KEY_CTRL_END},
      {"\x1b[1;5A", KEY_UNKNOWN},
      {"\x1b[5;5~", KEY_UNKNOWN},
      {"\x1b[3;5~", KEY_UNKNOWN},
      // Shift keeps cursor keys as they are.
      {"\x1b[1;2A", KEY_UP},
      {"\x1b[1;2H", KEY_HOME},
      {"\x1b[c", KEY_RIGHT},
  });
}

// The numbered forms have a gap, so one offset does not fit them all: 11 to 15 are F1 to F5, but
// 17 to 21 are F6 to F10.
TEST(KeySequences, FunctionKeys) {
  expect_keys({
      {"\x1bOP", KEY_F1},
      {"\x1bOQ", KEY_F2},
      {"\x1bOR", KEY_F3},
      {"\x1bOS", KEY_F4},
      {"\x1b[11~", KEY_F1},
      {"\x1b[12~", KEY_F2},
      {"\x1b[13~", KEY_F3},
      {"\x1b[14~", KEY_F4},
      {"\x1b[15~", KEY_F5},
      {"\x1b[17~", KEY_F6},
      {"\x1b[18~", KEY_F7},
      {"\x1b[19~", KEY_F8},
      {"\x1b[20~", KEY_F9},
      {"\x1b[21~", KEY_F10},
      {"\x1b[[A", KEY_F1},
      {"\x1b[[B", KEY_F2},
      {"\x1b[[C", KEY_F3},
      {"\x1b[[D", KEY_F4},
      {"\x1b[[E", KEY_F5},
      // F11, F12 and modified function keys are not on the map.
      {"\x1b[23~", KEY_UNKNOWN},
      {"\x1b[24~", KEY_UNKNOWN},
      {"\x1b[1;2P", KEY_UNKNOWN},
      {"\x1b[15;5~", KEY_UNKNOWN},
  });
}

// Keyboards without F5..F10 (vt100, vt220) reach them with Esc and a digit,
// typed within the key wait or as Alt and the digit ("\033" is Esc).
TEST(KeySequences, EscAndADigitAreAFunctionKey) {
  expect_keys({
      {"\0331", KEY_F1},
      {"\0335", KEY_F5},
      {"\0339", KEY_F9},
      {"\0330", KEY_F10},
  });
}

// A vt100's terminfo gives its keypad's application codes as F5..F10; the
// same bytes from another terminal are the keypad's characters.
TEST(KeySequences, TheTerminalsOwnFunctionKeysWinOverTheKeypad) {
  platform::KeyDecoding vt100;
  vt100.function_keys = {"\x1bOP", "\x1bOQ", "\x1bOR", "\x1bOS", "\x1bOt",
                         "\x1bOu", "\x1bOv", "\x1bOl", "\x1bOw", "\x1bOx"};
  expect_keys({{"\x1bOP", KEY_F1},
               {"\x1bOt", KEY_F5},
               {"\x1bOu", KEY_F6},
               {"\x1bOv", KEY_F7},
               {"\x1bOl", KEY_F8},
               {"\x1bOw", KEY_F9},
               {"\x1bOx", KEY_F10},
               {"\x1bOy", '9'},
               {"\x1b[A", KEY_UP},
               {"\0335", KEY_F5}},
              vt100);
  EXPECT_EQ(key_of("\x1bOt"), '4');

  platform::KeyDecoding odd;  // a string that is no sequence the decoder knows
  odd.function_keys[4] = "\x1b[[[5";
  EXPECT_FALSE(platform::decode_key("\x1b[[[", false, odd).has_value());
  EXPECT_EQ(key_of("\x1b[[[5", true, odd), KEY_F5);
}

TEST(KeySequences, UnknownSequencesAreTheUnlistedKey) {
  expect_keys({
      {"\x1b[", KEY_UNKNOWN},
      {"\x1bO", KEY_UNKNOWN},
      {"\x1b[1;3C", KEY_UNKNOWN},
      {"\x1b[Z", KEY_UNKNOWN},
      {"\x1b[99~", KEY_UNKNOWN},
      {"\x1b[200~", KEY_UNKNOWN},
      {"\x1b[<0;3;4M", KEY_UNKNOWN},
      {"\x1b[1;5", KEY_UNKNOWN},
  });
}

// Different bytes may mean one key, as "\r" and "\n" do, and several bytes may make one character:
// "\xc3\xa9" is the single code 0x82. A character without a code page 437 counterpart, or a byte
// that cannot start UTF-8, is still consumed and gives KEY_UNKNOWN.
TEST(KeySequences, PlainBytes) {
  expect_keys({
      {"\x1b", KEY_ESC},
      {"\r", KEY_ENTER},
      {"\n", KEY_ENTER},
      {"\x7f", KEY_BACKSPACE},
      {"\b", KEY_BACKSPACE},
      {"a", 'a'},
      {"\x03", 3},
      {"\x1c", KEY_RIGHT},
      {"\x13", 19},
      {"\x11", 17},
      {"\x1a", 26},
      {"\t", 9},
      // The numeric keypad in application mode.
      {"\x1bOM", KEY_ENTER},
      {"\x1bOq", '1'},
      {"\x1bOk", '+'},
      // Typed in UTF-8: the code page 437 character, or unlisted.
      {"\xc3\xa9", 0x82},
      {"\xc3\xbc", 0x81},
      {"\xe2\x94\x80", 0xC4},
      {"\xe2\x82\xac", KEY_UNKNOWN},
      {"\xff", KEY_UNKNOWN},
  });
}

TEST(KeySequences, WaitsForTheRestOfASequenceUntilInputPauses) {
  for (const char* prefix : {"\x1b", "\x1b[", "\x1bO", "\x1b[1;5", "\x1b[[", "\xe2\x94"}) {
    EXPECT_FALSE(platform::decode_key(prefix, false).has_value())
        << testing::PrintToString(std::string(prefix));
  }
  EXPECT_EQ(key_of("\x1b", true), KEY_ESC);
}

TEST(KeySequences, DecodesOneKeyAtATime) {
  struct Split {
    std::string bytes;
    std::size_t first_length;
    KeyCode first;
  };
  const Split cases[] = {
      {"\x1b[Aab", 3, KEY_UP},
      {"\x1b\x1b", 1, KEY_ESC},  // Esc pressed twice
      // Esc and the next key in one read (typed fast, held up on the way,
      // or Alt with the key): the Esc, then the key.
      {"\x1bx", 1, KEY_ESC},
      {"\x1b\x1bx", 1, KEY_ESC},
      {"\x1b\x1b[A", 1, KEY_ESC},
      {"\x1b\r", 1, KEY_ESC},
      {"\x1b\xc3\xa9", 1, KEY_ESC},
      {"\x1b[\x1b[B", 2, KEY_UNKNOWN},  // a control byte cuts a sequence short
      {"ab", 1, 'a'},
      {"\xc3\xa9x", 2, 0x82},
  };
  for (const Split& c : cases) {
    // The first key is whole: it needs no wait for more bytes.
    for (const bool paused : {false, true}) {
      const std::optional<platform::DecodedKey> decoded = platform::decode_key(c.bytes, paused);
      ASSERT_TRUE(decoded.has_value()) << testing::PrintToString(c.bytes) << paused;
      EXPECT_EQ(decoded->length, c.first_length) << testing::PrintToString(c.bytes);
      EXPECT_EQ(shell::key_code_of(decoded->key), c.first) << testing::PrintToString(c.bytes);
    }
  }
}

}  // namespace

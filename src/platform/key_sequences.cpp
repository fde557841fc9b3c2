#include "platform/key_sequences.h"

#include <cstdint>

#include "platform/cp437.h"

namespace platform {

namespace {

constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t LINE_FEED = 0x0A;
constexpr std::uint8_t CARRIAGE_RETURN = 0x0D;
constexpr std::uint8_t BACKSPACE = 0x08;
constexpr std::uint8_t DELETE = 0x7F;
// Longer parameter lists are no key this decoder knows.
constexpr std::size_t MAX_PARAMETER_BYTES = 16;

constexpr RawKey UNLISTED_KEY{0, scan::UNLISTED};

// An extended key and what the PC keyboard reports for it with Ctrl held.
// Shift leaves the cursor and editing keys as they are and makes the function
// keys unlisted ones; Alt makes every key unlisted.
struct ExtendedKey {
  std::uint8_t plain;
  // Keys that leave this out, such as UP and PGDN, become unlisted under Ctrl.
  std::uint8_t with_ctrl = scan::UNLISTED;
  bool function_key = false;
};

constexpr ExtendedKey UP{scan::UP};
constexpr ExtendedKey DOWN{scan::DOWN};
constexpr ExtendedKey LEFT{scan::LEFT, scan::CTRL_LEFT};
constexpr ExtendedKey RIGHT{scan::RIGHT, scan::CTRL_RIGHT};
constexpr ExtendedKey HOME{scan::HOME, scan::CTRL_HOME};
constexpr ExtendedKey END{scan::END, scan::CTRL_END};
constexpr ExtendedKey PGUP{scan::PGUP};
constexpr ExtendedKey PGDN{scan::PGDN};
constexpr ExtendedKey INS{scan::INS};
constexpr ExtendedKey DEL{scan::DEL};
constexpr ExtendedKey F1{scan::F1, scan::UNLISTED, true};
constexpr ExtendedKey F2{scan::F2, scan::UNLISTED, true};
constexpr ExtendedKey F3{scan::F3, scan::UNLISTED, true};
constexpr ExtendedKey F4{scan::F4, scan::UNLISTED, true};
constexpr ExtendedKey F5{scan::F5, scan::UNLISTED, true};
constexpr ExtendedKey F6{scan::F6, scan::UNLISTED, true};
constexpr ExtendedKey F7{scan::F7, scan::UNLISTED, true};
constexpr ExtendedKey F8{scan::F8, scan::UNLISTED, true};
constexpr ExtendedKey F9{scan::F9, scan::UNLISTED, true};
constexpr ExtendedKey F10{scan::F10, scan::UNLISTED, true};

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
constexpr int NO_MODIFIER = 1;
constexpr int SHIFT_MODIFIER = 2;
constexpr int CTRL_MODIFIER = 5;
constexpr int CTRL_SHIFT_MODIFIER = 6;
constexpr int SHIFT_BIT = 1;
constexpr int CTRL_BIT = 4;

// Taking 1 off gives the modifier bits: 5 becomes 4 (Ctrl), 6 becomes 5 (Ctrl and Shift), 3
// becomes 2 (Alt, unlisted). Ctrl is tested before Shift, so Ctrl-Shift reports the same as Ctrl
// alone. A modifier of 0 or 1 means the plain key.
RawKey with_modifier(const ExtendedKey& key, int modifier) {
  const int bits = modifier - 1;
  if (bits <= 0) return {0, key.plain};
  if ((bits & ~(SHIFT_BIT | CTRL_BIT)) != 0) return UNLISTED_KEY;
  if ((bits & CTRL_BIT) != 0) return {0, key.with_ctrl};
  return key.function_key ? UNLISTED_KEY : RawKey{0, key.plain};
}

// Final letters of CSI and SS3 sequences (ESC [ A, ESC O P, ESC [ 1;5 C).
const ExtendedKey* key_of_letter(char letter) {
  switch (letter) {
    case 'A':
      return &UP;
    case 'B':
      return &DOWN;
    case 'C':
      return &RIGHT;
    case 'D':
      return &LEFT;
    case 'H':
      return &HOME;
    case 'F':
      return &END;
    case 'P':
      return &F1;
    case 'Q':
      return &F2;
    case 'R':
      return &F3;
    case 'S':
      return &F4;
    default:
      return nullptr;
  }
}

// The number before the tilde of ESC [ n ~ (VT220 style, Linux console, rxvt).
const ExtendedKey* key_of_number(int number) {
  // The numbering skips 16, so F6 follows F5 at 17. Callers pass 0 when the number is missing,
  // which ends at the default.
  switch (number) {
    case 1:
    case 7:
      return &HOME;
    case 2:
      return &INS;
    case 3:
      return &DEL;
    case 4:
    case 8:
      return &END;
    case 5:
      return &PGUP;
    case 6:
      return &PGDN;
    case 11:
      return &F1;
    case 12:
      return &F2;
    case 13:
      return &F3;
    case 14:
      return &F4;
    case 15:
      return &F5;
    case 17:
      return &F6;
    case 18:
      return &F7;
    case 19:
      return &F8;
    case 20:
      return &F9;
    case 21:
      return &F10;
    default:
      return nullptr;
  }
}

// The Linux console's ESC [ [ A .. ESC [ [ E.
const ExtendedKey* console_function_key(char letter) {
  constexpr const ExtendedKey* KEYS[] = {&F1, &F2, &F3, &F4, &F5};
  if (letter < 'A' || letter > 'E') return nullptr;
  return KEYS[letter - 'A'];
}

// The numeric keypad in application mode sends ESC O and a letter.
std::optional<std::uint8_t> keypad_character(char letter) {
  // Sixteen characters for the sixteen letters j to y: 'j' is '*', 'p' is at index 6 and gives
  // '0', 'y' gives '9'.
  constexpr std::string_view FROM_J = "*+,-./0123456789";
  if (letter == 'M') return CARRIAGE_RETURN;
  if (letter == 'X') return '=';
  if (letter >= 'j' && letter <= 'y') return FROM_J[letter - 'j'];
  return std::nullopt;
}

// Semicolon-separated decimal numbers; nothing when other bytes appear.
std::optional<int> parameter(std::string_view parameters, int index) {
  int current = 0;
  // -1 means no digit seen yet, which keeps a missing number apart from a typed 0: in ";5", index
  // 0 gives nothing and index 1 gives 5.
  int value = -1;
  for (const char c : parameters) {
    if (c == ';') {
      ++current;
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    } else if (current == index) {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
    }
  }
  if (value < 0) return std::nullopt;
  return value;
}

// Checked before the numbers are read, because parameter() answers nothing both for a missing
// number and for foreign bytes. Without this check ESC [ ? A would fall back to no modifier and
// pass as a plain Up.
bool has_foreign_bytes(std::string_view parameters) {
  for (const char c : parameters) {
    if (c != ';' && (c < '0' || c > '9')) return true;
  }
  return false;
}

int parameter_count(std::string_view parameters) {
  // An empty list has no parameters, while otherwise there is one more than there are semicolons:
  // "5" has 1, "1;5" has 2.
  if (parameters.empty()) return 0;
  int count = 1;
  for (const char c : parameters) count += c == ';' ? 1 : 0;
  return count;
}

RawKey key_or_unlisted(const ExtendedKey* key, int modifier) {
  return key == nullptr ? UNLISTED_KEY : with_modifier(*key, modifier);
}

// ESC [ parameters final.
RawKey control_sequence_key(std::string_view parameters, char final) {
  if (has_foreign_bytes(parameters)) return UNLISTED_KEY;
  // The modifier is the second parameter: ESC [ 1;5 C gives 5, so RIGHT reports CTRL_RIGHT. ESC [
  // C has none and stays plain.
  const int modifier = parameter(parameters, 1).value_or(NO_MODIFIER);
  switch (final) {
    case '~':
      return key_or_unlisted(key_of_number(parameter(parameters, 0).value_or(0)), modifier);
    // rxvt marks Ctrl, Shift and Ctrl-Shift in the final byte.
    case '^':
      // The final byte alone sets the modifier here, and a second parameter is ignored: ESC [ 7 ^
      // is HOME with Ctrl.
      return key_or_unlisted(key_of_number(parameter(parameters, 0).value_or(0)), CTRL_MODIFIER);
    case '$':
      return key_or_unlisted(key_of_number(parameter(parameters, 0).value_or(0)), SHIFT_MODIFIER);
    case '@':
      return key_or_unlisted(key_of_number(parameter(parameters, 0).value_or(0)),
                             CTRL_SHIFT_MODIFIER);
    // rxvt's Shift-arrows.
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      return key_or_unlisted(key_of_letter(static_cast<char>(final - 'a' + 'A')), SHIFT_MODIFIER);
    default:
      return key_or_unlisted(key_of_letter(final), modifier);
  }
}

// ESC O parameters final; a modifier, if any, is the last parameter.
RawKey single_shift_key(std::string_view parameters, char final) {
  if (has_foreign_bytes(parameters)) return UNLISTED_KEY;
  const int count = parameter_count(parameters);
  // ESC O 5 C has one parameter, so index 0 gives Ctrl; ESC O 1;5 C has two, so index 1 gives the
  // same. An empty last parameter becomes 0, which with_modifier treats as no modifier.
  const int modifier = count == 0 ? NO_MODIFIER : parameter(parameters, count - 1).value_or(0);
  if (count == 0) {
    // rxvt's Ctrl-arrows.
    if (final >= 'a' && final <= 'd') {
      return key_or_unlisted(key_of_letter(static_cast<char>(final - 'a' + 'A')), CTRL_MODIFIER);
    }
    // Keypad keys answer as typed characters with scan code 0, the reverse of extended keys, which
    // have character 0. They are looked up only when there are no parameters.
    if (const std::optional<std::uint8_t> c = keypad_character(final)) return {*c, 0};
  }
  return key_or_unlisted(key_of_letter(final), modifier);
}

// For input that ends in the middle of a key. After a pause everything received becomes one
// unlisted key, so its bytes are not read again as typed text.
std::optional<DecodedKey> incomplete(std::string_view bytes, bool input_paused) {
  if (!input_paused) return std::nullopt;
  return DecodedKey{UNLISTED_KEY, bytes.size()};
}

// A sequence introduced by ESC [ or ESC O, whose body starts at start.
std::optional<DecodedKey> decode_sequence(std::string_view bytes, std::size_t start,
                                          bool input_paused) {
  // Needs start to be at least 1, as the byte before the body tells the two kinds of sequence
  // apart.
  const char introducer = bytes[start - 1];
  // The second '[' would otherwise count as the final byte, and the letter after it would show up
  // as typed text.
  if (introducer == '[' && start < bytes.size() && bytes[start] == '[') {
    if (start + 1 >= bytes.size()) return incomplete(bytes, input_paused);
    return DecodedKey{key_or_unlisted(console_function_key(bytes[start + 1]), NO_MODIFIER),
                      start + 2};
  }
  std::size_t end = start;
  while (end < bytes.size() && bytes[end] >= 0x30 && bytes[end] <= 0x3F) {
    // A 17th parameter byte ends the attempt, so an endless run of digits cannot keep the caller
    // waiting. The bytes up to here are used up and decoding resumes at this one.
    if (end - start >= MAX_PARAMETER_BYTES) return DecodedKey{UNLISTED_KEY, end};
    ++end;
  }
  if (end == bytes.size()) return incomplete(bytes, input_paused);
  // A byte of 0x80 or above also fails the test below: it is negative where char is signed and
  // greater than 0x7E where it is not.
  const char final = bytes[end];
  // A control byte cuts the sequence short; it starts the next key.
  if (final < 0x20 || final > 0x7E) return DecodedKey{UNLISTED_KEY, end};
  const std::string_view parameters = bytes.substr(start, end - start);
  const RawKey key = introducer == '[' ? control_sequence_key(parameters, final)
                                       : single_shift_key(parameters, final);
  // For ESC [ 1;5 C the body starts at 2 and the final byte is at 5, so the length is 6.
  return DecodedKey{key, end + 1};
}

bool introduces_sequence(char c) {
  return c == '[' || c == 'O';
}

// Esc and a digit typed within the key wait (or Alt and a digit) stand for
// the function keys a keyboard may lack: 1..9 are F1..F9, 0 is F10.
std::optional<std::uint8_t> function_key_of_digit(char digit) {
  constexpr std::uint8_t KEYS[] = {scan::F10, scan::F1, scan::F2, scan::F3, scan::F4,
                                   scan::F5,  scan::F6, scan::F7, scan::F8, scan::F9};
  if (digit < '0' || digit > '9') return std::nullopt;
  return KEYS[digit - '0'];
}

std::optional<DecodedKey> decode_escape(std::string_view bytes, bool input_paused) {
  if (bytes.size() == 1) {
    if (!input_paused) return std::nullopt;
    return DecodedKey{{ESC, 0}, 1};
  }
  if (introduces_sequence(bytes[1])) return decode_sequence(bytes, 2, input_paused);
  if (const std::optional<std::uint8_t> f = function_key_of_digit(bytes[1])) {
    return DecodedKey{{0, *f}, 2};
  }
  // Esc and the next key arrived together (typed fast, held up on the way,
  // or Alt with a key): the Esc, and then that key on its own.
  return DecodedKey{{ESC, 0}, 1};
}

std::optional<DecodedKey> decode_utf8(std::string_view bytes, bool input_paused) {
  const Utf8Char c = read_utf8_char(bytes);
  if (c.truncated) return incomplete(bytes, input_paused);
  const std::optional<std::uint8_t> byte =
      c.code_point ? unicode_to_cp437(*c.code_point) : std::nullopt;
  // A character without a code page 437 byte still uses up its full length, so its later bytes are
  // not decoded as keys.
  return DecodedKey{byte ? RawKey{*byte, 0} : UNLISTED_KEY, c.length};
}

// A character of a single-byte locale.
DecodedKey decode_high_byte(std::uint8_t byte, const KeyDecoding& decoding) {
  const char32_t character = decoding.high_bytes[byte - 0x80];
  const std::optional<std::uint8_t> shown =
      character != 0 ? unicode_to_cp437(character) : std::nullopt;
  return DecodedKey{shown ? RawKey{*shown, 0} : UNLISTED_KEY, 1};
}

// One of the terminal's own function key strings; answers nothing, with
// waiting set, when the bytes may still become one.
std::optional<DecodedKey> terminal_function_key(std::string_view bytes, bool input_paused,
                                                const KeyDecoding& decoding, bool& waiting) {
  constexpr std::uint8_t KEYS[] = {scan::F1, scan::F2, scan::F3, scan::F4, scan::F5,
                                   scan::F6, scan::F7, scan::F8, scan::F9, scan::F10};
  for (std::size_t i = 0; i < decoding.function_keys.size(); ++i) {
    const std::string& key = decoding.function_keys[i];
    if (key.size() < 2) continue;
    if (bytes.starts_with(key)) return DecodedKey{{0, KEYS[i]}, key.size()};
    if (!input_paused && std::string_view(key).starts_with(bytes)) waiting = true;
  }
  return std::nullopt;
}

}  // namespace

std::optional<DecodedKey> decode_key(std::string_view bytes, bool input_paused,
                                     const KeyDecoding& decoding) {
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  switch (first) {
    case ESC: {
      bool waiting = false;
      if (const std::optional<DecodedKey> key =
              terminal_function_key(bytes, input_paused, decoding, waiting)) {
        return key;
      }
      if (waiting) return std::nullopt;
      return decode_escape(bytes, input_paused);
    }
    case LINE_FEED:
      return DecodedKey{{CARRIAGE_RETURN, 0}, 1};
    case DELETE:
      return DecodedKey{{BACKSPACE, 0}, 1};
    case 0:
      return DecodedKey{UNLISTED_KEY, 1};
    default:
      break;
  }
  if (first >= 0x80) {
    if (decoding.single_byte) return decode_high_byte(first, decoding);
    return decode_utf8(bytes, input_paused);
  }
  return DecodedKey{{first, 0}, 1};
}

}  // namespace platform

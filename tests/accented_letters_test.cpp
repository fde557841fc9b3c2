/*
 * Follows accented letters through the program: from the UTF-8 bytes a terminal sends, through the
 * key decoder into a student's name as one code page 437 byte, and out again to the screen, to
 * UTF-8 text and to a printer in either charset. Other tests check that characters outside the
 * accepted letters leave a name unchanged and that plain ASCII is printed as it is.
 */
#include "platform/accented_letters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cli/field_text.h"
#include "platform/key_sequences.h"
#include "platform/printer_destination.h"
#include "screen/screen_state.h"
#include "storage/storage_state.h"
#include "support/test_app.h"

using testing_support::MemoryPrinter;
using testing_support::TestApp;

namespace {

constexpr int NAME_ROW = 5;
constexpr int NAME_COL = 4;

// A UTF-8 character as the terminal sends it, through the key decoder.
void type_utf8(TestApp& t, const std::string& typed) {
  const std::optional<platform::DecodedKey> decoded = platform::decode_key(typed, true);
  ASSERT_TRUE(decoded);
  // The decoder must use up the whole sequence; a shorter length would leave trailing bytes to be
  // read as further keys.
  EXPECT_EQ(decoded->length, typed.size()) << typed;
  t.terminal.push(decoded->key);
  t.keys({});
}

// The reference is taken before the printer wrapper takes ownership of the memory printer. It
// stays valid up to the return, which copies the bytes while the wrapper still lives.
std::string printed(const std::string& bytes, platform::PrinterCharset charset) {
  auto memory = std::make_unique<MemoryPrinter>();
  MemoryPrinter& sink = *memory;
  const std::unique_ptr<print::Printer> printer = platform::in_charset(std::move(memory), charset);
  EXPECT_TRUE(printer->begin_job() && printer->write(bytes.data(), bytes.size()) &&
              printer->end_job());
  return sink.bytes;
}

}  // namespace

TEST(AccentedLetters, TypedStoredShownExportedPrintedAndSorted) {
  struct Case {
    const char* typed;    // as a UTF-8 terminal sends it
    std::uint8_t stored;  // the code page 437 byte in the class file
    const char* base;     // the letters it sorts as
  };
  const Case cases[] = {
      {"Ç", 0x80, "C"}, {"ü", 0x81, "u"}, {"é", 0x82, "e"},  {"â", 0x83, "a"},  {"ä", 0x84, "a"},
      {"à", 0x85, "a"}, {"å", 0x86, "a"}, {"ç", 0x87, "c"},  {"ê", 0x88, "e"},  {"ë", 0x89, "e"},
      {"è", 0x8A, "e"}, {"ï", 0x8B, "i"}, {"î", 0x8C, "i"},  {"ì", 0x8D, "i"},  {"Ä", 0x8E, "A"},
      {"Å", 0x8F, "A"}, {"É", 0x90, "E"}, {"æ", 0x91, "ae"}, {"Æ", 0x92, "AE"}, {"ô", 0x93, "o"},
      {"ö", 0x94, "o"}, {"ò", 0x95, "o"}, {"û", 0x96, "u"},  {"ù", 0x97, "u"},  {"ÿ", 0x98, "y"},
      {"Ö", 0x99, "O"}, {"Ü", 0x9A, "U"}, {"á", 0xA0, "a"},  {"í", 0xA1, "i"},  {"ó", 0xA2, "o"},
      {"ú", 0xA3, "u"}, {"ñ", 0xA4, "n"}, {"Ñ", 0xA5, "N"},  {"ß", 0xE1, "ss"},
  };
  TestApp t;
  t.start();
  t.keys({KEY_LEFT});  // the name of student 1
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    type_utf8(t, c.typed);
    const char* name = t.app.storage.record.names[1];
    EXPECT_EQ(static_cast<std::uint8_t>(name[0]), c.stored);
    // The typed character has two bytes in UTF-8, but the name must hold just one, followed by its
    // terminator.
    EXPECT_EQ(name[1], '\0');
    EXPECT_EQ(t.app.screen.buffer.cells[NAME_ROW][NAME_COL].ch, c.stored);
    EXPECT_EQ(cli::slot_utf8(t.app.storage.record.names[1]), c.typed);
    const std::string byte(1, static_cast<char>(c.stored));
    EXPECT_EQ(printed(byte, platform::PrinterCharset::utf8), c.typed);
    EXPECT_EQ(printed(byte, platform::PrinterCharset::cp437), byte);
    EXPECT_STREQ(platform::base_letters(c.stored), c.base);
    // Empties the name again, so the next letter also lands in its first byte, where the checks
    // look.
    t.keys({KEY_BACKSPACE});
  }
}

TEST(AccentedLetters, CharactersTheFieldsCannotTakeAreRefused) {
  TestApp t;
  t.start();
  t.keys({KEY_LEFT, "Al"});
  // Missing from the code page, or there but no letter (Γ, ½, £, µ).
  for (const char* typed : {"Ł", "€", "ő", "Γ", "½", "£", "µ"}) {
    type_utf8(t, typed);
    EXPECT_STREQ(t.app.storage.record.names[1], "Al") << typed;
  }
  // Tries every byte value. The accepted ranges hold 27 + 6 + 1 = 34 letters, as many as the table
  // of the first test, so a letter added to one belongs in the other.
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const bool letter =
        (byte >= 0x80 && byte <= 0x9A) || (byte >= 0xA0 && byte <= 0xA5) || byte == 0xE1;
    EXPECT_EQ(platform::is_accented_letter(static_cast<std::uint8_t>(byte)), letter) << byte;
  }
}

TEST(AccentedLetters, PlainAsciiPrintsByteForByteInEitherCharset) {
  // Starts with the zero byte, so the comparison also shows that printing goes by length and does
  // not stop at a terminator.
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
  EXPECT_EQ(printed(ascii, platform::PrinterCharset::utf8), ascii);
  // Box characters of the code page reach a text printer as UTF-8 too.
  EXPECT_EQ(printed("\xDA\xC4\xBF\r\n\xB3 \xB3\r\n\xC0\xC4\xD9\f", platform::PrinterCharset::utf8),
            "┌─┐\r\n│ │\r\n└─┘\f");
}

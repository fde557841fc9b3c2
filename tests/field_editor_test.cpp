#include "screen/field_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "class_files_fixture.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"
#include "support/test_app.h"

using testing_support::TestApp;

namespace {

constexpr int FIELD_ROW = 3;
constexpr int FIELD_COL = 10;

// The field's characters stand from row 3, column 10.
void place_at_field(App& app) {
  screen::set_cursor(app, FIELD_ROW, FIELD_COL + app.screen.edit_position);
}

struct FieldEditor : ::testing::Test {
  TestApp t;
  App& app = t.app;
  // A 21-byte slot like a title or name; the bytes past the field are
  // marked so a stray write shows.
  char slot[24];

  void SetUp() override {
    std::memset(slot, 0, sizeof slot);
    slot[21] = '#';
    slot[22] = '#';
  }

  // Feed keys to the field; answers the result of each.
  std::vector<int> type(const std::vector<KeyCode>& keys, int last_index,
                        screen::CharFilter filter = screen::accepts_printable,
                        std::uint8_t attr = screen::ATTR_NORMAL) {
    std::vector<int> results;
    for (KeyCode k : keys) {
      results.push_back(
          screen::edit_field_key(app, attr, slot, last_index, filter, place_at_field, k));
    }
    return results;
  }
};

TEST_F(FieldEditor, BackspaceMovesBackWithoutErasing) {
  const std::vector<KeyCode> keys = {'1', '2', '3', KEY_BACKSPACE, KEY_BACKSPACE, '9'};
  const struct {
    int last_index;
    const char* text;
    std::vector<int> results;
    int position;
  } cases[] = {
      {18, "193", {0, 0, 0, 0, 0, 0}, 2},  // a title field
      {2, "923", {0, 0, 1, 0, 0, 0}, 1},   // a grade cell: the third key filled it
  };
  for (const auto& c : cases) {
    SetUp();
    app.screen.edit_position = 0;
    EXPECT_EQ(type(keys, c.last_index, screen::accepts_grade_char), c.results) << c.last_index;
    EXPECT_STREQ(slot, c.text) << c.last_index;
    EXPECT_EQ(app.screen.edit_position, c.position) << c.last_index;
  }
}

TEST_F(FieldEditor, AFullFieldKeepsReplacingItsLastCharacter) {
  EXPECT_EQ(type({'8', '5', '7', '4'}, 2, screen::accepts_grade_char),
            (std::vector<int>{0, 0, 1, 1}));
  EXPECT_STREQ(slot, "854");
  EXPECT_EQ(app.screen.edit_position, 2);
  EXPECT_EQ(slot[3], '\0');  // the slot's terminator is never typed over
  // The echo went to the last cell and the cursor is left just past it.
  EXPECT_EQ(t.text_at(FIELD_ROW, FIELD_COL, 3), "854");
  EXPECT_EQ(t.cursor_col(), FIELD_COL + 3);
}

TEST_F(FieldEditor, EchoesInTheGivenAttributeAndPlacesTheCursorOnTheNextCharacter) {
  EXPECT_EQ(type({'M', 'a'}, 18, screen::accepts_printable, screen::ATTR_BRIGHT),
            (std::vector<int>{0, 0}));
  EXPECT_EQ(t.text_at(FIELD_ROW, FIELD_COL, 2), "Ma");
  EXPECT_EQ(t.attr_at(FIELD_ROW, FIELD_COL), 15);
  EXPECT_EQ(t.attr_at(FIELD_ROW, FIELD_COL + 1), 15);
  EXPECT_EQ(t.cursor_row(), FIELD_ROW);
  EXPECT_EQ(t.cursor_col(), FIELD_COL + 2);
  EXPECT_EQ(app.screen.current_attr, 7);
}

TEST_F(FieldEditor, KeysNotForTheFieldChangeNothing) {
  std::strcpy(slot, "B+");
  app.screen.edit_position = 1;
  for (KeyCode key : {KeyCode{'G'}, KeyCode{'/'}, KEY_ENTER, KEY_DOWN, KEY_F1, KEY_REFRESH}) {
    EXPECT_EQ(type({key}, 2, screen::accepts_grade_char), std::vector<int>{2}) << int(key);
  }
  app.screen.edit_position = 0;
  EXPECT_EQ(type({KEY_BACKSPACE}, 2, screen::accepts_grade_char), std::vector<int>{2});
  EXPECT_STREQ(slot, "B+");
  EXPECT_EQ(app.screen.edit_position, 0);
  EXPECT_EQ(t.row_text(FIELD_ROW), std::string(80, ' '));  // nothing echoed
  EXPECT_EQ(t.cursor_col(), FIELD_COL);                    // but the cursor was placed on the field
}

TEST_F(FieldEditor, TypingPastAShortTextLengthensItUpToTheLastIndex) {
  std::strcpy(slot, "Ann");
  app.screen.edit_position = 3;
  EXPECT_EQ(type({'e', 't', 't', 'e'}, 5), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_STREQ(slot, "Annete");
  EXPECT_EQ(std::string(slot + 21, 2), "##");
}

// Old bytes behind a text's terminator (from another program, an older
// version, a shorter text copied over a longer one) never join the text:
// typing over the terminator ends the text after the typed character.
TEST_F(FieldEditor, TypingOverTheTerminatorClearsTheOldBytesBehindIt) {
  std::memcpy(slot, "7\0002", 3);  // a cell showing "7"
  EXPECT_EQ(type({'7', '7'}, 2, screen::accepts_grade_char), (std::vector<int>{0, 0}));
  EXPECT_EQ(std::string(slot, 4), std::string("77\0\0", 4));

  SetUp();
  std::memcpy(slot, "Ann\0ette", 8);  // a title showing "Ann"
  app.screen.edit_position = 3;
  EXPECT_EQ(type({'a'}, 18), std::vector<int>{0});
  EXPECT_EQ(std::string(slot, 21), std::string("Anna") + std::string(17, '\0'));
  EXPECT_EQ(std::string(slot + 21, 2), "##");
}

TEST_F(FieldEditor, AStaleEditPositionNeverWritesPastTheField) {
  app.screen.edit_position = 15;  // left over from a longer field
  EXPECT_EQ(type({'7'}, 2, screen::accepts_grade_char), std::vector<int>{1});
  EXPECT_EQ(std::string(slot, 4), std::string("\0\0"
                                              "7\0",
                                              4));
  EXPECT_EQ(std::string(slot + 4, 17), std::string(17, '\0'));
}

TEST(CharFilters, AcceptTheirCharactersOnly) {
  const struct {
    screen::CharFilter filter;
    const char* name;
    std::string accepted;
  } cases[] = {
      {screen::accepts_printable, "printable",
       [] {
         std::string s;
         for (int c = 32; c <= 126; ++c) s.push_back(static_cast<char>(c));
         // The accented letters: Ç ü é ... Ö Ü, á í ó ú ñ Ñ, ß.
         for (int c = 0x80; c <= 0x9A; ++c) s.push_back(static_cast<char>(c));
         for (int c = 0xA0; c <= 0xA5; ++c) s.push_back(static_cast<char>(c));
         s.push_back('\xE1');
         return s;
       }()},
      {screen::accepts_digit_or_blank, "digit or blank", "0123456789 "},
      {screen::accepts_grade_char, "grade", "ABCDEFabcdef0123456789 -+*xX"},
  };
  for (const auto& c : cases) {
    for (int key = 0; key <= 255; ++key) {
      const bool expected = c.accepted.find(static_cast<char>(key)) != std::string::npos;
      EXPECT_EQ(c.filter(static_cast<KeyCode>(key)), expected) << c.name << " key " << key;
    }
  }
}

}  // namespace

// The same through a class file: what the grid shows after the keys is what
// the file holds after quitting. A cell with no terminator in its four bytes
// shows its three characters, and the history tells the same three.
TEST(FieldEditorOverAFile, OldBytesBehindATerminatorStayOutOfTheText) {
  testing_support::TempDir dir;
  storage::ClassRecord record = testing_support::new_class_record();
  std::memcpy(record.names[1], "Ann\0ette", 8);
  std::memcpy(record.headers[1].title, "Quiz", 4);
  std::memcpy(record.cells[1][1], "7\0002", 3);
  std::memcpy(record.cells[2][1], "1234", 4);
  testing_support::write_class_file(dir, 1, record);
  TestApp t(dir.path());
  t.start();
  EXPECT_EQ(t.text_at(5, 0, 51), "  ) Ann                    7                   123 ");
  t.keys({"77", KEY_RIGHT, "9", KEY_LEFT, KEY_LEFT, "Anna", KEY_DOWN});
  EXPECT_EQ(t.text_at(5, 0, 51), "  ) Anna                   77                  923 ");
  EXPECT_NE(t.history().find("\t#2\t123 -> 923\trow 1\n"), std::string::npos) << t.history();
  t.keys({KEY_ESC, "y"});
  const storage::ClassRecord saved = testing_support::read_class_file(dir, 1);
  EXPECT_EQ(std::string(saved.cells[1][1], 4), std::string("77\0\0", 4));
  EXPECT_EQ(std::string(saved.names[1], 8), std::string("Anna\0\0\0\0", 8));
}

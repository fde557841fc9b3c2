#include <gtest/gtest.h>

#include <string>

#include "averaging/averaging_state.h"
#include "print/class_sweep.h"
#include "print_fixture.h"
#include "storage/storage_state.h"

using namespace print_fixture;

namespace {

// Class n with two students and assignments titled so that it has `terms`
// terms (every title after the first that starts with "*" opens one).
void write_class_with_terms(TestApp& t, int n, int terms) {
  clear_record(t.app);
  set_text(t.app.storage.directory.entries[n - 1], "Class " + std::to_string(n));
  set_student(t.app, 1, " 1", "Adams, Ann");
  set_student(t.app, 2, " 2", "Baker, Bo");
  for (int a = 1; a <= terms; ++a) {
    set_assignment(t.app, a, "09/01/26", a == 1 ? "Quiz" : "*Term " + std::to_string(a));
    set_grade(t.app, a, 1, "80");
    set_grade(t.app, a, 2, "90");
  }
  write_class_file(t, n);
}

}  // namespace

// Every sweep over the classes, and the report-card gathering, names at its
// end the classes it skipped for the missing term; loading the next class
// used to wipe the refusal.
TEST(MissingTerm, SweepsNameTheClassesTheySkipped) {
  const struct {
    int entry;
    std::vector<KeyCode> keys;  // what the entry asks for, after Enter
  } cases[] = {
      {1, {}}, {4, {}}, {8, {KEY_ENTER}}, {9, {}}, {10, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.entry));
    TestApp t;
    t.start();
    write_class_with_terms(t, 2, 1);
    write_class_with_terms(t, 5, 3);
    write_class_with_terms(t, 7, 2);
    write_class_with_terms(t, 1, 3);
    name_class(t.app, "Class 1");
    t.app.averaging.selected_term = 3;
    choose_print_entry(t, c.entry);
    for (KeyCode key : c.keys) t.key(key);
    EXPECT_EQ(t.text_at(0, 4, 30), "TERM 3 MISSING IN CLASSES 2, 7");
    EXPECT_EQ(t.app.storage.current_class, 1);
  }
}

TEST(MissingTerm, MessageNamesOneOrManyAndFitsTheMessageLine) {
  const struct {
    std::vector<int> classes;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{4}, "TERM 3 MISSING IN CLASS 4"},
      {{2, 7}, "TERM 3 MISSING IN CLASSES 2, 7"},
      {{1, 2, 3, 4, 5, 6}, "TERM 3 MISSING IN CLASSES 1, 2, 3, 4, 5, 6"},
      {{1, 2, 3, 4, 5, 6, 7}, "TERM 3 MISSING IN CLASSES 1, 2, 3, 4, 5, ..."},
      {{11, 12, 13, 14, 15, 20}, "TERM 3 MISSING IN CLASSES 11, 12, 13, ..."},
  };
  for (const auto& c : cases) {
    bool missing[print::REPORT_CARD_CLASSES + 1] = {};
    for (int n : c.classes) missing[n] = true;
    const std::string text = print::missing_term_message(3, missing);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(text.size(), 44u) << text;
  }
}

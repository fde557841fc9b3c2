#pragma once
#include <algorithm>
#include <cstring>
#include <string>

#include "app.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"
#include "support/test_app.h"
#include "utilities/utilities_menu.h"
#include "utilities/utilities_state.h"

// A small class to move around: students with numbers, names, codes and
// grades in assignments 1, 2 and 64, and identities, so that a test sees whether everything
// of a student travels together.
namespace utilities_fixture {

inline void set_text(char* slot, std::size_t size, const char* text) {
  std::memset(slot, 0, size);
  std::memcpy(slot, text, std::min(std::strlen(text), size - 1));
}

template <std::size_t N>
void set_text(char (&slot)[N], const char* text) {
  set_text(slot, N, text);
}

inline void set_student(App& app, int s, const char* number, const char* name, const char* code) {
  storage::ClassRecord& r = app.storage.record;
  std::memcpy(r.student_numbers[s], number, 3);
  set_text(r.names[s], name);
  set_text(r.secret_codes[s], code);
  // A school system's identity, which travels with the student.
  storage::set_identity(app.storage.identities.students[s], std::string("id-") + code);
}

inline void set_grade(App& app, int a, int s, const char* grade) {
  set_text(app.storage.record.cells[a][s], grade);
}

inline void set_assignment(App& app, int a, const char* date, const char* title) {
  set_text(app.storage.record.headers[a].date, date);
  set_text(app.storage.record.headers[a].title, title);
}

// Class k's entry in the class directory, and the class name of the record
// when k is the current class.
inline void set_class_name(App& app, int k, const char* name) {
  set_text(app.storage.directory.entry(k), 21, name);
  if (k == app.storage.current_class) set_text(app.storage.record.names[0], name);
}

// Four students; grades in assignments 1, 2 and 64 that differ per student.
inline void four_students(App& app) {
  set_student(app, 1, " 1", "Dover, Ben", "1111");
  set_student(app, 2, " 2", "Adams, Ann", "2222");
  set_student(app, 3, " 3", "Cole, Cy", "3333");
  set_student(app, 4, " 4", "Baker, Bo", "4444");
  set_assignment(app, 1, "09/01/26", "Quiz");
  set_assignment(app, 2, "09/08/26", "Test");
  const char* grades[5][3] = {
      {}, {"70", "75", "71"}, {"95", "90", "92"}, {"80", "85", "83"}, {"60", "65", "64"}};
  for (int s = 1; s <= 4; ++s) {
    set_grade(app, 1, s, grades[s][0]);
    set_grade(app, 2, s, grades[s][1]);
    set_grade(app, 64, s, grades[s][2]);
  }
}

// Everything of slot s that travels with its student.
inline std::string student_of(const App& app, int s) {
  const storage::ClassRecord& r = app.storage.record;
  std::string out(r.student_numbers[s], 3);
  out.append(r.names[s], sizeof r.names[s]);
  out.append(r.secret_codes[s], sizeof r.secret_codes[s]);
  for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) out.append(r.cells[a][s], 4);
  out += app.storage.identities.students[s];
  return out;
}

inline std::string name_of(const App& app, int s) {
  return app.storage.record.names[s];
}

// The record bytes as a file would hold them.
inline std::string record_bytes(const storage::ClassRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// The utilities menu opened on an entry, which is chosen.
inline void open_utility(testing_support::TestApp& t, utilities::MenuEntry entry) {
  t.app.utilities.menu_selection = static_cast<std::int16_t>(entry);
  t.keys({KEY_F2, KEY_ENTER});
}

}  // namespace utilities_fixture

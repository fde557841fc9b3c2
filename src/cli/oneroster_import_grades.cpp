/*
 * Brings the line items and results of one class from a OneRoster bundle into that class's
 * assignments and grade cells. plan_grades reads the bundle and the class, gathers problems in one
 * list and refuses the import if there are any, before it changes the record. Items and grades
 * that would change nothing are then dropped. The rest goes into two callbacks of the plan: one
 * sets headers and cells, the other, which must run after it, compares the record with a copy
 * taken before and words the history lines.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "app.h"
#include "averaging/grade_values.h"
#include "averaging/number_reading.h"
#include "cli/command_call.h"
#include "cli/counted.h"
#include "cli/exit_codes.h"
#include "cli/field_text.h"
#include "cli/grade_change_lines.h"
#include "cli/input_file.h"
#include "cli/oneroster_command.h"
#include "cli/writing_command.h"
#include "exchange/bundle_reader.h"
#include "exchange/cp437_text.h"
#include "history/history_line.h"
#include "platform/printable_text.h"
#include "print/class_sweep.h"
#include "screen/field_editor.h"
#include "storage/class_files.h"
#include "storage/storage_state.h"
#include "undo/class_change_history.h"

namespace cli {

namespace {

// The limit given to field_text. set_assignment copies the resulting bytes with no further check,
// so it must not exceed the size of the header's title.
constexpr std::size_t TITLE_LENGTH = 19;

// One line item of the class, its values still as the bundle writes them. The assignment is the
// slot it goes to, counted from 1; 0 means none has been found yet.
struct LineItem {
  std::string id;
  std::string title;
  std::string due;
  std::string max;
  int line = 0;
  int assignment = 0;
};

// One grade for one cell. The text has one to three characters, because cell_text returns nothing
// longer and empty texts are not stored. The old grade is filled in after the results have been
// read.
struct Grade {
  int assignment = 0;
  int student = 0;
  std::string text;
  int line = 0;
  std::string old;  // what the cell holds, trimmed
  int points = 0;   // the assignment's possible points, as the bundle sets them
};

// "2026-09-21" as the class file's date "09/21/26".
std::string korva_date(const std::string& iso) {
  // The text must already have the form YYYY-MM-DD, since substr throws when its start lies past
  // the end. In the example, offsets 5, 8 and 2 give "09", "21" and "26".
  return iso.substr(5, 2) + "/" + iso.substr(8, 2) + "/" + iso.substr(2, 2);
}

// A whole number 0..999 written with digits only.
bool whole_points(const std::string& text, int& value) {
  // Three digits at most keep the number within 999 and atoi from overflowing. "007" passes as 7;
  // "", "-5" and "15.0" do not, and then value is left unchanged.
  if (text.empty() || text.size() > 3 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  value = std::atoi(text.c_str());
  return true;
}

// What a result puts in its cell, or why it cannot.
std::string cell_text(const exchange::TableRow& row, const exchange::FileTable& table, int points,
                      std::string& why) {
  // The order decides: an exempt status wins over both scores, and a usable text score wins over
  // the number.
  const std::string status(row[exchange::column_of(table, "scoreStatus")]);
  if (status == "exempt") return "X";
  // A table of ten columns or fewer is not asked for textScore. Column 0 then stands for "no such
  // column", and typed stays empty.
  const std::size_t text_column =
      table.columns.size() > 10 ? exchange::column_of(table, "textScore") : 0;
  const std::string typed = text_column != 0 ? std::string(row[text_column]) : "";
  if (!typed.empty()) {
    // The text must fit the three characters of a cell and hold just the characters the grade
    // editor accepts. One that does not, such as "Excellent", is passed over without a problem and
    // the score is used.
    const bool fits =
        typed.size() <= 3 && std::all_of(typed.begin(), typed.end(), [](char c) {
          return screen::accepts_grade_char(static_cast<KeyCode>(static_cast<unsigned char>(c)));
        });
    // The text is tried on a default scale, not the class's own. It must also begin with a letter,
    // so a text score "85" is left to the score column.
    averaging::GradeScale percent;
    if (fits && averaging::is_letter(typed[0]) &&
        averaging::value_of_grade_text(percent, 100, typed.c_str()) >= 0) {
      return typed;
    }
  }
  const std::string score(row[exchange::column_of(table, "score")]);
  // No score is not an error: the text is empty and so is why, and the caller leaves the cell
  // alone.
  if (score.empty()) return "";
  int whole = 0;
  if (whole_points(score, whole)) return score;
  const double value = std::strtod(score.c_str(), nullptr);
  // Of 20 points, 17.04 rounds to 17, and both give 85 percent, so the cell gets "17". 17.5 rounds
  // to 18, which gives 90 against 88, so it is refused. With 0 points there is no percent to
  // compare, and a score that is not plain digits is refused.
  const long rounded = std::lround(value);
  // A score of fractions keeps its grade when its whole points give the
  // same whole percent, as korva's scores sent out always do.
  if (rounded >= 0 && rounded <= 999 && points > 0 &&
      std::lround(rounded * 100.0 / points) == std::lround(value * 100.0 / points)) {
    return std::to_string(rounded);
  }
  // The result is empty here too, so the caller tells this from a missing score by why alone.
  why = "score " + platform::quoted(score) + " does not fit a grade cell (whole points 0 to 999)";
  return "";
}

// Whether a grade coming in is the one the cell holds: the same text in
// either case ("x" and "X", "b+" and "B+"), or, when neither is a letter,
// the same value (points missed "-5" and the score "15" of 20 points, a
// makeup "*85" and "85"). The cell then keeps the grade as it was typed.
bool same_grade(const Grade& grade) {
  const std::string& a = grade.old;
  const std::string& b = grade.text;
  // toupper is undefined for negative values, which a plain char above 127 may have, so the
  // character goes through unsigned char.
  const auto upper = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
  // With both ends given, equal also compares the lengths, so "B" and "B+" differ.
  if (std::equal(a.begin(), a.end(), b.begin(), b.end(),
                 [&](char x, char y) { return upper(x) == upper(y); })) {
    return true;
  }
  const auto letter = [](const std::string& t) {
    return std::any_of(t.begin(), t.end(), [](char c) { return averaging::is_letter(c); });
  };
  // Letters match by their text alone, so an "A" is not the same as a number of equal worth. An
  // empty cell is not the same as a grade coming in, so it gets filled.
  if (a.empty() || letter(a) || letter(b)) return false;
  const averaging::GradeScale percent;
  // Both texts are valued with the points the bundle sets. If those are 25, a "-5" in the cell is
  // worth 20 and no longer matches a score of 15.
  const std::int16_t points = static_cast<std::int16_t>(grade.points);
  const auto value = [&](const std::string& text) {
    // The array starts as zeros and its last byte is not copied to, so the cell always ends in a
    // zero.
    char cell[sizeof(storage::GradeCell)] = {};
    std::memcpy(cell, text.data(), std::min(text.size(), sizeof cell - 1));
    return averaging::value_of_cell(percent, cell, points);
  };
  // Two texts that cannot be read as grades would both give GRADE_ERROR; testing for it keeps them
  // from counting as equal.
  return value(a) != averaging::GRADE_ERROR && value(a) == value(b);
}

// Gives the assignment the line item's title, due date, possible points and
// identity.
void set_assignment(storage::AssignmentHeader& header, storage::Identity& id,
                    const LineItem& item) {
  // plan_grades calls this twice for an item, first on copies to see whether anything would change
  // and later on the record. It must therefore touch nothing but the header and identity it is
  // given.
  const exchange::FieldText title = exchange::field_text(item.title, TITLE_LENGTH);
  // Clearing the whole field leaves no tail of a longer old title, and lets plan_grades compare
  // headers byte by byte.
  std::memset(header.title, 0, sizeof header.title);
  std::memcpy(header.title, title.bytes.data(), title.bytes.size());
  const std::string date = korva_date(item.due);
  // The source has eight characters and a closing zero, so the date field must not be larger than
  // nine bytes.
  std::memcpy(header.date, date.c_str(), sizeof header.date);
  // The header's points need not end in a zero, so they are read from a copy with one more byte.
  char held[sizeof header.points + 1] = {};
  std::memcpy(held, header.points, sizeof header.points);
  // With an empty resultValueMax, whole_points returns false and the header keeps its points.
  int points = 0;
  // Points that read as the same number stay as typed.
  if (whole_points(item.max, points) && points != averaging::read_number(held)) {
    // Right-aligned in the field's three characters, as "100" fills it.
    const std::string aligned = std::string(3 - item.max.size(), ' ') + item.max;
    std::memset(header.points, 0, sizeof header.points);
    std::memcpy(header.points, aligned.data(), aligned.size());
  }
  storage::set_identity(id, item.id);
}

// Reads the class's line items and results from the bundle, and decides.
WritePlan plan_grades(WritingSession& w, const BundleCall& options, platform::Clock& clock) {
  std::ostream& err = w.err();
  // The bundle is closed when this function returns, while the plan runs later. Items and grades
  // therefore hold their own copies of the texts.
  const std::unique_ptr<exchange::BundleFiles> files = open_bundle_or_say(options.bundle, err);
  if (!files) return refusal(EXIT_FAILED);
  App& app = w.app();
  if (!w.read_disk_files()) return refusal(EXIT_FAILED);
  const std::string in_class = "class " + std::to_string(options.class_number);
  if (!print::class_file_exists(app, options.class_number)) {
    return refusal(err, in_class + " has no file in " + platform::quoted(options.dir), EXIT_FAILED);
  }
  if (!w.load_class(options.class_number)) return refusal(EXIT_FAILED);
  // The callbacks below keep these references, so the same class must stay loaded until the plan
  // has run.
  storage::ClassRecord& record = app.storage.record;
  storage::ClassIdentities& ids = app.storage.identities;
  exchange::Problems problems;
  if (!app.storage.identities_file.damage.empty()) {
    // Line items are matched to the class by its identity, so damaged or missing identities leave
    // nothing to match, and the bundle's tables are not read.
    problems.add(app.storage.identities_file.damage + " (mend or remove it first)");
  } else if (!storage::has_identity(ids.class_id)) {
    problems.add(in_class + " came from no bundle: import its roster first");
  }
  exchange::Manifest manifest;
  std::vector<LineItem> items;
  std::vector<Grade> grades;
  int skipped = 0;
  if (!problems.any() && exchange::read_manifest(*files, manifest, problems)) {
    exchange::IdIndex indexes[6];
    // The order fixes the index numbers used below: 1 is the sessions, 2 the classes, 3 the users
    // and 4 the categories. Moving an entry means changing the check_reference calls too.
    const exchange::FileId context[] = {exchange::FileId::orgs, exchange::FileId::academic_sessions,
                                        exchange::FileId::classes, exchange::FileId::users,
                                        exchange::FileId::categories};
    for (std::size_t i = 0; i < std::size(context); ++i) {
      const exchange::FileTable* t = exchange::table_of(manifest.version, context[i]);
      // These tables are read for their ids and their problems; the rows themselves are not used.
      if (manifest.holds(*t)) exchange::read_table(*files, *t, problems, indexes[i], [](auto&) {});
    }
    const exchange::FileTable* li =
        exchange::table_of(manifest.version, exchange::FileId::line_items);
    const exchange::FileTable* rs = exchange::table_of(manifest.version, exchange::FileId::results);
    if (!manifest.holds(*li) || !manifest.holds(*rs)) {
      problems.add("the manifest lists no lineItems.csv and results.csv as bulk");
    } else {
      const bool v1_1 = manifest.version == exchange::Version::v1_1;
      const char* session_column = v1_1 ? "gradingPeriodSourcedId" : "academicSessionSourcedId";
      std::map<std::string, std::size_t> item_of;
      // Line items the class does not know take the slots after the last one in use, in the
      // bundle's order: with 5 assignments, the first new item becomes 6.
      int next = storage::number_of_assignments(record);
      exchange::read_table(*files, *li, problems, indexes[5], [&](const exchange::TableRow& row) {
        const std::string_view cls = row[exchange::column_of(*li, "classSourcedId")];
        // The references are checked before rows of other classes are passed over, so a broken
        // reference in another class's row is a problem as well.
        exchange::check_reference(indexes[2], "classes.csv", cls, li->file, row.line,
                                  "classSourcedId", problems);
        exchange::check_reference(indexes[4], "categories.csv",
                                  row[exchange::column_of(*li, "categorySourcedId")], li->file,
                                  row.line, "categorySourcedId", problems);
        exchange::check_reference(indexes[1], "academicSessions.csv",
                                  row[exchange::column_of(*li, session_column)], li->file, row.line,
                                  session_column, problems);
        if (cls != ids.class_id) return;
        LineItem item{std::string(row[0]),
                      std::string(row[exchange::column_of(*li, "title")]),
                      std::string(row[exchange::column_of(*li, "dueDate")]),
                      std::string(row[exchange::column_of(*li, "resultValueMax")]),
                      row.line,
                      0};
        // An item imported before is found again by its identity and goes to the same slot, even
        // if its title has changed.
        for (int a = 1; a <= storage::MAX_ASSIGNMENTS && item.assignment == 0; ++a) {
          if (item.id == ids.assignments[a]) item.assignment = a;
        }
        if (item.assignment == 0) item.assignment = ++next;
        // The item is not stored, because its slot number lies past the arrays of the class.
        if (item.assignment > storage::MAX_ASSIGNMENTS) {
          problems.add(li->file, row.line, "more line items than the 64 assignments of a class");
          return;
        }
        int points = 0;
        // An empty maximum is allowed and leaves the assignment's points as they are.
        if (!item.max.empty() && !whole_points(item.max, points)) {
          problems.add(li->file, row.line,
                       "resultValueMax " + platform::quoted(item.max) +
                           " is not whole possible points 0 to 999");
        }
        // An identity is an array of fixed size, so a longer id has to be refused before
        // set_assignment stores it.
        if (item.id.size() > storage::MAX_IDENTITY_LENGTH) {
          problems.add(li->file, row.line, "a sourcedId longer than 127 bytes");
        }
        // Taken before push_back, the size is the position the item is about to get. A position
        // stays good when the vector grows; a pointer would not.
        item_of[item.id] = items.size();
        items.push_back(item);
      });
      exchange::read_table(*files, *rs, problems, indexes[5], [&](const exchange::TableRow& row) {
        exchange::check_reference(indexes[3], "users.csv",
                                  row[exchange::column_of(*rs, "studentSourcedId")], rs->file,
                                  row.line, "studentSourcedId", problems);
        const auto found =
            item_of.find(std::string(row[exchange::column_of(*rs, "lineItemSourcedId")]));
        // Results of other classes' line items end here. This needs item_of to be complete, so the
        // line items are read first.
        if (found == item_of.end()) return;
        const LineItem& item = items[found->second];
        const std::string_view student = row[exchange::column_of(*rs, "studentSourcedId")];
        int slot = 0;
        for (int s = 1; s <= storage::number_of_students(record) && slot == 0; ++s) {
          if (student == ids.students[s]) slot = s;
        }
        if (slot == 0) {
          // A student who is not in the class does not stop the import; the result is counted and
          // mentioned in the closing message.
          ++skipped;
          return;
        }
        // The bundle's maximum, when given, replaces the class's own points, since the header is
        // to get that number as well. The score is thus judged by the points it will be shown
        // with.
        int points = averaging::possible_points(record, item.assignment);
        if (!item.max.empty()) whole_points(item.max, points);
        std::string why;
        const std::string text = cell_text(row, *rs, points, why);
        if (!why.empty()) problems.add(rs->file, row.line, why);
        if (!text.empty()) grades.push_back({item.assignment, slot, text, row.line, {}, points});
      });
    }
  }
  // Asked only when nothing else is wrong, since an earlier problem may have kept the line items
  // from being read.
  if (!problems.any() && items.empty()) {
    problems.add("lineItems.csv holds no line item of the class " +
                 platform::quoted(std::string(ids.class_id)));
  }
  for (Grade& grade : grades) {
    // A grade can fill all three characters, so the length is capped at three and does not depend
    // on a closing zero.
    const char* cell = record.cells[grade.assignment][grade.student];
    grade.old = trimmed(std::string(cell, strnlen(cell, 3)));
    // With "-5" in a cell of 20 points, a score of 15 passes as the same grade, while 14 is a
    // problem unless --replace was given. An empty cell needs no option.
    if (!grade.old.empty() && !same_grade(grade) && !options.replace) {
      problems.add("results.csv", grade.line,
                   trimmed(slot_utf8(record.names[grade.student])) + " already has " +
                       platform::quoted(grade.old) + " in assignment " +
                       std::to_string(grade.assignment) + " (--replace replaces it)");
    }
  }
  // The last point where the import can be refused here; up to now the record has only been read.
  if (problems.any()) return refusal(not_imported(options.bundle, problems.list(), err));
  // The cell keeps its grade as typed, and the count in the message covers real changes.
  std::erase_if(grades, [](const Grade& grade) { return same_grade(grade); });
  // Only what the bundle changes is set, and said.
  std::erase_if(items, [&](const LineItem& item) {
    // The item is applied to copies of the header and the identity. If both come out byte for byte
    // as they were, the item has nothing to change and is dropped.
    storage::AssignmentHeader header = record.headers[item.assignment];
    storage::Identity id;
    std::memcpy(id, ids.assignments[item.assignment], sizeof id);
    set_assignment(header, id, item);
    return std::memcmp(&header, &record.headers[item.assignment], sizeof header) == 0 &&
           std::memcmp(id, ids.assignments[item.assignment], sizeof id) == 0;
  });

  // The notes cover the items that are left, so a title that an earlier import already shortened
  // in the same way is not mentioned again when nothing else changed.
  std::string notes;
  for (const LineItem& item : items) {
    const exchange::FieldText title = exchange::field_text(item.title, TITLE_LENGTH);
    if (title.folded || title.shortened) {
      notes += "  " + platform::quoted(item.title) + " is written as " +
               platform::quoted(slot_utf8(title.bytes.c_str(), title.bytes.size() + 1)) + "\n";
    }
  }
  WritePlan plan;
  plan.message = "Set " + counted(static_cast<long long>(items.size()), "assignment") + " and " +
                 counted(static_cast<long long>(grades.size()), "grade") + " in " + in_class +
                 ".\n";
  if (skipped > 0) {
    plan.message += "  " + counted(skipped, "result") + " of students not in the class left out\n";
  }
  plan.message += notes;
  // With nothing to change, the plan carries its message but no write callback and no request to
  // save the class.
  if (items.empty() && grades.empty()) return plan;
  // Counted now, because items is moved into the write callback below and its size cannot be
  // relied on afterwards.
  const std::size_t assignments = items.size();
  plan.write = [&record, &ids, items = std::move(items), grades = std::move(grades)] {
    for (const LineItem& item : items) {
      set_assignment(record.headers[item.assignment], ids.assignments[item.assignment], item);
    }
    for (const Grade& grade : grades) {
      char* cell = record.cells[grade.assignment][grade.student];
      // The whole cell is cleared first: "85" over "100" would otherwise leave the last "0"
      // standing.
      std::memset(cell, 0, sizeof(storage::GradeCell));
      std::memcpy(cell, grade.text.data(), grade.text.size());
    }
    return 0;
  };
  plan.save_class = true;
  // The command's line and the fields of the assignments it set, then a
  // line for each cell changed, as import-grades writes them.
  plan.history_of_write = [&app, &options, &clock, &record, assignments,
                           before = std::make_shared<storage::ClassRecord>(record)] {
    // The copy in before was taken when this callback was created, ahead of the write; record is a
    // reference and shows the class as the write left it.
    const std::string command = "korva oneroster import-grades " + options.bundle;
    history::Entry line;
    line.when = history::time_text(clock.now());
    line.class_number = options.class_number;
    line.class_name = trimmed(slot_utf8(app.storage.directory.entry(options.class_number), 21));
    std::string lines;
    if (assignments > 0) {
      line.what = "imported " + counted(static_cast<long long>(assignments), "assignment") + " (" +
                  command + ")";
      lines = history::format_line(line);
    }
    // A record halfway between: the old cells under the new headers. Comparing before with it
    // gives the header changes, and comparing it with the record gives the cell changes, so no
    // change is listed twice.
    auto with_headers = std::make_unique<storage::ClassRecord>(*before);
    std::memcpy(with_headers->headers, record.headers, sizeof record.headers);
    undo::ClassChange change;
    change.class_number = options.class_number;
    change.class_name = app.storage.directory.entry(options.class_number);
    change.before = before.get();
    change.after = with_headers.get();
    // The time is the one taken for the command's line, so the lines of one import agree.
    lines += undo::class_change_lines(change, line.when);
    return lines + grade_change_lines(*with_headers, record, line, command);
  };
  return plan;
}

}  // namespace

int oneroster_import_grades_command(CommandCall& call) {
  BundleCall options;
  if (const auto refused =
          read_bundle_call(call, "oneroster import-grades needs one BUNDLE", false, options)) {
    return *refused;
  }
  platform::Clock& clock = call.clock;
  // The plan's callbacks refer to options and clock, so both must live until this call returns.
  return run_writing_command({options.dir, options.back_up, clock}, call.out, call.err,
                             [&](WritingSession& w) { return plan_grades(w, options, clock); });
}

}  // namespace cli

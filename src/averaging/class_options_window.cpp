/*
 * Shows the current class's grading options in a window and lets the user change them a row at a
 * time. The window state holds the row chosen and the field being typed: field 0 means keys move
 * between rows, any other value sends them to the field editor. Return on a typed row copies the
 * options into text buffers; after the last field the text is read into a copy of the options.
 * Changes reach the class through grid::set_class_options alone, so a refused entry alters
 * nothing. Drawing reads the app's options and therefore follows that call.
 */
#include "averaging/class_options_window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "app.h"
#include "averaging/averaging_state.h"
#include "averaging/class_options_state.h"
#include "grid/class_opening.h"
#include "screen/field_editor.h"
#include "screen/message_line.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"
#include "screen/window.h"
#include "shell/handler_stack.h"
#include "storage/options_file.h"

namespace averaging {

namespace {

// The window lies in the grid's window area, which Esc repaints.
constexpr int TOP = 5;
constexpr int LEFT = 25;
constexpr int BOTTOM = 22;
constexpr int RIGHT = 77;
constexpr int TITLE_ROW = 6;
constexpr int TITLE_COLUMN = 27;
constexpr int NOTE_COLUMN = 43;
constexpr int BLANKS_ROW = 7;
constexpr int HEADING_ROW = 11;
// Category rows run down from here and OTHERS_ROW is 20, so the layout has room for eight
// categories.
constexpr int FIRST_CATEGORY_ROW = 12;
constexpr int OTHERS_ROW = 20;
constexpr int LABEL_COLUMN = 27;
constexpr int VALUE_COLUMN = 41;
constexpr int NAME_COLUMN = 30;
constexpr int WEIGHT_COLUMN = 43;
constexpr int ASSIGNMENTS_COLUMN = 49;
constexpr int ASSIGNMENTS_WIDTH = 27;
constexpr int ROW_END = 76;

constexpr const char* CLASS_OPTIONS = "CLASS OPTIONS";
constexpr const char* POINTS_NOTE = "POINTS ADD UP IN EACH CATEGORY";
constexpr const char* BLANK_CELLS = "BLANK CELLS";
constexpr const char* COUNT_AS_ZERO = "COUNT AS ZERO";
constexpr const char* NOT_GRADED_YET = "NOT GRADED YET";
constexpr const char* DROP_LOWEST = "DROP LOWEST";
constexpr const char* ROUND_AVERAGE = "ROUND AVERAGE";
constexpr const char* TO_A_TENTH = "TO 0.1 %";
constexpr const char* TO_A_WHOLE = "TO A WHOLE % (89.5 -> 90)";
constexpr const char* MISSING_AFTER = "MISSING AFTER";
constexpr const char* NEVER = "NEVER";
constexpr const char* DAYS_PAST = " DAYS PAST THE DATE";
constexpr const char* DAYS_WITH_SKIP = " DAYS (WITH NOT GRADED YET)";
constexpr const char* HEADING = "CATEGORY   WEIGHT  ASSIGNMENTS";
constexpr const char* OTHERS = "OTHERS";
constexpr const char* IN_NO_CATEGORY = "IN NO CATEGORY";
constexpr const char* NOT_READ = "ASSIGNMENTS: NUMBERS 1-64 OR RANGES";
constexpr const char* WEIGHT_NOT_READ = "A WEIGHT IS 0 TO 100";
constexpr const char* NAME_TAKEN = "ANOTHER CATEGORY HAS THIS NAME";
constexpr const char* DAYS_NOT_READ = "MISSING AFTER: 0 TO 999 DAYS, BLANK: NEVER";

// Rows of the window: the blank rule, N, the rounding, the days before
// blanks are missing, then the categories.
constexpr int ROW_BLANKS = 0;
constexpr int ROW_DROP = 1;
constexpr int ROW_ROUND = 2;
constexpr int ROW_MISSING = 3;
constexpr int ROW_FIRST_CATEGORY = 4;
constexpr int ROWS = ROW_FIRST_CATEGORY + MAX_CATEGORIES;

// The fields of a category row, typed in turn.
constexpr int FIELD_NAME = 1;
constexpr int FIELD_WEIGHT = 2;
constexpr int FIELD_ASSIGNMENTS = 3;

// Skips the heading at row 11: window row 3 is drawn at 10 and window row 4, the first category,
// at 12.
int screen_row(int row) {
  return row < ROW_FIRST_CATEGORY ? BLANKS_ROW + row
                                  : FIRST_CATEGORY_ROW + row - ROW_FIRST_CATEGORY;
}

// The category of a category row, from 1.
int category_of_row(int row) {
  return row - ROW_FIRST_CATEGORY + 1;
}

// The days stay visible under the zero rule, with a note that they belong to the other one: 14
// reads "14 DAYS PAST THE DATE" with skip and "14 DAYS (WITH NOT GRADED YET)" with zero.
std::string missing_text(const GradingOptions& options) {
  if (options.missing_after == MISSING_OFF) return NEVER;
  return std::to_string(options.missing_after) +
         (options.blanks == BlankRule::skip ? DAYS_PAST : DAYS_WITH_SKIP);
}

bool accepts_digit(KeyCode key) {
  return key >= '0' && key <= '9';
}

bool accepts_range_char(KeyCode key) {
  return accepts_digit(key) || key == '-' || key == ',' || key == ' ';
}

// Text padded with blanks to exactly width characters in the buffer.
template <std::size_t N>
void fill_field(char (&field)[N], const std::string& text, int width) {
  // width must be less than N, since the terminator goes at field[width]. Longer text is cut; "15"
  // in a width of 3 becomes "15 ".
  std::memset(field, ' ', static_cast<std::size_t>(width));
  std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), width));
  field[width] = '\0';
}

// Blanks inside the text stay, which is how the callers notice a number typed as "1 5".
std::string trimmed(const char* text) {
  std::string s(text);
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

void put_at(App& app, int row, int column, std::uint8_t attr, const std::string& text) {
  screen::set_cursor(app, row, column);
  screen::put_text_attr(app, attr, text.c_str());
}

// The row's text as shown when it is not being typed.
void draw_row(App& app, int row) {
  const GradingOptions& options = app.class_options.options;
  const std::uint8_t attr =
      row == app.class_options.window.row ? screen::ATTR_REVERSE : screen::ATTR_NORMAL;
  const int r = screen_row(row);
  // Cleared first, so that a shorter value leaves no tail of a longer one.
  screen::clear_rect(app, r, LABEL_COLUMN, r, ROW_END);
  if (row < ROW_FIRST_CATEGORY) {
    // Both arrays are indexed by the row, so their order must follow ROW_BLANKS to ROW_MISSING.
    constexpr const char* LABELS[] = {BLANK_CELLS, DROP_LOWEST, ROUND_AVERAGE, MISSING_AFTER};
    const std::string values[] = {
        options.blanks == BlankRule::skip ? NOT_GRADED_YET : COUNT_AS_ZERO,
        std::to_string(options.drop_lowest),
        options.round == RoundRule::whole ? TO_A_WHOLE : TO_A_TENTH,
        missing_text(options),
    };
    put_at(app, r, LABEL_COLUMN, attr, LABELS[row]);
    put_at(app, r, VALUE_COLUMN, screen::ATTR_NORMAL, values[row]);
    return;
  }
  const int c = category_of_row(row);
  put_at(app, r, LABEL_COLUMN, attr, std::to_string(c));
  // A row without a category shows its number alone; Return on it starts a new category.
  if (c > options.category_count) return;
  const Category& category = options.categories[c - 1];
  put_at(app, r, NAME_COLUMN, screen::ATTR_NORMAL,
         std::string(category.name, strnlen(category.name, sizeof category.name)));
  char weight[8];
  std::snprintf(weight, sizeof weight, "%3d%%", category.weight);
  put_at(app, r, WEIGHT_COLUMN, screen::ATTR_NORMAL, weight);
  // Cut to 27 characters, the text ends at column 75, inside the part of the row that is cleared.
  put_at(app, r, ASSIGNMENTS_COLUMN, screen::ATTR_NORMAL,
         assignment_ranges(options, c).substr(0, ASSIGNMENTS_WIDTH));
}

// The weight is worked out from the options at each drawing. Moving between rows does not redraw
// this line; draw_contents does, after a row is kept or refused.
void draw_others(App& app) {
  const GradingOptions& options = app.class_options.options;
  screen::clear_rect(app, OTHERS_ROW, LABEL_COLUMN, OTHERS_ROW, ROW_END);
  put_at(app, OTHERS_ROW, NAME_COLUMN, screen::ATTR_NORMAL, OTHERS);
  char weight[8];
  std::snprintf(weight, sizeof weight, "%3d%%", options.other_weight());
  put_at(app, OTHERS_ROW, WEIGHT_COLUMN, screen::ATTR_NORMAL, weight);
  put_at(app, OTHERS_ROW, ASSIGNMENTS_COLUMN, screen::ATTR_NORMAL, IN_NO_CATEGORY);
}

void draw_contents(App& app) {
  put_at(app, TITLE_ROW, TITLE_COLUMN, screen::ATTR_NORMAL, CLASS_OPTIONS);
  if (app.averaging.mode == MODE_POINTS) {
    put_at(app, TITLE_ROW, NOTE_COLUMN, screen::ATTR_NORMAL, POINTS_NOTE);
  }
  put_at(app, HEADING_ROW, NAME_COLUMN, screen::ATTR_NORMAL, HEADING);
  for (int row = 0; row < ROWS; ++row) draw_row(app, row);
  draw_others(app);
  // Typing is over whenever everything is redrawn; start_field shows the cursor again for the next
  // field.
  screen::hide_cursor(app);
}

// The field being typed: its buffer, screen column and last index.
struct Field {
  // Points into the window state, so what is typed stays there between keys.
  char* text;
  int column;
  // One less than the field's width; the terminator written by fill_field sits just after it.
  int last_index;
  screen::CharFilter filter;
};

// Call it only while a row is being typed. The drop and missing rows have a single field, so the
// row alone decides there; w.field matters just for category rows, where the default case is the
// assignments.
Field field_of(App& app) {
  OptionsWindowState& w = app.class_options.window;
  if (w.row == ROW_DROP) return {w.drop, VALUE_COLUMN, 0, accepts_digit};
  if (w.row == ROW_MISSING) return {w.missing, VALUE_COLUMN, 2, screen::accepts_digit_or_blank};
  switch (w.field) {
    case FIELD_NAME:
      return {w.name, NAME_COLUMN, CATEGORY_NAME_LENGTH - 1, screen::accepts_printable};
    case FIELD_WEIGHT:
      return {w.weight, WEIGHT_COLUMN, 2, screen::accepts_digit_or_blank};
    default:
      return {w.assignments, ASSIGNMENTS_COLUMN, ASSIGNMENTS_WIDTH - 1, accepts_range_char};
  }
}

void place_field_cursor(App& app) {
  const Field field = field_of(app);
  screen::set_cursor(app, screen_row(app.class_options.window.row),
                     field.column + app.screen.edit_position);
}

// The buffer must be filled already, as start_row does for all of a row's fields at once: its text
// is drawn here before any key arrives.
void start_field(App& app, int field) {
  // Stored before field_of is called, which picks the buffer of a category row by it.
  app.class_options.window.field = static_cast<std::int16_t>(field);
  app.screen.edit_position = 0;
  const Field f = field_of(app);
  screen::set_cursor(app, screen_row(app.class_options.window.row), f.column);
  screen::put_text_attr(app, screen::ATTR_REVERSE, f.text);
  place_field_cursor(app);
  screen::show_cursor(app);
}

// Fills the row's fields with what the options hold and types the first.
void start_row(App& app) {
  const GradingOptions& options = app.class_options.options;
  OptionsWindowState& w = app.class_options.window;
  if (w.row == ROW_DROP) {
    fill_field(w.drop, std::to_string(options.drop_lowest), 1);
    start_field(app, 1);
    return;
  }
  if (w.row == ROW_MISSING) {
    const bool off = options.missing_after == MISSING_OFF;
    // MISSING_OFF is typed as a blank field, and finish_field turns a blank back into MISSING_OFF.
    fill_field(w.missing, off ? "" : std::to_string(options.missing_after), 3);
    start_field(app, 1);
    return;
  }
  const int c = category_of_row(w.row);
  // The row may lie past the last category; its fields then start blank instead of taking values
  // from the unused entry.
  const bool exists = c <= options.category_count;
  const Category& category = options.categories[c - 1];
  fill_field(w.name, exists ? std::string(category.name) : "", CATEGORY_NAME_LENGTH);
  fill_field(w.weight, exists ? std::to_string(category.weight) : "", 3);
  fill_field(w.assignments, exists ? assignment_ranges(options, c) : "", ASSIGNMENTS_WIDTH);
  start_field(app, FIELD_NAME);
}

// The options with the typed category row, or nothing with the message shown.
std::optional<GradingOptions> typed_category(App& app) {
  const OptionsWindowState& w = app.class_options.window;
  // All edits are made on this copy, so returning nothing at any point below leaves the class's
  // options untouched.
  GradingOptions options = app.class_options.options;
  int c = category_of_row(w.row);
  if (c > options.category_count) c = 0;  // a new category, at the end
  const std::string name = trimmed(w.name);
  if (name.empty()) {
    // c is 0 here when the row had no category.
    options.remove_category(c);
    return options;
  }
  const auto assignments = read_assignment_ranges(w.assignments);
  if (!assignments) {
    screen::show_message(app, NOT_READ);
    return std::nullopt;
  }
  const std::string weight = trimmed(w.weight);
  // std::stoi would stop at an inner blank and read "1 5" as 1, so such a weight is refused. The
  // filter lets in digits and blanks only, so the remaining text is a number of at most three
  // digits, or empty for 0.
  if (weight.find(' ') != std::string::npos) {
    screen::show_message(app, WEIGHT_NOT_READ);
    return std::nullopt;
  }
  // 0 means that no category has the name. Finding c itself is allowed, so that a category can be
  // retyped under its own name.
  const int found = options.find_category(name);
  if (found != 0 && found != c) {
    screen::show_message(app, NAME_TAKEN);
    return std::nullopt;
  }
  // Added only after the name, weight and ranges have been read; from here on c is a category
  // number from 1.
  if (c == 0) c = options.add_category(name, 0);
  Category& category = options.categories[c - 1];
  // Emptied first, so a shorter name keeps no letters of the former one.
  category = {};
  std::memcpy(category.name, name.data(), name.size());
  category.weight = static_cast<std::int16_t>(weight.empty() ? 0 : std::stoi(weight));
  // Bit a - 1 of the set stands for assignment a. A listed assignment moves here even from another
  // category, and one no longer listed falls back to none. Retyping category 2 from "1-4" as "3-5"
  // sets 1 and 2 to 0 and takes in 5; assignments of other categories that are not listed stay
  // put.
  for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
    const bool listed = *assignments >> (a - 1) & 1;
    if (listed) {
      options.category_of[a] = static_cast<std::uint8_t>(c);
    } else if (options.category_of[a] == c) {
      options.category_of[a] = 0;
    }
  }
  // Checked on the finished copy, since a rule may depend on several categories together.
  if (const auto problem = options_problem(options)) {
    std::string text = *problem;
    // std::toupper is defined only for unsigned char values and EOF, hence the inner cast.
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    screen::show_message(app, text.c_str());
    return std::nullopt;
  }
  return options;
}

// Return after a field: the next field, or the row is kept.
void finish_field(App& app) {
  OptionsWindowState& w = app.class_options.window;
  const bool category = w.row >= ROW_FIRST_CATEGORY;
  // A blank name skips the weight and assignments and goes straight to typed_category, which
  // removes the category.
  if (category && w.field < FIELD_ASSIGNMENTS && trimmed(w.name) != "") {
    start_field(app, w.field + 1);
    return;
  }
  std::optional<GradingOptions> options = app.class_options.options;
  if (w.row == ROW_DROP) {
    // A digit gives its value, '3' - '0' being 3; a blank counts as 0.
    options->drop_lowest = static_cast<std::int8_t>(w.drop[0] == ' ' ? 0 : w.drop[0] - '0');
  } else if (w.row == ROW_MISSING) {
    const std::string days = trimmed(w.missing);
    if (days.find(' ') != std::string::npos) {
      screen::show_message(app, DAYS_NOT_READ);
      options.reset();
    } else {
      options->missing_after =
          static_cast<std::int16_t>(days.empty() ? MISSING_OFF : std::stoi(days));
    }
  } else {
    options = typed_category(app);
  }
  // Typing ends even when the entry was refused: the typed text is given up and the row shows the
  // options still in force.
  w.field = 0;
  if (options) grid::set_class_options(app, *options);
  draw_contents(app);
}

}  // namespace

void open_class_options(App& app) {
  // With a damaged file the options held are the defaults, so edits here would start from those
  // and not from what the file says.
  if (!app.class_options.damage.empty()) {
    screen::show_message(app, app.class_options.damage.c_str());
    return;
  }
  shell::push_handler_pair(app, class_options_handler, class_options_opener);
}

void class_options_opener(App& app, KeyCode) {
  screen::clear_rect(app, TOP, LEFT - 1, BOTTOM - 1, RIGHT + 1);
  screen::draw_box(app, TOP, LEFT, BOTTOM - TOP, RIGHT - LEFT);
  shell::finish_opening(app);
  // The state outlives the window, and closing it in the middle of a field leaves the field set;
  // without this the first key would go on typing there. The row is kept, so the window reopens
  // where it was.
  app.class_options.window.field = 0;
  draw_contents(app);
}

void class_options_handler(App& app, KeyCode key) {
  OptionsWindowState& w = app.class_options.window;
  // Tested before all other keys, so that arrows and refresh go to the field editor during typing.
  if (w.field != 0) {
    if (key == KEY_ENTER) {
      finish_field(app);
      return;
    }
    const Field field = field_of(app);
    screen::edit_field_key(app, screen::ATTR_REVERSE, field.text, field.last_index, field.filter,
                           place_field_cursor, key);
    return;
  }
  if (key == KEY_UP || key == KEY_DOWN) {
    const int previous = w.row;
    // Up adds ROWS - 1 instead of subtracting 1, which keeps the remainder from going negative:
    // from row 0 it gives ROWS - 1, and Down from there gives 0.
    w.row = static_cast<std::int16_t>((w.row + (key == KEY_UP ? ROWS - 1 : 1)) % ROWS);
    // Drawn after w.row has changed, because draw_row highlights whichever row equals it; the old
    // row loses its highlight here.
    draw_row(app, previous);
    draw_row(app, w.row);
    return;
  }
  if (key == KEY_REFRESH || key == KEY_NONE) {
    draw_contents(app);
    return;
  }
  if (key != KEY_ENTER) return;
  if (w.row == ROW_BLANKS || w.row == ROW_ROUND) {
    GradingOptions options = app.class_options.options;
    if (w.row == ROW_BLANKS) {
      options.blanks = options.blanks == BlankRule::skip ? BlankRule::zero : BlankRule::skip;
    } else {
      options.round = options.round == RoundRule::whole ? RoundRule::tenth : RoundRule::whole;
    }
    grid::set_class_options(app, options);
    // The missing row says whether the blank rule lets it count.
    draw_row(app, w.row);
    draw_row(app, ROW_MISSING);
    return;
  }
  start_row(app);
}

}  // namespace averaging

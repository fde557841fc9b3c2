#include "shell/handler_stack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "averaging/averages_display.h"
#include "averaging/averaging_settings.h"
#include "grid/class_selection.h"
#include "grid/grid_navigation.h"
#include "grid/grid_state.h"
#include "print/print_menu.h"
#include "screen/message_line.h"
#include "screen/screen_services.h"
#include "screen/window.h"
#include "shell/help.h"
#include "shell/shell_state.h"
#include "storage/storage_state.h"
#include "support/handler_stack_probe.h"
#include "support/test_app.h"
#include "utilities/utilities_menu.h"

using shell::HandlerStackProbe;
using testing_support::TestApp;

namespace {

// What the test screens received, in order: (which function, key).
std::vector<std::pair<char, int>> calls;

void grid_stand_in(App&, KeyCode key) {
  calls.emplace_back('g', key);
}
void handler_a(App&, KeyCode key) {
  calls.emplace_back('a', key);
}
void handler_b(App&, KeyCode key) {
  calls.emplace_back('b', key);
}
// An opener that pops itself, as every opener must.
void opener_a(App& app, KeyCode key) {
  calls.emplace_back('A', key);
  shell::finish_opening(app);
}
void window_opener(App& app, KeyCode key) {
  calls.emplace_back('W', key);
  // open_window pops the opener itself, so unlike opener_a this one does not call finish_opening.
  shell::open_window(app, key, 9, 25, 22, 78, screen::TITLE_HELP);
}

// The bare stack with stand-in screens, below the main loop.
struct HandlerStack : ::testing::Test {
  // t has to be declared before app, because members are initialized in declaration order and app
  // refers into t.
  TestApp t;
  App& app = t.app;

  void SetUp() override {
    // calls is shared by the whole program, so entries from an earlier test would otherwise show
    // up in this one.
    calls.clear();
    shell::start_stack(app, grid_stand_in);
  }
  int level() const { return HandlerStackProbe::level(app); }
  // Puts the stack at any level directly, including ones that no key sequence leaves behind, such
  // as -1 or 200.
  void set_level(int level) { HandlerStackProbe::set_level(app, level); }
  // Slots 1..4: handler a with its opener, then handler b with the same opener.
  void two_screens() {
    // These writes do not move the level. Each test picks it afterwards: 3 makes handler b active
    // above handler a, and 4 means that b's opener is about to run.
    HandlerStackProbe::set_slot(app, 1, handler_a);
    HandlerStackProbe::set_slot(app, 2, opener_a);
    HandlerStackProbe::set_slot(app, 3, handler_b);
    HandlerStackProbe::set_slot(app, 4, opener_a);
  }
};

TEST_F(HandlerStack, PushPutsThePairAboveTheActiveScreen) {
  // From level 1 the pair lands in slots 3 and 4 and the level becomes 4, so the opener gets the
  // next key. From 15 there is no room for another pair: nothing is written and the level drops to
  // 0, back to the grid.
  const struct {
    int from;
    int handler_slot;  // the opener lands one above; -1: nothing is pushed
    int level_after;
  } cases[] = {{0, 1, 2}, {1, 3, 4}, {3, 5, 6}, {13, 15, 16}, {15, -1, 0}, {17, -1, 0}};
  for (const auto& c : cases) {
    // Filling the slots with one known handler lets the loop below catch a stray write anywhere,
    // not just a missing pair.
    for (int i = 0; i < shell::HANDLER_SLOTS; ++i)
      HandlerStackProbe::set_slot(app, i, grid_stand_in);
    set_level(c.from);
    shell::push_handler_pair(app, handler_a, opener_a);
    EXPECT_EQ(level(), c.level_after) << "from " << c.from;
    for (int i = 0; i < shell::HANDLER_SLOTS; ++i) {
      Handler expected = grid_stand_in;
      if (i == c.handler_slot) expected = handler_a;
      if (c.handler_slot >= 0 && i == c.handler_slot + 1) expected = opener_a;
      EXPECT_EQ(HandlerStackProbe::slot(app, i), expected) << "from " << c.from << " slot " << i;
    }
  }
}

TEST_F(HandlerStack, OpenWindowPopsTheOpenerAndLetsTheHandlerDraw) {
  shell::push_handler_pair(app, handler_a, window_opener);
  shell::dispatch(app, 'k');
  EXPECT_EQ(level(), 1);
  // The opener gets the key that was pressed, but the handler gets KEY_NONE, so it draws its
  // contents without acting on k.
  EXPECT_EQ(calls, (std::vector<std::pair<char, int>>{{'W', 'k'}, {'a', KEY_NONE}}));
  EXPECT_EQ(t.text_at(10, 26, 24), "                    HELP");
  EXPECT_EQ(t.text_at(9, 25, 1), "\xDA");
}

TEST_F(HandlerStack, WaysBackRedrawTheScreenThatBecomesActive) {
  two_screens();
  // From level 3, return_to_previous steps down to slot 2, whose opener redraws the lower screen
  // and pops itself to level 1. From level 1 the grid handler draws directly, since slot 0 has no
  // opener. reopen_current goes up to the opener of the same screen instead and ends where it
  // began. close_top stops at 2 with nothing run, so the opener there is still pending for
  // whatever is dispatched next.
  const struct {
    const char* name;
    void (*move)(App&);
    int from;
    int level_after;
    std::vector<std::pair<char, int>> calls;
  } cases[] = {
      // the opener of the screen below redraws it and pops itself
      {"return_to_previous", shell::return_to_previous, 3, 1, {{'A', KEY_REFRESH}}},
      {"return_to_previous", shell::return_to_previous, 1, 0, {{'g', KEY_REFRESH}}},
      {"reopen_current", shell::reopen_current, 3, 3, {{'A', KEY_REFRESH}}},
      {"reopen_current", shell::reopen_current, 1, 1, {{'A', KEY_REFRESH}}},
      {"return_to_grid", shell::return_to_grid, 3, 0, {{'g', KEY_REFRESH}}},
      {"return_to_grid", shell::return_to_grid, 0, 0, {{'g', KEY_REFRESH}}},
      // the caller draws
      {"close_top", shell::close_top, 3, 2, {}},
      {"drop_to_grid", shell::drop_to_grid, 3, 0, {}},
  };
  for (const auto& c : cases) {
    calls.clear();
    set_level(c.from);
    c.move(app);
    EXPECT_EQ(level(), c.level_after) << c.name << " from " << c.from;
    EXPECT_EQ(calls, c.calls) << c.name << " from " << c.from;
  }
}

// The level has to be checked before it is used as an index into the slots. The key is not lost:
// the grid receives it unchanged.
TEST_F(HandlerStack, ALevelOutsideTheSlotsFallsBackToTheGrid) {
  for (const int level : {-1, 19, 200}) {
    calls.clear();
    set_level(level);
    shell::dispatch(app, 'x');
    EXPECT_EQ(this->level(), 0) << level;
    EXPECT_EQ(calls, (std::vector<std::pair<char, int>>{{'g', 'x'}})) << level;
  }
}

TEST_F(HandlerStack, NinthScreenDropsAllAndTheKeyGoesToTheGrid) {
  // Each push goes two up from a settled screen and its opener pops one, so the levels run 1, 3, 5
  // and so on; eight screens end at 2 * 8 - 1 = 15.
  for (int i = 0; i < 8; ++i) {
    shell::push_handler_pair(app, handler_a, opener_a);
    shell::dispatch(app, KEY_F6);
  }
  EXPECT_EQ(level(), 15);
  calls.clear();
  // This push finds no room and empties the stack, so the dispatch below reaches the grid and
  // neither handler b nor its opener runs.
  shell::push_handler_pair(app, handler_b, opener_a);
  shell::dispatch(app, KEY_F6);
  EXPECT_EQ(level(), 0);
  EXPECT_EQ(calls, (std::vector<std::pair<char, int>>{{'g', KEY_F6}}));
}

TEST_F(HandlerStack, QueriesSeeTheActiveScreenAndTheOnesBelowIt) {
  two_screens();
  // Active means in the slot at the level, open means in a slot from 0 up to the level, and
  // opening means that the level is on the opener just above the handler. At level 1 handler b is
  // not open although slot 3 still holds it, because slots above the level do not count.
  const struct {
    int level;
    Handler handler;
    bool active, open, opening;
  } cases[] = {
      {3, handler_b, true, true, false},      {3, handler_a, false, true, false},
      {3, grid_stand_in, false, true, false}, {1, handler_b, false, false, false},
      {4, handler_b, false, true, true},      {2, handler_a, false, true, true},
      {0, grid_stand_in, true, true, false},  {0, handler_a, false, false, false},
  };
  for (const auto& c : cases) {
    set_level(c.level);
    EXPECT_EQ(shell::is_active(app, c.handler), c.active) << c.level;
    EXPECT_EQ(shell::is_open(app, c.handler), c.open) << c.level;
    EXPECT_EQ(shell::is_opening(app, c.handler), c.opening) << c.level;
  }
}

// An opener that only notes the level it ran at.
std::vector<int> levels_seen;
// It does not pop itself, so the test below shows which levels redraw_over_menu sets on its own.
void level_noting_opener(App& app, KeyCode) {
  levels_seen.push_back(HandlerStackProbe::level(app));
}

TEST_F(HandlerStack, RedrawOverMenuRunsTheMenuOpenerThenTheWindowOpenerOneAbove) {
  two_screens();
  levels_seen.clear();
  set_level(3);
  shell::redraw_over_menu(app, level_noting_opener, level_noting_opener);
  // The first opener runs at the level of the screen and the second one above it; afterwards the
  // level is put back to 3 even though neither opener popped.
  EXPECT_EQ(levels_seen, (std::vector<int>{3, 4}));
  EXPECT_EQ(level(), 3);  // the screen stays active
}

// One student with one grade in one assignment: enough for the averages.
void give_class_one_grade(App& app) {
  std::strcpy(app.storage.record.names[1], "Ann");
  std::strcpy(app.storage.record.headers[1].title, "Quiz");
  std::strcpy(app.storage.record.cells[1][1], "90");
}

// The global keys of the main loop, seen from the stack. The screens are
// the program's own; only what the shell owns is checked.
struct GlobalKeys : ::testing::Test {
  TestApp t;
  App& app = t.app;
  void SetUp() override { t.start(); }
  Handler active() const { return shell::active_handler(app); }
  int level() const { return HandlerStackProbe::level(app); }
  // Mark the banner cells so that a rewrite shows.
  void blank_banner() { screen::clear_rect(app, 0, 60, 0, 79); }
  // When not shown, the twenty cells must still be as blank_banner left them; this tells a return
  // to a window from a return to the grid.
  void expect_banner(bool shown) {
    if (!shown) {
      EXPECT_EQ(t.text_at(0, 60, 20), std::string(20, ' '));
      return;
    }
    EXPECT_EQ(t.text_at(0, 60, 20), " USE ESCAPE TO QUIT ");
    for (int c = 60; c < 80; ++c) EXPECT_EQ(t.attr_at(0, c), 112) << "column " << c;
  }
};

TEST_F(GlobalKeys, EscUnwindsTwoWindowsOneAtATime) {
  t.keys({KEY_F6});
  EXPECT_EQ(level(), 1);
  EXPECT_EQ(active(), averaging::averaging_menu_handler);
  t.keys({KEY_F1});
  EXPECT_EQ(level(), 3);
  EXPECT_EQ(active(), shell::help_handler);

  // Blanked before the first Esc: going back to the settings window must leave the banner alone,
  // and only the second Esc, which reaches the grid, writes it again.
  blank_banner();
  t.keys({KEY_ESC});
  EXPECT_EQ(level(), 1);  // the settings window was re-opened by its opener
  EXPECT_EQ(active(), averaging::averaging_menu_handler);
  expect_banner(false);
  EXPECT_EQ(t.text_at(6, 28, 28), "                   AVERAGING");

  t.keys({KEY_ESC});
  EXPECT_EQ(level(), 0);
  EXPECT_EQ(active(), grid::grid_handler);
  expect_banner(true);
  EXPECT_NE(t.text_at(6, 28, 28), "                   AVERAGING");  // covered cells repainted
  EXPECT_EQ(t.text_at(0, 4, 10), std::string(10, ' '));             // no quit question yet
}

TEST_F(GlobalKeys, F1InTheHelpRestartsItAtTheFirstPage) {
  t.keys({KEY_F1, ' '});
  EXPECT_EQ(t.text_at(10, 27, 26), "              CONTROL KEYS");
  t.keys({KEY_F1});
  // Opening a second help above the first would have given level 3.
  EXPECT_EQ(level(), 1);  // replaced, not stacked
  EXPECT_EQ(active(), shell::help_handler);
  EXPECT_EQ(t.text_at(10, 27, 27), "              FUNCTION KEYS");
}

TEST_F(GlobalKeys, F2F3F4ReplaceTheHelpInsteadOfOpeningOverIt) {
  const struct {
    KeyCode key;
    Handler handler;
  } cases[] = {
      {KEY_F2, utilities::utilities_menu_handler},
      {KEY_F3, grid::class_selection_handler},
      {KEY_F4, print::print_menu_handler},
  };
  for (const auto& c : cases) {
    t.keys({KEY_F1, c.key});
    // Level 1 shows that the help was taken off first. Esc then leads straight to the grid, not
    // back to the help.
    EXPECT_EQ(level(), 1) << int(c.key);
    EXPECT_EQ(active(), c.handler) << int(c.key);
    t.keys({KEY_ESC});
    EXPECT_EQ(level(), 0) << int(c.key);
  }
}

TEST_F(GlobalKeys, F3TogglesTheClassSelection) {
  t.keys({KEY_F3});
  EXPECT_EQ(level(), 1);
  EXPECT_EQ(active(), grid::class_selection_handler);
  t.keys({KEY_F3});
  EXPECT_EQ(level(), 0);
  EXPECT_EQ(active(), grid::grid_handler);
  t.keys({KEY_F3});
  EXPECT_EQ(level(), 1);
  EXPECT_EQ(active(), grid::class_selection_handler);
}

// The second F3 goes back from level 3 to 1, so the toggle removes one screen and keeps the
// settings window below it.
TEST_F(GlobalKeys, F3InsideAnotherWindowClosesOnlyTheClassSelection) {
  t.keys({KEY_F6, KEY_F3});
  EXPECT_EQ(level(), 3);
  t.keys({KEY_F3});
  EXPECT_EQ(level(), 1);
  EXPECT_EQ(active(), averaging::averaging_menu_handler);
}

TEST_F(GlobalKeys, EightScreensStackedThenOneMoreDropsThemAll) {
  // F6 does not toggle or replace itself, so eight presses stack eight copies of the settings
  // window, at levels 1, 3 and so on up to 15.
  for (int i = 0; i < 8; ++i) t.keys({KEY_F6});
  EXPECT_EQ(level(), 15);
  EXPECT_EQ(active(), averaging::averaging_menu_handler);
  t.keys({KEY_F6});
  EXPECT_EQ(level(), 0);
  EXPECT_EQ(active(), grid::grid_handler);
}

TEST(GlobalKeysDrop, F2F4F5F8CloseEveryOpenWindow) {
  const struct {
    KeyCode key;
    int level;
    Handler handler;
  } cases[] = {
      {KEY_F5, 0, grid::grid_handler},
      {KEY_F8, 0, grid::grid_handler},
      {KEY_F2, 1, utilities::utilities_menu_handler},
      {KEY_F4, 1, print::print_menu_handler},
      {KEY_F7, 1, averaging::averages_display_handler},
  };
  for (const auto& c : cases) {
    // Each case needs a new program, because the keys change more than the stack: F5, for one,
    // switches the layout.
    TestApp t;
    t.start();
    give_class_one_grade(t.app);
    t.keys({KEY_F6, KEY_F1});
    ASSERT_EQ(HandlerStackProbe::level(t.app), 3);
    t.keys({c.key});
    EXPECT_EQ(HandlerStackProbe::level(t.app), c.level) << int(c.key);
    EXPECT_EQ(shell::active_handler(t.app), c.handler) << int(c.key);
  }
}

TEST_F(GlobalKeys, EscFromTheAveragesDisplayGoesBackWithoutAskingToQuit) {
  give_class_one_grade(app);
  t.keys({KEY_F7});
  ASSERT_EQ(active(), averaging::averages_display_handler);
  t.keys({KEY_ESC});
  EXPECT_EQ(level(), 0);
  EXPECT_EQ(active(), grid::grid_handler);
  // The message line must be blank: the Esc that closes the display must not also reach the grid
  // as a request to quit.
  EXPECT_EQ(t.text_at(0, 4, 33), std::string(33, ' '));
  EXPECT_FALSE(app.shell.quit_confirmed);
}

TEST_F(GlobalKeys, F7InTheCompressedLayoutShowsTheAveragesOverTheNormalGrid) {
  give_class_one_grade(app);
  t.keys({KEY_F5, KEY_F7});
  ASSERT_EQ(active(), averaging::averages_display_handler);
  // F7 leaves the compressed layout for good: after Esc the grid is still in the normal one.
  EXPECT_EQ(app.grid.layout, grid::LayoutKind::normal);
  // The normal headers, not the compressed labels with cells beside them.
  EXPECT_EQ(t.text_at(3, 0, 3), std::string(3, ' '));
  EXPECT_EQ(t.text_at(3, 60, 2), "wt");
  t.keys({KEY_ESC});
  EXPECT_EQ(app.grid.layout, grid::LayoutKind::normal);
  EXPECT_EQ(t.text_at(5, 0, 7), "  ) Ann");
}

TEST_F(GlobalKeys, F2AndF4FromTheHelpOverTheAveragesDisplayRedrawTheGrid) {
  give_class_one_grade(app);
  for (const KeyCode key : {KEY_F2, KEY_F4}) {
    // F7 and F1 reach level 3, the menu key replaces both with one screen at level 1, and Esc
    // uncovers the grid. The averages display also covers cells outside the menu window, so rows 1
    // and 23 show whether the whole grid was redrawn.
    t.keys({KEY_F7, KEY_F1, key, KEY_ESC});
    EXPECT_EQ(level(), 0) << int(key);
    // Nothing of the averages display is left on the grid.
    EXPECT_EQ(t.text_at(1, 0, 7), "CLASS: ") << int(key);
    // The literal is split because a hex escape takes in every hex digit that follows; written
    // together, the F and 3 would become part of the escape.
    EXPECT_EQ(t.text_at(23, 21, 18), std::string("\xB3") + "F3:SELECT CLASS \xB3") << int(key);
  }
}

TEST_F(GlobalKeys, FunctionKeysOnAHeaderLineFirstMoveToTheFirstGrade) {
  // Assignment 10 lies far from the first one, so the check shows that both coordinates are reset
  // and not just the student.
  app.grid.current_student = 0;  // on a header line
  app.grid.current_assignment = 10;
  t.keys({KEY_F1});
  EXPECT_EQ(app.grid.current_student, 1);
  EXPECT_EQ(app.grid.current_assignment, 1);
  EXPECT_EQ(level(), 1);
  EXPECT_EQ(active(), shell::help_handler);
}

TEST_F(GlobalKeys, CtrlLAndCtrlFGoToTheLastAndFirstAssignment) {
  // The sizes count the terminating zero: 4 + 1 for a title and 8 + 1 for the date. Assignment 2
  // has a date but no title, and the last assignment must still be 3.
  std::memcpy(app.storage.record.headers[1].title, "Quiz", 5);
  std::memcpy(app.storage.record.headers[2].date, "01/05/27", 9);
  std::memcpy(app.storage.record.headers[3].title, "Test", 5);
  t.keys({KEY_CTRL_L});
  EXPECT_EQ(app.grid.current_assignment, 3);
  t.keys({KEY_CTRL_F});
  EXPECT_EQ(app.grid.current_assignment, 1);
}

TEST_F(GlobalKeys, CtrlLWithoutAssignmentsStaysPut) {
  t.keys({KEY_CTRL_L});
  // With nothing in use there is no last assignment, and the cursor must not slip to assignment 0,
  // the names column.
  EXPECT_EQ(app.grid.current_assignment, 1);
}

TEST_F(GlobalKeys, EveryKeyStartsWithAClearedMessageLine) {
  screen::show_message(app, "SOMETHING EARLIER");
  t.keys({KEY_F1});
  // Stops at column 47, short of the banner that starts at column 60 of the same row.
  EXPECT_EQ(t.text_at(0, 0, 48), std::string(48, ' '));
}

}  // namespace

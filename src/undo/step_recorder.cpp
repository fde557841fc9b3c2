#include "undo/step_recorder.h"

#include "app.h"
#include "grid/grid_navigation.h"
#include "grid/grid_state.h"
#include "history/history_file.h"
#include "shell/handler_stack.h"
#include "shell/shell_state.h"
#include "storage/change_detector.h"
#include "storage/storage_state.h"
#include "undo/step_ranges.h"
#include "undo/step_text.h"
#include "undo/tracked_state.h"
#include "undo/undo_state.h"

namespace undo {

namespace {

constexpr const char* ROSTER_COPY_NAME = "copied the roster to class ";
constexpr const char* ROSTER_COPY_BRIEF = "ROSTER COPY";

Spot spot_of(const App& app) {
  Spot spot;
  spot.screen = shell::active_handler(app);
  if (spot.screen == grid::grid_handler) {
    spot.place = {static_cast<std::uint8_t>(app.grid.current_student),
                  static_cast<std::uint8_t>(app.grid.current_assignment), grid::select_region(app)};
    spot.codes_shown = app.grid.codes_shown;
  }
  return spot;
}

// Drop the oldest steps of any class until the steps fit the bound.
void keep_within_bound(UndoState& undo) {
  // Sequence numbers run across all classes and each done list is in order, so comparing the front
  // steps finds the oldest of all. A step larger than the bound is itself dropped in the end.
  while (undo.memory > MEMORY_BOUND) {
    ClassSteps* oldest = nullptr;
    for (ClassSteps& steps : undo.classes) {
      if (!steps.done.empty() &&
          (oldest == nullptr || steps.done.front().sequence < oldest->done.front().sequence)) {
        oldest = &steps;
      }
    }
    if (oldest == nullptr) {
      // Only steps to redo are left: they go too, newest last.
      for (ClassSteps& steps : undo.classes) steps.undone.clear();
      undo.memory = 0;
      return;
    }
    undo.memory -= memory_of(oldest->done.front());
    oldest->done.pop_front();
  }
}

// A new step of a class: what was undone there can no longer be redone.
void push_step(App& app, int class_number, Step step) {
  UndoState& undo = app.undo;
  ClassSteps& steps = steps_of(app, class_number);
  // Subtract before clearing, while the sizes can still be read. Only this class loses its redo
  // steps.
  for (const Step& dropped : steps.undone) undo.memory -= memory_of(dropped);
  steps.undone.clear();
  step.sequence = undo.next_sequence++;
  // Measured before the move below, which takes the strings out of step.
  undo.memory += memory_of(step);
  steps.done.push_back(std::move(step));
  keep_within_bound(undo);
}

// What the change detector found since the tracker last asked.
void take_changes(App& app) {
  const storage::PartSpans found = app.changes.take(storage::ChangeTaker::undo);
  Tracker& t = app.undo.tracker;
  const std::span<const TrackedPart> parts = tracked_parts();
  for (std::size_t p = 0; p < parts.size(); ++p) t.touched[p].add(found[p].within(parts[p].size));
}

// The state now, converting only what may have changed.
StateView view_now(App& app) {
  Tracker& t = app.undo.tracker;
  return view_tracked(app, t.touched, t.snapshot, t.scratch);
}

// A step opens where the last keys left the keys, once the state differs
// from the snapshot.
void open_step_on_change(App& app) {
  Tracker& t = app.undo.tracker;
  take_changes(app);
  if (t.step_open) return;
  if (differs_within(t.snapshot, view_now(app), t.touched)) {
    t.step_open = true;
    t.step_spot = t.last_spot;
    t.step_grid_place = t.last_grid_place;
  } else {
    t.touched = {};
  }
}

}  // namespace

// No range check: the caller must pass a class from 1 up, and class 1 is element 0.
ClassSteps& steps_of(App& app, int class_number) {
  return app.undo.classes[class_number - 1];
}

std::size_t memory_of(const Step& step) {
  return sizeof(Step) + step.bytes.heap_size();
}

void start_tracking(App& app) {
  Tracker& t = app.undo.tracker;
  t.started = true;
  t.tracked_class = app.storage.current_class;
  read_tracked(app, t.snapshot);
  // What the change detector still holds for undo is compared with this
  // snapshot when taken, and is then no change.
  t.touched = {};
  t.step_open = false;
  t.step_name.clear();
  t.step_who.clear();
  t.step_brief.clear();
  t.last_spot = spot_of(app);
  if (t.last_spot.screen == grid::grid_handler) t.last_grid_place = t.last_spot.place;
}

void after_key(App& app) {
  Tracker& t = app.undo.tracker;
  if (!t.started) return;
  if (app.storage.current_class != t.tracked_class) {
    // Another class is loaded: its own steps go on from its state now.
    start_tracking(app);
    return;
  }
  open_step_on_change(app);
  const Spot here = spot_of(app);
  if (t.step_open && (here != t.step_spot || app.shell.quit_confirmed)) close_step(app);
  if (!t.step_open) {
    t.step_name.clear();
    t.step_who.clear();
    t.step_brief.clear();
  }
  t.last_spot = here;
  if (here.screen == grid::grid_handler) t.last_grid_place = here.place;
  history::show_history_failure(app);
}

void close_step(App& app) {
  Tracker& t = app.undo.tracker;
  if (!t.started || !t.step_open) return;
  t.step_open = false;
  take_changes(app);
  const StateView now = view_now(app);
  const std::string ranges = diff_images(t.snapshot, now, t.touched);
  t.touched = {};
  if (!ranges.empty()) {
    Step step;
    step.place = t.step_grid_place;
    const std::vector<Change> changes =
        describe_changes(t.snapshot, now, ranges_of(ranges), t.tracked_class);
    std::string text;
    if (!t.step_name.empty()) {
      const std::string named =
          text_of_named_step(t.step_name, t.step_who, t.step_brief, t.step_row);
      step.keep(ranges, named);
      text = with_changes(named, changes);
    } else {
      text = text_of_changes(changes);
      if (!changes.empty() && changes.front().place) step.place = *changes.front().place;
      step.keep(ranges, {});
    }
    // The snapshot becomes the state now: only the changed bytes differ.
    apply_ranges(ranges, t.snapshot, true);
    history::write_history(app, history_lines(app, text, "", false));
    push_step(app, t.tracked_class, std::move(step));
  }
  t.step_name.clear();
  t.step_who.clear();
  t.step_brief.clear();
}

bool drop_open_step(App& app) {
  Tracker& t = app.undo.tracker;
  if (!t.started || !t.step_open) return false;
  take_changes(app);
  write_spans(app, t.snapshot, t.touched);
  t.touched = {};
  t.step_open = false;
  t.step_name.clear();
  t.step_who.clear();
  t.step_brief.clear();
  return true;
}

void close_step_now(App& app) {
  if (!app.undo.tracker.started) return;
  open_step_on_change(app);
  close_step(app);
}

void name_step(App& app, std::string what, std::string who, std::string brief, int row) {
  app.undo.tracker.step_name = std::move(what);
  app.undo.tracker.step_who = std::move(who);
  app.undo.tracker.step_brief = std::move(brief);
  app.undo.tracker.step_row = row;
}

void record_roster_copy(App& app, int target_class) {
  close_step(app);
  Step step;
  step.roster_copy = true;
  step.place = app.undo.tracker.last_grid_place;
  step.keep({}, text_of_named_step(ROSTER_COPY_NAME + std::to_string(target_class), "",
                                   ROSTER_COPY_BRIEF, 0));
  history::write_history(app, history_lines(app, step.text(), "", false));
  Step in_target = step;
  push_step(app, app.storage.current_class, std::move(step));
  push_step(app, target_class, std::move(in_target));
}

}  // namespace undo

// The change detector: what the keys changed, found from the writers' marks
// in one comparison and taken once by undo and once by the journal.
#include "storage/change_detector.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

#include "averaging/class_options_state.h"
#include "grid/class_opening.h"
#include "storage/journal_format.h"
#include "storage/options_file.h"
#include "storage/storage_state.h"
#include "support/test_app.h"
#include "undo/step_recorder.h"
#include "undo/tracked_state.h"
#include "undo/undo_redo.h"

namespace {

using storage::ChangeTaker;
using storage::PartSpans;
using storage::Span;
using storage::StatePart;
using testing_support::TestApp;

constexpr std::size_t RECORD = static_cast<std::size_t>(StatePart::record);
constexpr std::size_t OPTIONS = static_cast<std::size_t>(StatePart::grading_options);

std::size_t offset_in_record(const TestApp& t, const void* field) {
  return static_cast<std::size_t>(static_cast<const char*>(field) -
                                  reinterpret_cast<const char*>(&t.app.storage.record));
}

// Only the one part holds a span.
void expect_only(const PartSpans& spans, std::size_t part, Span span) {
  for (std::size_t p = 0; p < spans.size(); ++p) {
    SCOPED_TRACE("part " + std::to_string(p));
    const Span expected = p == part ? span : Span{};
    EXPECT_EQ(spans[p].begin, expected.begin);
    EXPECT_EQ(spans[p].end, expected.end);
  }
}

std::size_t journal_entries(TestApp& t) {
  std::string bytes;
  t.data.read_whole(storage::JOURNAL_FILE, bytes, 1 << 20);
  return storage::read_journal(bytes).entries.size();
}

// Each taker gets the bytes that really changed, once; a mark whose bytes
// were written back as they were is no change.
TEST(ChangeDetector, EachTakerGetsTheChangedBytesOnce) {
  TestApp t;
  t.start();
  storage::ChangeDetector& changes = t.app.changes;
  // The journal holds copies from before the start: it compares whole once.
  EXPECT_EQ(changes.take(ChangeTaker::journal)[RECORD].end, storage::RECORD_SIZE);
  expect_only(changes.take(ChangeTaker::undo), RECORD, {});

  const char* cell = t.app.storage.record.cells[1][1];
  const std::size_t at = offset_in_record(t, cell);
  t.keys({"8", "5"});  // undo took them after each key
  expect_only(changes.take(ChangeTaker::journal), RECORD, {at, at + 2});
  expect_only(changes.take(ChangeTaker::journal), RECORD, {});
  expect_only(changes.take(ChangeTaker::undo), RECORD, {});

  changes.mark(t.app.storage.record.cells[1]);  // the whole column, unchanged
  EXPECT_TRUE(changes.has_changes_for(ChangeTaker::undo));
  expect_only(changes.take(ChangeTaker::undo), RECORD, {});
  EXPECT_FALSE(changes.has_changes_for(ChangeTaker::journal));
}

// Before its start the detector knows nothing: every take is every byte. A converted part is read
// only when marked.
TEST(ChangeDetector, BeforeTheStartEveryByteAndAfterItOnlyTheMarkedParts) {
  TestApp t;
  const PartSpans before = t.app.changes.take(ChangeTaker::undo);
  const auto parts = undo::tracked_parts();
  for (std::size_t p = 0; p < parts.size(); ++p) {
    EXPECT_EQ(before[p].within(parts[p].size).end, parts[p].size);
  }

  t.start();
  t.app.changes.take(ChangeTaker::journal);
  averaging::GradingOptions options = t.app.class_options.options;
  options.drop_lowest = 2;
  ASSERT_TRUE(grid::set_class_options(t.app, options));
  const PartSpans after = t.app.changes.take(ChangeTaker::journal);
  EXPECT_FALSE(after[OPTIONS].empty());
  for (std::size_t p = 0; p < parts.size(); ++p) {
    EXPECT_EQ(after[p].empty(), p != OPTIONS) << "part " << p;
  }
}

// A change that no writer marked is a fault the tests catch at once, by
// part and byte; a test's own set-up is marked for it.
TEST(ChangeDetector, AChangeWithoutAMarkFailsAndNamesItsByte) {
  TestApp t;
  t.start();
  std::memcpy(t.app.storage.record.names[1], "Ann", 3);
  const std::size_t at = offset_in_record(t, t.app.storage.record.names[1]);
  try {
    t.app.changes.look();
    FAIL() << "an unmarked change went unnoticed";
  } catch (const std::logic_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "part 0 changed at byte " + std::to_string(at) + " without a mark");
  }
  t.app.changes.mark_all_differences();
  expect_only(t.app.changes.take(ChangeTaker::undo), RECORD, {at, at + 3});
}

// Keys read together are one journal entry of what they changed in the
// end, and a step holds what its keys changed in the end: a grade typed
// over and put back as it was is neither.
TEST(ChangeDetector, KeysThatPutAByteBackChangeNothingForTheJournalOrUndo) {
  TestApp t;
  t.keep_journal();
  t.start();
  t.terminal.keys_arrive_together = true;
  std::memcpy(t.app.storage.record.cells[1][1], "70", 2);
  t.app.changes.mark_all_differences();
  undo::start_tracking(t.app);
  t.keys({KEY_RIGHT, KEY_LEFT});
  const std::size_t entries = journal_entries(t);
  t.keys({"8", KEY_BACKSPACE, "7"});
  EXPECT_EQ(std::string(t.app.storage.record.cells[1][1]), "70");
  EXPECT_EQ(journal_entries(t), entries);
  t.keys({KEY_DOWN, KEY_CTRL_Z});
  EXPECT_EQ(t.text_at(0, 4, 15), undo::NOTHING_TO_UNDO);
}

}  // namespace

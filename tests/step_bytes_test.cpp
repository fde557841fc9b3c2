#include "undo/step_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "undo/step.h"

namespace {

// Bytes at and around the size kept inside a step come back whole through
// copies, moves and assignments, and only the larger ones count heap bytes.
TEST(StepBytes, KeepBytesOfEverySizeThroughCopiesAndMoves) {
  for (const std::size_t size : {0u, 1u, 12u, 14u, 15u, 16u, 17u, 300u}) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(i * 37));
    const undo::StepBytes kept(bytes);
    EXPECT_EQ(kept.view(), bytes) << size;
    EXPECT_EQ(kept.heap_size() > 0, size > 15) << size;

    undo::StepBytes copy = kept;
    undo::StepBytes moved = std::move(copy);
    EXPECT_EQ(moved.view(), bytes) << size;
    EXPECT_TRUE(copy.view().empty()) << size;  // what was moved from is left empty
    undo::StepBytes assigned(std::string(40, 'x'));
    assigned = moved;
    moved = undo::StepBytes(std::string_view("new"));
    EXPECT_EQ(assigned.view(), bytes) << size;
    EXPECT_EQ(moved.view(), "new") << size;
  }
}

TEST(StepBytes, ANamedStepKeepsItsRangesAndTextApart) {
  std::vector<undo::Step> steps(2);
  steps[0].keep("ranges", {});
  steps[1].keep("ranges of a fill", "FILLED BLANKS\nwho\twhat");
  steps.push_back(steps[1]);
  EXPECT_FALSE(steps[0].named);
  EXPECT_EQ(steps[0].ranges(), "ranges");
  EXPECT_EQ(steps[0].text(), "");
  for (std::size_t i : {1u, 2u}) {
    EXPECT_TRUE(steps[i].named);
    EXPECT_EQ(steps[i].ranges(), "ranges of a fill");
    EXPECT_EQ(steps[i].text(), "FILLED BLANKS\nwho\twhat");
  }
  undo::Step roster_copy;
  roster_copy.keep({}, "COPIED");
  EXPECT_EQ(roster_copy.ranges(), "");
  EXPECT_EQ(roster_copy.text(), "COPIED");
}

}  // namespace

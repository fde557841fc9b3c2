#include "shell/global_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A key bound twice would act only through its first row, and the README and
// --help name each key once.
TEST(GlobalKeyTable, EveryKeyAndNameIsThereOnce) {
  std::set<KeyCode> keys;
  std::set<std::string> names;
  for (const shell::GlobalKey& row : shell::global_keys()) {
    EXPECT_TRUE(keys.insert(row.key).second) << int(row.key);
    ASSERT_NE(row.name, nullptr) << int(row.key);
    EXPECT_NE(std::string(row.name), "") << int(row.key);
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    EXPECT_NE(row.act, nullptr) << row.name;
  }
}

}  // namespace

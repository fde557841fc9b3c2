/*
 * Builds class records by formula and writes them out as a directory of data files. The same
 * arguments give the same text in the fields filled here, so tests can rebuild a record and
 * compare. write_sample_disk() stores such records at chosen lengths, cutting or padding them, and
 * returns those lengths in the form disk_problems() takes. ScratchDir supplies a directory to hold
 * them.
 */
#include "support/sample_disk.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "storage/class_files.h"
#include "storage/disk_files.h"

namespace testing_support {

namespace {

constexpr const char* const GRADES[] = {"85", "-5", "B+", "*90", "X", "100", "a-",
                                        "",   "7",  "C",  "93",  "*", "x",   "59"};
constexpr int GRADE_KINDS = sizeof GRADES / sizeof GRADES[0];
constexpr const char* const POINTS[] = {"100", " 50", "20", "  5"};
constexpr std::size_t OLD_RECORD_SIZE = 17051;
constexpr std::size_t TAIL_SIZE = 100;

template <std::size_t N>
void put(char (&slot)[N], const char* text) {
  // Clearing the whole slot removes old text and guarantees a closing zero, since at most N - 1
  // characters are copied: a slot of 4 takes "100" whole and "12345" as "123".
  std::memset(slot, 0, N);
  std::memcpy(slot, text, std::min(std::strlen(text), N - 1));
}

void write_bytes(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string class_path(const std::string& directory, int n) {
  char name[16];
  storage::class_file_name(n, name);
  return directory + "/" + name;
}

}  // namespace

storage::ClassRecord sample_class(int students, int assignments, int variant) {
  storage::ClassRecord r;
  storage::clear_to_new_record(
      r, storage::built_in_disk_equivalents().standard_letter_to_percent.values);
  char text[32];
  for (int s = 1; s <= students; ++s) {
    std::snprintf(text, sizeof text, "%2d", s);
    put(r.student_numbers[s], text);
    // The letter moves on by 7 per student, so number order is not name order: variant 1 gives
    // I01, P02, W03, D04.
    std::snprintf(text, sizeof text, "Student %c%02d", 'A' + (s * 7 + variant) % 26, s);
    put(r.names[s], text);
    std::snprintf(text, sizeof text, "CODE%d", s * 31 + variant);
    put(r.secret_codes[s], text);
  }
  for (int a = 1; a <= assignments; ++a) {
    // The month stays within 1 to 12 and the day within 1 to 28, so the date exists in whichever
    // month comes up.
    std::snprintf(text, sizeof text, "%02d/%02d/26", 1 + a % 12, 1 + a % 28);
    put(r.headers[a].date, text);
    std::snprintf(text, sizeof text, a % 5 == 0 ? "*Term %d" : "Test %d", a);
    put(r.headers[a].title, text);
    // Weights run from 5 to 24.
    r.headers[a].weight.set(static_cast<std::int16_t>(5 + (a + variant) % 20));
    put(r.headers[a].points, POINTS[(a + variant) % 4]);
    for (int s = 1; s <= students; ++s) {
      // Steps of 3 through 14 grades reach every one within 14 students, and neighbouring
      // assignments start half a list apart. Assignment 1, student 1, variant 1 gives 7 + 3 + 1 =
      // 11, the bare "*".
      put(r.cells[a][s], GRADES[(a * 7 + s * 3 + variant) % GRADE_KINDS]);
    }
  }
  return r;
}

std::map<int, std::size_t> write_sample_disk(const std::string& directory) {
  storage::ClassDirectory names{};
  const char* const CLASS_NAMES[] = {"Algebra 1", "Full class", "Old format",
                                     "Long file", "Empty file", "Biology"};
  // Class numbers start at 1 and entries at 0. The names follow the order of the write_class calls
  // below.
  for (int n = 1; n <= 6; ++n) put(names.entries[n - 1], CLASS_NAMES[n - 1]);
  write_bytes(directory + "/" + storage::CLASS_DIRECTORY_FILE, &names, sizeof names);
  const storage::DiskEquivalents equivalents = storage::built_in_disk_equivalents();
  write_bytes(directory + "/" + storage::DISK_EQUIVALENTS_FILE, &equivalents, sizeof equivalents);

  std::map<int, std::size_t> sizes;
  auto write_class = [&](int n, const storage::ClassRecord& record, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(&record), sizeof record);
    // A smaller size cuts the record off, a larger one adds a tail of 0x5A bytes, which cannot be
    // mistaken for zero fill.
    bytes.resize(size, '\x5A');
    write_bytes(class_path(directory, n), bytes.data(), bytes.size());
    sizes[n] = size;
  };
  write_class(1, sample_class(25, 12, 1), storage::RECORD_SIZE);
  write_class(2, sample_class(storage::MAX_STUDENTS, storage::MAX_ASSIGNMENTS, 2),
              storage::RECORD_SIZE);
  write_class(3, sample_class(10, 6, 3), OLD_RECORD_SIZE);
  write_class(4, sample_class(40, 30, 4), storage::RECORD_SIZE + TAIL_SIZE);
  // The record is cut to nothing: the class has a name in clsdir but a file of 0 bytes.
  write_class(5, sample_class(0, 0, 5), 0);
  write_class(6, sample_class(3, 2, 6), storage::RECORD_SIZE);
  return sizes;
}

ScratchDir::ScratchDir() {
  const bool shm = ::access("/dev/shm", W_OK) == 0;
  std::string pattern =
      (shm ? std::string("/dev/shm") : std::filesystem::temp_directory_path().string()) +
      "/korva-scratch-XXXXXX";
  // mkdtemp writes the chosen name over the X's in the string itself, so the path is taken only
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support

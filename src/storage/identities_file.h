#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/class_files.h"
#include "storage/class_identities.h"
#include "storage/data_directory.h"

// The identities of a class ("class.3.ids" beside "class.3"), a text file
// of UTF-8 lines, each ended by a line feed:
//
//   line 1         the class's sourcedId
//   lines 2..49    student slots 1..48: the user's sourcedId, a tab, and the
//                  student's name as the class file held it when the line
//                  was written (so that a class file that moved on without
//                  its identities, as after a crash, can be matched again
//                  by name)
//   lines 50..113  assignments 1..64: the lineItem's sourcedId
//   after them     what the exchange keeps of the school's records around
//                  the class (its school, course, terms, own fields,
//                  teachers and students), one record a line: a word, then
//                  fields split by tabs (exchange/class_context.h)
//
// An empty line is a slot without identity. A class without any identity
// has no file.
namespace storage {

inline constexpr int IDENTITY_LINES = 1 + MAX_STUDENTS + MAX_ASSIGNMENTS;

std::string identities_file_name(int class_number);

struct IdentitiesReading {
  ClassIdentities identities{};
  std::string recorded_names[MAX_STUDENTS + 1];  // UTF-8, by slot
  std::vector<std::string> context;
  // Set when the text cannot be used: the line (from 1) and why.
  std::optional<std::string> problem;
  int line = 0;
};
IdentitiesReading parse_identities(std::string_view text);
// The file's text for these identities and the record's names.
std::string identities_text(const ClassIdentities& identities, const ClassRecord& record,
                            const std::vector<std::string>& context);
// A name slot of the record as the file writes it: every byte as the
// character the screen shows for it, in UTF-8.
std::string recorded_name(const char* name, std::size_t size);

// Each student slot whose line speaks of another name than the record now
// holds is given the identity recorded for its name, where exactly one line
// and one slot have that name; the others lose theirs. True when anything
// had to be matched.
bool match_identities_to_names(ClassIdentities& identities, const ClassRecord& record,
                               const std::string (&recorded_names)[MAX_STUDENTS + 1]);

// Read the current class's identities file into the storage state (after
// the record was loaded). A damaged or unreadable file leaves the class
// without identities; the message line's note of it, empty when there is
// none.
std::string load_class_identities(ClassFiles files);
// Write the current class's identities when they changed since they were
// read. Nothing is written over a damaged file, nor is a file made for a
// class without identities.
DataDirectory::WriteResult save_class_identities(ClassFiles files);
// The message line's note of a damaged identities file, at most 44
// characters: "IDS IGNORED: class.3.ids LINE 4".
std::string identities_damage_message(int class_number, int line);

}  // namespace storage

#pragma once
#include <string>

namespace syncing {

// A field that both machines changed to different values since they last
// met. The merged file holds this machine's value until the teacher decides.
struct Conflict {
  // The file it lies in: "class.2" (the class file and its identities),
  // "class.2.options", "clsdir" or "diskeq".
  std::string file;
  // The field, in the words a decision finds it by again: "grade 5",
  // "name", "title 5", "class name 3", "word 27", "drop" ...
  std::string field;
  // What the teacher reads for it, in capitals: "#5 QUIZ", "NAME".
  std::string label;
  // The student it belongs to, as this machine's merged file names it and
  // where it holds it; empty and 0 for a field of the class or the disk.
  std::string student;  // code page 437
  std::string student_id;
  int slot = 0;
  // The field's value in the common ancestor, here and on the other
  // machine: the text of a text field (code page 437), a number written in
  // decimal, or a word ("deleted", "kept") for a student as a whole.
  std::string base;
  std::string here;
  std::string there;

  bool operator==(const Conflict&) const = default;
};

}  // namespace syncing

#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Text from a bundle as the class file's fields take it: code page 437
// bytes the fields can hold; a Latin letter the code page lacks becomes its
// plain letters (Ł as L, ő as o), anything else that cannot be stored '?'.
namespace exchange {

struct FieldText {
  std::string bytes;    // code page 437
  bool folded = false;  // some character had to become another
  bool shortened = false;
};

FieldText fold_to_cp437(std::string_view utf8);
// Folded and cut to the field's length.
FieldText field_text(std::string_view utf8, std::size_t length);
// A student's name as "Family, Given" in the 20 characters of a name
// field. A name too long is shortened the same way every time: the given
// name to its initial, then the family name cut to make room for it.
FieldText student_name(std::string_view family, std::string_view given);

}  // namespace exchange

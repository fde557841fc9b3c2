#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "storage/little_endian.h"
#include "sync/conflict.h"
#include "sync/three_way.h"

namespace syncing {

// A field of a fixed byte layout: where it lies, how it merges, and, for one
// that can conflict, its name (Conflict::field) and label.
struct Field {
  std::size_t offset;
  std::size_t size;
  FieldKind kind;
  std::string key;
  std::string label;
};

// A field's value as a conflict records it: a text field's text, a byte or
// a word in decimal.
inline std::string value_text(const std::uint8_t* bytes, std::size_t size, FieldKind kind) {
  if (kind == FieldKind::text) {
    return std::string(text_of(reinterpret_cast<const char*>(bytes), size));
  }
  if (size == 1) return std::to_string(bytes[0]);
  Le16 word;
  std::memcpy(&word, bytes, sizeof word);
  return std::to_string(word.get());
}

// The conflict of a field of a file (not a student's).
inline Conflict field_conflict(const std::string& file, const Field& f, std::string base,
                               std::string ours, std::string theirs) {
  Conflict c;
  c.file = file;
  c.field = f.key;
  c.label = f.label;
  c.base = std::move(base);
  c.here = std::move(ours);
  c.there = std::move(theirs);
  return c;
}

// Merges the fields of one layout into out, which starts as ours; each
// conflicting field (ours kept) goes to conflicted(field, base, ours,
// theirs) with the values' texts.
template <typename Conflicted>
void merge_fields(const std::vector<Field>& fields, const void* base, const void* ours,
                  const void* theirs, void* out, Conflicted conflicted) {
  for (const Field& f : fields) {
    const auto* b = static_cast<const std::uint8_t*>(base) + f.offset;
    const auto* o = static_cast<const std::uint8_t*>(ours) + f.offset;
    const auto* t = static_cast<const std::uint8_t*>(theirs) + f.offset;
    switch (take(b, o, t, f.size, f.kind)) {
      case Taken::ours:
        break;
      case Taken::theirs:
        std::memcpy(static_cast<std::uint8_t*>(out) + f.offset, t, f.size);
        break;
      case Taken::conflict:
        conflicted(f, value_text(b, f.size, f.kind), value_text(o, f.size, f.kind),
                   value_text(t, f.size, f.kind));
        break;
    }
  }
}

// Calls changed(field) for each named field whose value differs.
template <typename Changed>
void for_each_changed(const std::vector<Field>& fields, const void* before, const void* after,
                      Changed changed) {
  for (const Field& f : fields) {
    const auto* b = static_cast<const std::uint8_t*>(before) + f.offset;
    const auto* a = static_cast<const std::uint8_t*>(after) + f.offset;
    if (f.key.empty() || std::memcmp(b, a, f.size) == 0) continue;
    if (f.kind == FieldKind::text && text_of(reinterpret_cast<const char*>(b), f.size) ==
                                         text_of(reinterpret_cast<const char*>(a), f.size)) {
      continue;
    }
    changed(f);
  }
}

// A whole string as one field that never conflicts.
inline std::string merged_opaque(const std::string& base, const std::string& ours,
                                 const std::string& theirs) {
  if (ours == theirs || theirs == base) return ours;
  if (ours == base) return theirs;
  return std::min(ours, theirs);
}

}  // namespace syncing

#pragma once
#include <cstddef>
#include <cstring>
#include <string_view>

// The rule every field of a merge follows: a field changed on one side only
// takes that side; changed on both sides to the same value, that value;
// changed on both sides to different values, it is a conflict.
namespace syncing {

enum class Taken { ours, theirs, conflict };

// How a field's two different changes are told apart.
enum class FieldKind {
  // Text up to its terminator; bytes after it that differ are no conflict.
  text,
  // Every byte counts (a number, a flag).
  value,
  // Bytes nobody reads (reserved, scratch): never a conflict.
  opaque,
};

// Which side's bytes a field takes. Where both sides changed it and the
// difference is no conflict, the side whose bytes sort first, so that the
// two machines' merges give the same bytes whichever merges.
inline Taken take(const void* base, const void* ours, const void* theirs, std::size_t size,
                  FieldKind kind) {
  if (std::memcmp(ours, theirs, size) == 0 || std::memcmp(theirs, base, size) == 0) {
    return Taken::ours;
  }
  if (std::memcmp(ours, base, size) == 0) return Taken::theirs;
  const bool same_text = kind == FieldKind::text &&
                         std::string_view(static_cast<const char*>(ours),
                                          strnlen(static_cast<const char*>(ours), size)) ==
                             std::string_view(static_cast<const char*>(theirs),
                                              strnlen(static_cast<const char*>(theirs), size));
  if (kind == FieldKind::opaque || same_text) {
    return std::memcmp(ours, theirs, size) < 0 ? Taken::ours : Taken::theirs;
  }
  return Taken::conflict;
}

// The text of a field up to its terminator.
inline std::string_view text_of(const char* field, std::size_t size) {
  return {field, strnlen(field, size)};
}

}  // namespace syncing

#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The sourcedIds korva makes.
namespace exchange {

// A random UUID (version 4), for a class, student or assignment that never
// came from a bundle; kept in the class's identities file.
std::string random_uuid();

// Name-based UUIDs (version 5, SHA-1, in the URL namespace of RFC 4122) of
// "korva:" and a name: the same record gets the same id at every export
// without being stored (an enrollment from its class and user). Names that
// begin alike ("result:ITEM:" and a student) share the hashing of their
// beginning, so that an export's tens of thousands of ids cost little.
class DerivedUuids {
 public:
  explicit DerivedUuids(std::string_view beginning);
  // The UUID of the beginning followed by the rest.
  std::string of(std::string_view rest) const;

 private:
  std::array<std::uint32_t, 5> state_;
  std::array<std::uint8_t, 64> block_;  // the bytes after the last whole block
  std::size_t length_ = 0;              // bytes hashed so far, block_ included
  void add(std::string_view bytes);
};

// The UUID of one name: DerivedUuids(name).of("").
std::string derived_uuid(std::string_view name);

}  // namespace exchange

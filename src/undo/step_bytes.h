#pragma once
#include <cstddef>
#include <string_view>

namespace undo {

// The bytes an undo step keeps: inside the step when they are few (a typed
// grade's change is 12 bytes), else in one heap block of their own size.
// Sixteen bytes, so that a step of typing is 24 in all.
class StepBytes {
 public:
  StepBytes() = default;
  explicit StepBytes(std::string_view bytes);
  StepBytes(const StepBytes& other) : StepBytes(other.view()) {}
  StepBytes(StepBytes&& other) noexcept;
  StepBytes& operator=(StepBytes other) noexcept;
  ~StepBytes();

  std::string_view view() const;
  // Heap bytes held, with the allocator's overhead; none when inside.
  std::size_t heap_size() const;

 private:
  static constexpr std::size_t STORE = 16;
  static constexpr std::size_t INSIDE = STORE - 1;  // the last byte tells where they are
  static constexpr unsigned char ON_HEAP = 0xFF;

  bool on_heap() const { return store_[INSIDE] == ON_HEAP; }
  char* heap_data() const;
  std::size_t heap_length() const;

  // Inside: the bytes, then their count in the last byte. On the heap: the
  // block's address, its length (4 bytes), then ON_HEAP in the last byte.
  alignas(char*) unsigned char store_[STORE] = {};
};

}  // namespace undo

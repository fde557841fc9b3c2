/*
 * Stores up to 15 bytes in the object itself and longer strings in a heap block it owns. The last
 * byte decides how the others are read: a count up to 15, or ON_HEAP.
 */
#include "undo/step_bytes.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace undo {

namespace {
constexpr std::size_t ADDRESS = sizeof(char*);
constexpr std::size_t BLOCK_OVERHEAD = 16;
}  // namespace

StepBytes::StepBytes(std::string_view bytes) {
  if (bytes.size() <= INSIDE) {
    std::memcpy(store_, bytes.data(), bytes.size());
    store_[INSIDE] = static_cast<unsigned char>(bytes.size());
    return;
  }
  char* const data = new char[bytes.size()];
  std::memcpy(data, bytes.data(), bytes.size());
  const auto length = static_cast<std::uint32_t>(bytes.size());
  std::memcpy(store_, &data, ADDRESS);
  std::memcpy(store_ + ADDRESS, &length, sizeof length);
  store_[INSIDE] = ON_HEAP;
}

StepBytes::StepBytes(StepBytes&& other) noexcept {
  std::memcpy(store_, other.store_, STORE);
  // Without this both objects would delete the same block.
  other.store_[INSIDE] = 0;  // empty, and no longer owns a block
}

StepBytes& StepBytes::operator=(StepBytes other) noexcept {
  // The parameter is already a copy or a moved value, so the swap hands it the old bytes, and its
  // destructor frees their block; assigning an object to itself works too.
  std::swap(store_, other.store_);
  return *this;
}

StepBytes::~StepBytes() {
  if (on_heap()) delete[] heap_data();
}

char* StepBytes::heap_data() const {
  char* data = nullptr;
  std::memcpy(&data, store_, ADDRESS);
  return data;
}

std::size_t StepBytes::heap_length() const {
  std::uint32_t length = 0;
  std::memcpy(&length, store_ + ADDRESS, sizeof length);
  return length;
}

std::string_view StepBytes::view() const {
  if (on_heap()) return {heap_data(), heap_length()};
  return {reinterpret_cast<const char*>(store_), store_[INSIDE]};
}

std::size_t StepBytes::heap_size() const {
  return on_heap() ? heap_length() + BLOCK_OVERHEAD : 0;
}

}  // namespace undo

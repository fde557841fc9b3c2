#pragma once
#include <string>

// A library opened when a feature first needs it rather than at start-up,
// so that a session that never uses the feature never maps it.
namespace platform {

// The library file opened; nullptr, with "FEATURE needs FILE (why)" in
// failure, when it cannot be.
void* open_library(const char* file, const char* feature, std::string& failure);
void close_library(void* library);

// The library's function of that name; false, with "FILE has no NAME" in
// failure, when it has none.
void* library_symbol(void* library, const char* file, const char* name, std::string& failure);
template <typename Function>
bool find_function(void* library, const char* file, const char* name, Function& function,
                   std::string& failure) {
  function = reinterpret_cast<Function>(library_symbol(library, file, name, failure));
  return function != nullptr;
}

}  // namespace platform

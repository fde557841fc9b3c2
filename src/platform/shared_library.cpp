/*
 * Wraps dlopen, dlsym and dlclose so that a failed load or lookup comes back as a null pointer
 * with a readable sentence in failure, which a success leaves untouched.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace platform {

void* open_library(const char* file, const char* feature, std::string& failure) {
  void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror may itself return null, which must not reach a std::string.
    const char* why = ::dlerror();
    failure = std::string(feature) + " needs " + file + " (" + (why ? why : "not found") + ")";
  }
  return library;
}

void close_library(void* library) {
  ::dlclose(library);
}

void* library_symbol(void* library, const char* file, const char* name, std::string& failure) {
  void* symbol = ::dlsym(library, name);
  if (symbol == nullptr) failure = std::string(file) + " has no " + name;
  return symbol;
}

}  // namespace platform

#include "platform/cairo_library.h"

#include <dlfcn.h>

namespace platform {

namespace {

void* open_library(const char* file, std::string& failure) {
  void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    failure = std::string("PDF printing needs ") + file + " (" + (why ? why : "not found") + ")";
  }
  return library;
}

// Sets the pointer to the library's function of that name; false, with why
// in failure, when the library has none.
template <typename Function>
bool find_function(void* library, const char* file, const char* name, Function& function,
                   std::string& failure) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  if (function == nullptr) failure = std::string(file) + " has no " + name;
  return function != nullptr;
}

}  // namespace

std::unique_ptr<const CairoLibrary> load_cairo_library(const char* cairo_file,
                                                       const char* fontconfig_file,
                                                       std::string& failure) {
  void* cairo = open_library(cairo_file, failure);
  if (cairo == nullptr) return nullptr;
  void* fontconfig = open_library(fontconfig_file, failure);
  if (fontconfig == nullptr) {
    ::dlclose(cairo);
    return nullptr;
  }
  auto functions = std::make_unique<CairoLibrary>();
  bool found = true;
  // clang-format off
#define KORVA_FIND_IN(library, file, name) \
  found = found && find_function(library, file, #name, functions->name, failure);
#define KORVA_FIND_IN_CAIRO(name) KORVA_FIND_IN(cairo, cairo_file, name)
#define KORVA_FIND_IN_FONTCONFIG(name) KORVA_FIND_IN(fontconfig, fontconfig_file, name)
  KORVA_CAIRO_FUNCTIONS(KORVA_FIND_IN_CAIRO)
  KORVA_FONTCONFIG_FUNCTIONS(KORVA_FIND_IN_FONTCONFIG)
#undef KORVA_FIND_IN_FONTCONFIG
#undef KORVA_FIND_IN_CAIRO
#undef KORVA_FIND_IN
  // clang-format on
  if (!found) {
    ::dlclose(fontconfig);
    ::dlclose(cairo);
    return nullptr;
  }
  // The libraries stay open for the rest of the run.
  return functions;
}

const CairoLibrary* cairo_library(std::string& failure) {
  static std::string load_failure;
  static const std::unique_ptr<const CairoLibrary> loaded =
      load_cairo_library(CAIRO_LIBRARY_FILE, FONTCONFIG_LIBRARY_FILE, load_failure);
  if (loaded == nullptr) failure = load_failure;
  return loaded.get();
}

}  // namespace platform

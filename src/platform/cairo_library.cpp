/*
 * Opens cairo and fontconfig at run time and fills a table of function pointers, one for each name
 * in the header's two lists. The caller gets either a complete table or nullptr with the reason in
 * failure. cairo_library shares one table across the process, while load_cairo_library builds a
 * new one on every call.
 */
#include "platform/cairo_library.h"

#include "platform/shared_library.h"

namespace platform {

namespace {

constexpr const char* FEATURE = "PDF printing";

}  // namespace

std::unique_ptr<const CairoLibrary> load_cairo_library(const char* cairo_file,
                                                       const char* fontconfig_file,
                                                       std::string& failure) {
  void* cairo = open_library(cairo_file, FEATURE, failure);
  if (cairo == nullptr) return nullptr;
  void* fontconfig = open_library(fontconfig_file, FEATURE, failure);
  if (fontconfig == nullptr) {
    close_library(cairo);
    return nullptr;
  }
  auto functions = std::make_unique<CairoLibrary>();
  // Once a lookup fails, the && skips the rest, so failure is not written again after the first
  // miss.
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
    close_library(fontconfig);
    close_library(cairo);
    return nullptr;
  }
  // The libraries stay open for the rest of the run.
  return functions;
}

const CairoLibrary* cairo_library(std::string& failure) {
  // Declared before loaded, whose initializer writes to it. That initializer runs once, so a
  // failed load is not tried again and later calls repeat the stored reason.
  static std::string load_failure;
  static const std::unique_ptr<const CairoLibrary> loaded =
      load_cairo_library(CAIRO_LIBRARY_FILE, FONTCONFIG_LIBRARY_FILE, load_failure);
  if (loaded == nullptr) failure = load_failure;
  return loaded.get();
}

}  // namespace platform

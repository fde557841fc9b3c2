/*
 * Opens the zip library and fills a struct of function pointers from one macro list, so the
 * struct's fields and the names looked up cannot drift apart.
 */
#include "platform/zip_library.h"

#include "platform/shared_library.h"

namespace platform {

std::unique_ptr<const ZipLibrary> load_zip_library(const char* file, std::string& failure) {
  void* library = open_library(file, "a zip archive", failure);
  if (library == nullptr) return nullptr;
  auto functions = std::make_unique<ZipLibrary>();
  // Once a lookup fails the rest are skipped, so failure names the first missing function.
  bool found = true;
#define KORVA_FIND(name) \
  found = found && find_function(library, file, #name, functions->name, failure);
  KORVA_ZIP_FUNCTIONS(KORVA_FIND)
#undef KORVA_FIND
  if (!found) {
    close_library(library);
    return nullptr;
  }
  // The library stays open for the rest of the run.
  return functions;
}

const ZipLibrary* zip_library(std::string& failure) {
  // Declared before loaded, whose initializer writes to it. A failed load is not retried: later
  // calls get the same text.
  static std::string load_failure;
  static const std::unique_ptr<const ZipLibrary> loaded =
      load_zip_library(ZIP_LIBRARY_FILE, load_failure);
  if (loaded == nullptr) failure = load_failure;
  return loaded.get();
}

}  // namespace platform

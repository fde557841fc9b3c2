#pragma once
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

namespace platform {

// The functions PDF printing calls, by library.
// clang-format off
#define KORVA_CAIRO_FUNCTIONS(X) \
  X(cairo_create) \
  X(cairo_destroy) \
  X(cairo_font_face_destroy) \
  X(cairo_font_face_status) \
  X(cairo_font_options_create) \
  X(cairo_font_options_destroy) \
  X(cairo_ft_font_face_create_for_pattern) \
  X(cairo_matrix_init_identity) \
  X(cairo_move_to) \
  X(cairo_pdf_surface_create_for_stream) \
  X(cairo_pdf_surface_set_metadata) \
  X(cairo_scaled_font_create) \
  X(cairo_scaled_font_destroy) \
  X(cairo_scaled_font_status) \
  X(cairo_set_font_face) \
  X(cairo_set_font_size) \
  X(cairo_show_page) \
  X(cairo_show_text) \
  X(cairo_status) \
  X(cairo_surface_destroy) \
  X(cairo_surface_finish) \
  X(cairo_surface_status) \
  X(cairo_text_extents)
#define KORVA_FONTCONFIG_FUNCTIONS(X) \
  X(FcConfigSubstitute) \
  X(FcDefaultSubstitute) \
  X(FcFontMatch) \
  X(FcNameParse) \
  X(FcPatternAddInteger) \
  X(FcPatternAddString) \
  X(FcPatternCreate) \
  X(FcPatternDestroy) \
  X(FcPatternGetString)
// clang-format on

// cairo and fontconfig, loaded when the first PDF job begins rather than at
// start-up: a session that prints no PDF never maps them and their own
// libraries (about 2 MB resident).
struct CairoLibrary {
#define KORVA_FUNCTION_POINTER(name) decltype(&::name) name;
  KORVA_CAIRO_FUNCTIONS(KORVA_FUNCTION_POINTER)
  KORVA_FONTCONFIG_FUNCTIONS(KORVA_FUNCTION_POINTER)
#undef KORVA_FUNCTION_POINTER
};

inline constexpr const char* CAIRO_LIBRARY_FILE = "libcairo.so.2";
inline constexpr const char* FONTCONFIG_LIBRARY_FILE = "libfontconfig.so.1";

// The functions of the installed libraries, loaded on the first call; nullptr
// when a library or one of its functions is missing, with why in failure.
const CairoLibrary* cairo_library(std::string& failure);
// The same from the given library files, loaded anew (for tests).
std::unique_ptr<const CairoLibrary> load_cairo_library(const char* cairo_file,
                                                       const char* fontconfig_file,
                                                       std::string& failure);

}  // namespace platform

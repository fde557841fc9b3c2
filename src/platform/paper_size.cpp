#include "platform/paper_size.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdint>

namespace platform {

namespace {
constexpr int LETTER_HEIGHT_MM = 279;
}  // namespace

std::optional<Paper> paper_named(std::string_view name) {
  if (name == "a4") return Paper::a4;
  if (name == "letter") return Paper::letter;
  return std::nullopt;
}

Paper paper_of_height(int millimetres) {
  return millimetres == LETTER_HEIGHT_MM ? Paper::letter : Paper::a4;
}

Paper locale_paper() {
#ifdef LC_PAPER_MASK  // glibc: the locale gives its paper size
  // A locale of its own, so the program's locale stays as it is.
  const locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return Paper::a4;
  const auto height = reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, locale));
  freelocale(locale);
  return paper_of_height(static_cast<int>(height));
#else
  return Paper::a4;
#endif
}

PageSize page_size(Paper paper) {
  if (paper == Paper::letter) return {612.0, 792.0};
  return {595.276, 841.89};
}

}  // namespace platform

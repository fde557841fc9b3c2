#pragma once
#include <optional>
#include <string_view>

namespace platform {

enum class Paper { a4, letter };

// "a4" or "letter".
std::optional<Paper> paper_named(std::string_view name);

// The paper of a locale that gives its page height in millimetres: US Letter
// for 279, A4 for anything else.
Paper paper_of_height(int millimetres);
// The paper of the user's locale (LC_PAPER, LC_ALL, LANG), A4 where the C
// library does not say.
Paper locale_paper();

// In PDF points (1/72 inch).
struct PageSize {
  double width;
  double height;
};
PageSize page_size(Paper paper);

}  // namespace platform

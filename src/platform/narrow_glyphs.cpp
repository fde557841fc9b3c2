#include "platform/narrow_glyphs.h"

#include <string_view>

namespace platform {

namespace {

// The box-drawing characters of the PC character set by shape: single,
// double and mixed lines alike.
constexpr struct {
  // A zero-terminated list of the characters that share one shape. A further line style is added
  // to the string, not as a new row.
  const char32_t* characters;
  NarrowGlyph glyph;
} BOX_SHAPES[] = {
    {U"─═", {LineGlyph::horizontal, '-'}},   {U"│║", {LineGlyph::vertical, '|'}},
    {U"┌╒╓╔", {LineGlyph::upper_left, '+'}}, {U"┐╕╖╗", {LineGlyph::upper_right, '+'}},
    {U"└╘╙╚", {LineGlyph::lower_left, '+'}}, {U"┘╛╜╝", {LineGlyph::lower_right, '+'}},
    {U"├╞╟╠", {LineGlyph::tee_right, '+'}},  {U"┤╡╢╣", {LineGlyph::tee_left, '+'}},
    {U"┬╤╥╦", {LineGlyph::tee_down, '+'}},   {U"┴╧╨╩", {LineGlyph::tee_up, '+'}},
    {U"┼╪╫╬", {LineGlyph::cross, '+'}},
};

struct Symbol {
  char32_t character;
  // LineGlyph::none marks a symbol without a line-drawing counterpart, for which the ASCII
  // character is the whole answer.
  NarrowGlyph glyph;
};

// The symbols of the PC character set that have a line-drawing character
// or an ASCII look-alike.
constexpr Symbol SYMBOLS[] = {
    {U'█', {LineGlyph::block, '#'}},        {U'▄', {LineGlyph::block, '#'}},
    {U'▀', {LineGlyph::block, '#'}},        {U'▌', {LineGlyph::block, '#'}},
    {U'▐', {LineGlyph::block, '#'}},        {U'■', {LineGlyph::block, '#'}},
    {U'▬', {LineGlyph::block, '#'}},        {U'░', {LineGlyph::checkerboard, '#'}},
    {U'▒', {LineGlyph::checkerboard, '#'}}, {U'▓', {LineGlyph::checkerboard, '#'}},
    {U'◄', {LineGlyph::arrow_left, '<'}},   {U'←', {LineGlyph::arrow_left, '<'}},
    {U'►', {LineGlyph::arrow_right, '>'}},  {U'→', {LineGlyph::arrow_right, '>'}},
    {U'▲', {LineGlyph::arrow_up, '^'}},     {U'↑', {LineGlyph::arrow_up, '^'}},
    {U'▼', {LineGlyph::arrow_down, 'v'}},   {U'↓', {LineGlyph::arrow_down, 'v'}},
    {U'•', {LineGlyph::bullet, 'o'}},       {U'∙', {LineGlyph::bullet, '.'}},
    {U'·', {LineGlyph::bullet, '.'}},       {U'♦', {LineGlyph::diamond, '+'}},
    {U'°', {LineGlyph::degree, 'o'}},       {U'±', {LineGlyph::plus_minus, '+'}},
    {U'≤', {LineGlyph::less_equal, '<'}},   {U'≥', {LineGlyph::greater_equal, '>'}},
    {U'π', {LineGlyph::pi, 'p'}},           {U'£', {LineGlyph::sterling, 'L'}},
    {U'↕', {LineGlyph::none, '|'}},         {U'↨', {LineGlyph::none, '|'}},
    {U'↔', {LineGlyph::none, '-'}},         {U'∟', {LineGlyph::none, 'L'}},
    {U'☺', {LineGlyph::none, 'o'}},         {U'☻', {LineGlyph::none, 'o'}},
    {U'○', {LineGlyph::none, 'o'}},         {U'◘', {LineGlyph::none, '#'}},
    {U'◙', {LineGlyph::none, '#'}},         {U'♥', {LineGlyph::none, '*'}},
    {U'♣', {LineGlyph::none, '*'}},         {U'♠', {LineGlyph::none, '*'}},
    {U'☼', {LineGlyph::none, '*'}},         {U'‼', {LineGlyph::none, '!'}},
    {U'¶', {LineGlyph::none, 'P'}},         {U'§', {LineGlyph::none, 'S'}},
    {U'⌂', {LineGlyph::none, '^'}},         {U'¢', {LineGlyph::none, 'c'}},
    {U'¥', {LineGlyph::none, 'Y'}},         {U'₧', {LineGlyph::none, 'P'}},
    {U'ƒ', {LineGlyph::none, 'f'}},         {U'ª', {LineGlyph::none, 'a'}},
    {U'º', {LineGlyph::none, 'o'}},         {U'¿', {LineGlyph::none, '?'}},
    {U'¡', {LineGlyph::none, '!'}},         {U'⌐', {LineGlyph::none, '-'}},
    {U'¬', {LineGlyph::none, '-'}},         {U'«', {LineGlyph::none, '<'}},
    {U'»', {LineGlyph::none, '>'}},         {U'÷', {LineGlyph::none, '/'}},
    {U'≈', {LineGlyph::none, '~'}},         {U'≡', {LineGlyph::none, '='}},
    {U'√', {LineGlyph::none, 'v'}},         {U'ⁿ', {LineGlyph::none, 'n'}},
    {U'²', {LineGlyph::none, '2'}},         {U'\u00A0', {LineGlyph::none, ' '}},
    {U'ß', {LineGlyph::none, 's'}},         {U'µ', {LineGlyph::none, 'u'}},
};

// Letters, Latin and Greek, as the ASCII letter they look like or stand for.
constexpr struct {
  // Each string gathers the letters that share one ASCII character. Upper and lower case have
  // separate rows where both exist, except for the two forms of phi, which both become 'f'.
  const char32_t* characters;
  char ascii;
} LETTERS[] = {
    {U"áàâäåæ", 'a'}, {U"ÄÅÆ", 'A'}, {U"ç", 'c'},  {U"Ç", 'C'},    {U"éèêë", 'e'}, {U"É", 'E'},
    {U"íìîï", 'i'},   {U"ñ", 'n'},   {U"Ñ", 'N'},  {U"óòôö", 'o'}, {U"Ö", 'O'},    {U"úùûü", 'u'},
    {U"Ü", 'U'},      {U"ÿ", 'y'},   {U"α", 'a'},  {U"Γ", 'G'},    {U"Σ", 'S'},    {U"σ", 's'},
    {U"τ", 't'},      {U"Φφ", 'f'},  {U"Θ", 'O'},  {U"Ω", 'O'},    {U"δ", 'd'},    {U"ε", 'e'},
    {U"∞", '8'},      {U"∩", 'n'},   {U"⌠⌡", '|'},
};

}  // namespace

// Meant for characters beyond ASCII: the tables hold no ASCII, so 'A' would come back as '?'.
// Callers keep ASCII characters as they are and do not ask here.
NarrowGlyph narrow_glyph(char32_t character) {
  const auto holds = [&](const char32_t* characters) {
    // The view ends before the terminating zero, so character 0 is not found in any list and ends
    // at the default result.
    return std::u32string_view(characters).find(character) != std::u32string_view::npos;
  };
  for (const auto& shape : BOX_SHAPES) {
    // U'╬' is found in the last row and gives the cross, with '+' as its ASCII form. The single
    // U'┼' gives the same, so the difference between the line styles is lost.
    if (holds(shape.characters)) return shape.glyph;
  }
  for (const Symbol& symbol : SYMBOLS) {
    if (symbol.character == character) return symbol.glyph;
  }
  for (const auto& letters : LETTERS) {
    // U'é' gets this far and becomes 'e' without a line glyph.
    if (holds(letters.characters)) return {LineGlyph::none, letters.ascii};
  }
  // The default NarrowGlyph: no line glyph and '?'.
  return {};
}

}  // namespace platform

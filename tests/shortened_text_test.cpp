#include "screen/shortened_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using screen::fit_parts;
using screen::shortenable;
using screen::TextPart;
using screen::whole;

TEST(ShortenedText, ShortensOnlyTheShortenablePartsAndMarksEachCut) {
  const struct {
    std::vector<TextPart> parts;
    std::size_t width;
    std::string fitted;
  } cases[] = {
      // Fits: nothing changes.
      {{whole("UNDONE: "), shortenable("BROWN, ANN"), whole(" #1 "), shortenable("70"),
        whole(" -> "), shortenable("85")},
       44,
       "UNDONE: BROWN, ANN #1 70 -> 85"},
      // The longer name gives way first; the shorter one fits whole.
      {{whole("UNDONE: NAME "), shortenable("AALTO, HANA 01"), whole(" -> "),
        shortenable("ABCDEFGHIJKLMNOPQRST")},
       44,
       "UNDONE: NAME AALTO, HANA 01 -> ABCDEFGHIJ..."},
      // The count at the end stays whole; both titles give way, evenly.
      {{whole("UNDONE: #8 TITLE "), shortenable("Project"), whole(" -> "), shortenable("*roject"),
        whole(" AND 11 MORE")},
       44,
       "UNDONE: #8 TITLE Pro... -> *r... AND 11 MORE"},
      // Cut only as far as needed, the mark right after what is kept.
      {{whole("12:00  "), shortenable("#5 QUIZ"), whole(" "), shortenable("70"), whole(" -> "),
        shortenable("A very long stored text here")},
       30,
       "12:00  #5 QUIZ 70 -> A very..."},
      // No room for the shortenable parts beyond their marks: the text is cut
      // at its end, still marked.
      {{whole("A LABEL THAT IS TOO LONG "), shortenable("NAME")}, 12, "A LABEL T..."},
  };
  for (const auto& c : cases) {
    const std::string fitted = fit_parts(c.parts, c.width);
    EXPECT_EQ(fitted, c.fitted);
    EXPECT_LE(fitted.size(), c.width) << fitted;
  }
}

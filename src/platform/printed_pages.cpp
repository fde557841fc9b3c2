/*
 * Feeds the job byte by byte to a page maker, which gathers characters into a line, lines into a
 * page and pages into the result. A full line or page is closed only when more arrives, so text
 * that exactly fills one leaves no blank line or page behind it.
 */
#include "platform/printed_pages.h"

namespace platform {

namespace {

constexpr char LINE_FEED = '\n';
constexpr char CARRIAGE_RETURN = '\r';
constexpr char FORM_FEED = '\f';

class PageMaker {
 public:
  void put(char c) {
    if (column_ == PAGE_COLUMNS) end_line();
    // After a carriage return the old characters stay until printed over: "AB", return, "C" gives
    // "CB".
    if (column_ < static_cast<int>(line_.size())) {
      line_[static_cast<std::size_t>(column_)] = c;
    } else {
      line_ += c;
    }
    ++column_;
    line_started_ = true;
  }
  void carriage_return() { column_ = 0; }
  void end_line() {
    if (page_.size() == PAGE_LINES) push_page();
    page_.push_back(line_);
    line_.clear();
    column_ = 0;
    line_started_ = false;
  }
  void end_page() {
    if (line_started_) end_line();
    push_page();
  }
  std::vector<PrintedPage> finish() {
    if (line_started_) end_line();
    // After a final form feed the page is already stored, so none is added; an empty job still
    // gets one empty page.
    if (!page_.empty() || pages_.empty()) push_page();
    return std::move(pages_);
  }

 private:
  void push_page() {
    pages_.push_back(std::move(page_));
    // A moved-from vector has no promised content, so it is emptied before reuse.
    page_.clear();
  }

  std::vector<PrintedPage> pages_;
  PrintedPage page_;
  std::string line_;
  int column_ = 0;
  // A carriage return alone starts no line.
  bool line_started_ = false;
};

}  // namespace

std::vector<PrintedPage> printed_pages(std::string_view job) {
  PageMaker maker;
  for (const char c : job) {
    switch (c) {
      case LINE_FEED:
        maker.end_line();
        break;
      case CARRIAGE_RETURN:
        maker.carriage_return();
        break;
      case FORM_FEED:
        maker.end_page();
        break;
      default:
        maker.put(c);
    }
  }
  return maker.finish();
}

}  // namespace platform

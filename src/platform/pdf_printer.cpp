#include "platform/pdf_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/cairo_library.h"
#include "platform/cp437.h"
#include "platform/fd_writes.h"
#include "platform/posix_data_directory.h"
#include "platform/printed_pages.h"
#include "platform/private_files.h"

namespace platform {

namespace {

constexpr const char* FONT_FAMILY = "DejaVu Sans Mono";
constexpr const char* FONT_PATTERN = "DejaVu Sans Mono:style=Book";
constexpr const char* DEBIAN_FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* CREATOR = "The Korva Gradebook";

// Half an inch above and below the 66 lines.
constexpr double VERTICAL_MARGIN = 36.0;
// How far down its line a line's baseline sits.
constexpr double BASELINE_DOWN = 0.78;

// The file of DejaVu Sans Mono: where Debian's fonts-dejavu-core puts it, or
// wherever fontconfig finds that family; empty when it is not installed.
std::string find_report_font(const CairoLibrary& c) {
  if (::access(DEBIAN_FONT_FILE, R_OK) == 0) return DEBIAN_FONT_FILE;
  FcPattern* pattern = c.FcNameParse(reinterpret_cast<const FcChar8*>(FONT_PATTERN));
  if (pattern == nullptr) return {};
  c.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  c.FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = c.FcFontMatch(nullptr, pattern, &result);
  c.FcPatternDestroy(pattern);
  if (match == nullptr) return {};
  std::string file;
  FcChar8* family = nullptr;
  FcChar8* path = nullptr;
  // Without the family, fontconfig answers some other font.
  if (c.FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
      std::strcmp(reinterpret_cast<const char*>(family), FONT_FAMILY) == 0 &&
      c.FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    file = reinterpret_cast<const char*>(path);
  }
  c.FcPatternDestroy(match);
  return file;
}

// The first font of the file; check it with font_status before use.
cairo_font_face_t* font_face_of(const CairoLibrary& c, const std::string& file) {
  FcPattern* pattern = c.FcPatternCreate();
  c.FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
  c.FcPatternAddInteger(pattern, FC_INDEX, 0);
  cairo_font_face_t* face = c.cairo_ft_font_face_create_for_pattern(pattern);
  c.FcPatternDestroy(pattern);
  return face;
}

// The font file is read only when the font is first used at a size.
cairo_status_t font_status(const CairoLibrary& c, cairo_font_face_t* face) {
  cairo_matrix_t size;
  cairo_matrix_t device;
  c.cairo_matrix_init_identity(&size);
  c.cairo_matrix_init_identity(&device);
  cairo_font_options_t* options = c.cairo_font_options_create();
  cairo_scaled_font_t* font = c.cairo_scaled_font_create(face, &size, &device, options);
  const cairo_status_t status = c.cairo_scaled_font_status(font);
  c.cairo_scaled_font_destroy(font);
  c.cairo_font_options_destroy(options);
  return status;
}

bool font_loads(const CairoLibrary& c, const std::string& file) {
  cairo_font_face_t* face = font_face_of(c, file);
  const bool loads = c.cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS &&
                     font_status(c, face) == CAIRO_STATUS_SUCCESS;
  c.cairo_font_face_destroy(face);
  return loads;
}

// Where cairo writes the document: into memory, written to its file whole.
cairo_status_t write_to_memory(void* output, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(output)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A printed line as the font shows it, without its trailing blanks.
std::string shown_text(const std::string& line) {
  std::string text;
  for (const char c : line) append_utf8(text, cp437_to_unicode(static_cast<std::uint8_t>(c)));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Draws the pages in the font into the document's bytes.
bool draw_document(const CairoLibrary& c, std::string& document,
                   const std::vector<PrintedPage>& pages, PageSize page, cairo_font_face_t* face) {
  cairo_surface_t* surface =
      c.cairo_pdf_surface_create_for_stream(write_to_memory, &document, page.width, page.height);
  c.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, CREATOR);
  cairo_t* cr = c.cairo_create(surface);
  c.cairo_set_font_face(cr, face);
  c.cairo_set_font_size(cr, 1.0);
  cairo_text_extents_t column;
  c.cairo_text_extents(cr, "0", &column);
  c.cairo_set_font_size(cr, PDF_COLUMN_WIDTH / column.x_advance);
  const double left = PDF_LEFT_MARGIN_COLUMNS * PDF_COLUMN_WIDTH;
  const double line_height = (page.height - 2 * VERTICAL_MARGIN) / PAGE_LINES;
  for (const PrintedPage& lines : pages) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string text = shown_text(lines[i]);
      if (text.empty()) continue;
      c.cairo_move_to(cr, left,
                      VERTICAL_MARGIN + line_height * (static_cast<double>(i) + BASELINE_DOWN));
      c.cairo_show_text(cr, text.c_str());
    }
    c.cairo_show_page(cr);
  }
  bool ok = c.cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  c.cairo_destroy(cr);
  c.cairo_surface_finish(surface);
  ok = ok && c.cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  c.cairo_surface_destroy(surface);
  return ok;
}

// ".NAME.tmp" beside the file.
std::string temporary_path_of(const std::string& path) {
  const std::size_t name = path.rfind('/') + 1;
  return path.substr(0, name) + "." + path.substr(name) + ".tmp";
}

}  // namespace

PdfPrinter::PdfPrinter(std::string path, Paper paper, std::string font_file,
                       const std::string& data_directory)
    : path_(std::move(path)), paper_(paper), font_file_(std::move(font_file)) {
  if (data_directory.empty()) return;
  std::error_code failed;
  const std::filesystem::path target = std::filesystem::weakly_canonical(path_, failed);
  if (!failed &&
      target.parent_path() == std::filesystem::weakly_canonical(data_directory, failed) &&
      !failed) {
    data_ = std::make_unique<PosixDataDirectory>(data_directory);
    name_in_data_ = target.filename().string();
  }
}

PdfPrinter::~PdfPrinter() {
  discard_temporary();
}

void PdfPrinter::discard_temporary() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temporary_.c_str());
}

bool PdfPrinter::begin_job() {
  discard_temporary();
  job_.clear();
  open_ = false;
  library_ = cairo_library(failure_);
  if (library_ == nullptr) return false;
  const CairoLibrary& c = *library_;
  job_font_ = font_file_.empty() ? find_report_font(c) : font_file_;
  if (job_font_.empty() || !font_loads(c, job_font_)) {
    failure_ = job_font_.empty() ? "the font DejaVu Sans Mono is not installed"
                                 : "cannot load the font '" + job_font_ + "'";
    return false;
  }
  // In the data directory the document goes through its door at the end.
  if (data_) return open_ = true;
  temporary_ = temporary_path_of(path_);
  // A leftover of an earlier run goes; a file someone else owns there stays
  // and fails the job.
  ::unlink(temporary_.c_str());
  // Grades are private: the document is its owner's only, whatever the
  // umask.
  fd_ = open_private(temporary_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
  if (fd_ < 0) failure_ = "cannot write '" + temporary_ + "': " + std::strerror(errno);
  open_ = fd_ >= 0;
  return open_;
}

bool PdfPrinter::write(const void* data, std::size_t size) {
  if (!open_) return false;
  job_.append(static_cast<const char*>(data), size);
  return true;
}

bool PdfPrinter::end_job() {
  if (!open_) return false;
  open_ = false;
  const CairoLibrary& c = *library_;
  cairo_font_face_t* face = font_face_of(c, job_font_);
  std::string document;
  bool ok = draw_document(c, document, printed_pages(job_), page_size(paper_), face);
  c.cairo_font_face_destroy(face);
  job_.clear();
  if (data_) {
    ok = ok && data_->write_whole(name_in_data_, document.data(), document.size()) ==
                   storage::DataDirectory::WriteResult::ok;
    if (!ok) failure_ = "cannot write '" + path_ + "'";
    return ok;
  }
  ok = ok && write_all(fd_, document.data(), document.size());
  ok = ok && ::fsync(fd_) == 0;
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  if (!ok) {
    failure_ = "cannot write '" + temporary_ + "': " + std::strerror(errno != 0 ? errno : EIO);
  } else if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    failure_ = "cannot replace '" + path_ + "': " + std::strerror(errno);
    ok = false;
  }
  if (!ok) ::unlink(temporary_.c_str());
  return ok;
}

}  // namespace platform

#pragma once
#include <memory>
#include <string>

#include "platform/paper_size.h"
#include "print/printer.h"
#include "storage/data_directory.h"

namespace platform {

struct CairoLibrary;

// The width of a printed column on a PDF page, in points (12 to the inch, so
// 80 fit A4 and US Letter), and the columns left blank before column 0.
inline constexpr double PDF_COLUMN_WIDTH = 6.0;
inline constexpr int PDF_LEFT_MARGIN_COLUMNS = 10;

// Each print job becomes one PDF document that replaces the file: one PDF
// page per printed page (66 lines of 80 columns) in DejaVu Sans Mono,
// embedded. The document is written to a temporary file beside the target
// and renamed over it only once it is complete, so a failure (no font, an
// unwritable place, a full disk) leaves the old file as it was. A document
// in the data directory is written through the data directory's door (its
// safe write, 0600, a replaced file keeping its mode); elsewhere it is
// created 0600 whatever the umask.
class PdfPrinter : public print::Printer {
 public:
  // An empty font file means DejaVu Sans Mono wherever it is installed.
  PdfPrinter(std::string path, Paper paper, std::string font_file = {},
             const std::string& data_directory = {});
  ~PdfPrinter() override;
  PdfPrinter(const PdfPrinter&) = delete;
  PdfPrinter& operator=(const PdfPrinter&) = delete;

  // Fails when the font cannot be found or the temporary file not made.
  bool begin_job() override;
  bool write(const void* data, std::size_t size) override;
  bool end_job() override;
  std::string failure() const override { return failure_; }

 private:
  void discard_temporary();

  std::string path_;
  std::string temporary_;
  Paper paper_;
  std::string font_file_;
  std::string job_font_;
  std::string job_;
  const CairoLibrary* library_ = nullptr;  // loaded by the first job
  // When the document is in the data directory: that directory, and the
  // document's name there.
  std::unique_ptr<storage::DataDirectory> data_;
  std::string name_in_data_;
  bool open_ = false;  // a job has begun
  int fd_ = -1;
  std::string failure_;
};

}  // namespace platform

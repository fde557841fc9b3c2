#include "print/printer_channel.h"

#include "app.h"
#include "screen/message_line.h"

namespace print {

namespace {
constexpr const char* PRINTER_FAILED = "PRINTER FAILED, PRINTING STOPPED";
}  // namespace

void start_print_job(App& app) {
  app.print.job_open = false;
  app.print.printer_failed = false;
}

void print_bytes(App& app, const char* data, std::size_t size) {
  PrintState& p = app.print;
  if (p.printer_failed) return;
  if (!p.job_open) {
    if (!app.printer.begin_job()) {
      p.printer_failed = true;
      return;
    }
    p.job_open = true;
  }
  if (!app.printer.write(data, size)) p.printer_failed = true;
}

bool printer_failed(const App& app) {
  return app.print.printer_failed;
}

bool finish_print_job(App& app) {
  PrintState& p = app.print;
  if (p.job_open) {
    p.job_open = false;
    if (!app.printer.end_job()) p.printer_failed = true;
  }
  if (p.printer_failed) screen::show_message(app, PRINTER_FAILED);
  return !p.printer_failed;
}

}  // namespace print

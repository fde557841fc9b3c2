/*
 * Turns the printer's begin, write and end calls into one job for each report, tracked by three
 * flags in app.print. The flags are reset at the start, the first byte opens the job, and the
 * first failure silences the rest until finish_print_job closes the job and reports.
 */
#include "print/printer_channel.h"

#include "app.h"
#include "print/print_control.h"
#include "screen/message_line.h"

namespace print {

namespace {
constexpr const char* PRINTER_FAILED = "PRINTER FAILED, PRINTING STOPPED";
constexpr const char* ABORTING = "ABORTING PRINT OPERATION";
}  // namespace

void start_print_job(App& app) {
  app.print.job_open = false;
  app.print.printer_failed = false;
  app.print.printer_given_up = false;
  app.printer.while_waiting([&app] { return printer_wait_given_up(app); });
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
    // A job that was begun is ended even after a failed write. If begin_job itself failed,
    // job_open is still false and no end is sent.
    if (!app.printer.end_job()) p.printer_failed = true;
  }
  app.printer.while_waiting({});
  if (p.printer_failed) screen::show_message(app, p.printer_given_up ? ABORTING : PRINTER_FAILED);
  return !p.printer_failed;
}

}  // namespace print

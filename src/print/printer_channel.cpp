/*
 * Gathers a report's bytes in a buffer and passes them to the printer in larger writes.
 * start_print_job resets the state, print_bytes opens the job and fills the buffer, and
 * finish_print_job writes the rest and closes the job, so each report needs all three in that
 * order.
 */
#include "print/printer_channel.h"

#include <cstring>

#include "app.h"
#include "print/print_control.h"
#include "print/print_state.h"
#include "print/printer.h"
#include "screen/message_line.h"

namespace print {

namespace {
constexpr const char* PRINTER_FAILED = "PRINTER FAILED, PRINTING STOPPED";
constexpr const char* ABORTING = "ABORTING PRINT OPERATION";

void send(App& app, const char* data, std::size_t size) {
  if (size > 0 && !app.printer.write(data, size)) app.print.printer_failed = true;
}

void send_pending(App& app) {
  PrintState& p = app.print;
  send(app, p.pending, p.pending_size);
  p.pending_size = 0;
}

}  // namespace

void start_print_job(App& app) {
  app.print.job_open = false;
  app.print.printer_failed = false;
  app.print.printer_given_up = false;
  app.print.pending_size = 0;
  app.printer.while_waiting([&app] { return printer_wait_given_up(app); });
}

// The lines of a report are gathered and written in pieces: a report of
// many thousand lines would otherwise cost a call to the system for each.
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
  // Sending the older bytes first keeps the order. With 16380 pending, 10 more would make 16390,
  // over 16384: the 16380 go out and the 10 start the buffer again.
  if (p.pending_size + size > PRINT_BUFFER_SIZE) send_pending(app);
  if (size > PRINT_BUFFER_SIZE) {
    send(app, data, size);
    return;
  }
  std::memcpy(p.pending + p.pending_size, data, size);
  p.pending_size += size;
}

bool printer_failed(const App& app) {
  return app.print.printer_failed;
}

bool finish_print_job(App& app) {
  PrintState& p = app.print;
  if (p.job_open) {
    if (!p.printer_failed) send_pending(app);
    p.pending_size = 0;
    p.job_open = false;
    if (!app.printer.end_job()) p.printer_failed = true;
  }
  // Removed only after end_job, so that the give-up check is still in place during that call.
  app.printer.while_waiting({});
  if (p.printer_failed) screen::show_message(app, p.printer_given_up ? ABORTING : PRINTER_FAILED);
  return !p.printer_failed;
}

}  // namespace print

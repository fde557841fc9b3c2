#pragma once
#include <cstddef>

struct App;

namespace print {

// Every report reaches the printer through this channel. A print job spans
// one report; it is begun at the report's first byte, so a report that
// prints nothing sends no job at all.
//
// Called before a report starts: no job open, no failure yet.
void start_print_job(App& app);
// Hand bytes to the printer; they reach it in pieces, the last at the end
// of the job. After a failure nothing more is sent.
void print_bytes(App& app, const char* data, std::size_t size);
// The printer refused a job or a write since the report started (found
// when a piece is written).
bool printer_failed(const App& app);
// End the job if one was begun. When the printer failed at any point, says
// so on the message line. False when the printer failed.
bool finish_print_job(App& app);

}  // namespace print

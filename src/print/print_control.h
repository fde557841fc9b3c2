#pragma once

struct App;

namespace print {

// Rows 12..18, columns 33..72 in reverse video with the wait notice; stays
// until the screen is next redrawn.
void draw_wait_box(App& app);
// Called between two students or two classes of a long report. Shows the
// abort banner and takes at most one waiting key: Esc (or a printer that
// has failed) redraws the grid and tells the report to stop; any other key
// is swallowed.
bool abort_requested(App& app);

}  // namespace print

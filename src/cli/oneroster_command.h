#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "exchange/bundle_files.h"

// korva oneroster list|import-roster|import-grades|export: the exchange with
// a school system in OneRoster CSV bundles. Each refusal is said on err with
// every reason, and writes nothing.
namespace cli {

struct CommandCall;

// list BUNDLE: the classes of the bundle on out; reads no data directory.
int oneroster_list_command(CommandCall& call);
// import-roster --class N --from ID [--replace] BUNDLE: class N's roster from
// the bundle's class, its identities in class.N.ids.
int oneroster_import_roster_command(CommandCall& call);
// import-grades --class N [--replace] BUNDLE: the line items and results of
// the class that class N's roster came from.
int oneroster_import_grades_command(CommandCall& call);
// export --class N|all [--version 1.1|1.2] OUT: the classes as a bundle.
int oneroster_export_command(CommandCall& call);

// What the oneroster commands that write take: the data directory, the
// class, --replace and the one bundle they read or write.
struct BundleCall {
  std::string dir;
  int class_number = 0;  // 1..20; 0 for --class all, where the command takes it
  bool replace = false;
  std::string bundle;
  bool back_up = false;  // take the start-up backup before writing
};

// Reads --class (1 to 20, or all where all_classes), --replace and the one
// bundle (one_bundle says that it needs one), then ends the reading of the
// arguments as every command does. Nothing when the command can go on;
// else its exit code.
std::optional<int> read_bundle_call(CommandCall& call, const char* one_bundle, bool all_classes,
                                    BundleCall& out);

// The bundle at path; nothing, after saying why on err, when it cannot be
// opened.
std::unique_ptr<exchange::BundleFiles> open_bundle_or_say(const std::string& path,
                                                          std::ostream& err);

}  // namespace cli

// Writes 20 full classes into a data directory for the benchmarks of the
// real program. Usage: korva_full_classes DIR [--ungraded-first]
// (--ungraded-first: the first assignment of every class has no grades, a
// column to type into).
#include "support/full_classes.h"

#include <cstdio>
#include <cstring>

#include "support/test_app.h"

int main(int argc, char** argv) {
  const bool ungraded = argc == 3 && std::strcmp(argv[2], "--ungraded-first") == 0;
  if (argc != 2 && !ungraded) {
    std::fprintf(stderr, "usage: korva_full_classes DIR [--ungraded-first]\n");
    return 2;
  }
  testing_support::TestApp t(argv[1]);
  t.start();
  bench_support::write_full_classes(t.app, ungraded);
  return 0;
}

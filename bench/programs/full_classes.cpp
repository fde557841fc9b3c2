// Writes 20 full classes into a data directory for the benchmarks of the
// real program. Usage: korva_full_classes DIR
#include "support/full_classes.h"

#include <cstdio>

#include "support/test_app.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korva_full_classes DIR\n");
    return 2;
  }
  testing_support::TestApp t(argv[1]);
  t.start();
  bench_support::write_full_classes(t.app);
  return 0;
}

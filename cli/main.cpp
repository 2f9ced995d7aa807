// Tallymere: entry point of tallymere-cli.
#include "UTallymereCli.h"

#include <iostream>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // A run makes and drops several page-sized buffers in turn. Kept on the heap rather than
  // mapped and unmapped one by one, their memory is reused instead of faulted in afresh.
  mallopt(M_MMAP_THRESHOLD, 512 << 20);
  mallopt(M_TRIM_THRESHOLD, 1024 << 20);
#endif
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> Args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int Status = UTallymereCli::Run(Args, std::cout, std::cerr);
  std::cout.flush();
  return Status;
}

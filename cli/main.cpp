// Tallymere: entry point of tallymere-cli.
#include "UTallymereCli.h"

#include <iostream>

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // Skips argv[0] when there is one, so argc of zero gives an empty argument list.
  const std::vector<std::string> Args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int Status = UTallymereCli::Run(Args, std::cout, std::cerr);
  std::cout.flush();
  return Status;
}

// Tallymere tests: one in-process run of tallymere-cli with its output and exit status.
#pragma once

#include "UTallymereCli.h"

#include <sstream>
#include <string>
#include <vector>

struct TCliRun {
  int Status;
  std::string Out;
  std::string Err;
};

inline TCliRun RunCli(const std::vector<std::string>& Args) {
  std::ostringstream Out, Err;
  const int Status = UTallymereCli::Run(Args, Out, Err);
  return {Status, Out.str(), Err.str()};
}

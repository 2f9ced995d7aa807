// Tallymere: the command-line companion, as a function of its arguments and output streams.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace UTallymereCli {

// Runs one command line (the arguments after the program name). Returns the exit status:
// 0 success, 1 the source (or another named file) could not be loaded or written, 2 a usage error.
// A URL source needs Qt's event loop: a QCoreApplication is created for it when none exists.
int Run(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

// The text of --help.
std::string HelpText();

} // namespace UTallymereCli

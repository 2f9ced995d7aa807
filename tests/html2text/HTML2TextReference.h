// Tallymere tests: the HTML-to-text conversion written step by step, as the judge of the fast one.
#pragma once

#include <string>

namespace HTML2TextReference {

// The conversion done literally: every replacement rescans the whole text. Quadratic; tests only.
std::string HTML2Text(std::string Text);

} // namespace HTML2TextReference

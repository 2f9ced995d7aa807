// Tallymere: turns the source of an HTML page into plain text by fixed search-and-replace steps.
#pragma once

#include <string>

namespace UHTML2Text {

// The plain text of an HTML page: the body's text with line breaks for <br>, </div> and
// tags beginning with "<p", every other tag deleted and 32 character references decoded.
std::string HTML2Text(std::string Text);

// The piece of Text from the first StartMark (ASCII case ignored) to the first EndMark after
// it, with or without the marks; empty when either mark is missing.
std::string TextBetween(const std::string& Text, const std::string& StartMark, const std::string& EndMark,
                        bool MarksIncluded);

} // namespace UHTML2Text

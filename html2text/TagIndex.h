// Tallymere: the two tag loops of the HTML-to-text conversion.
#pragma once

#include <string>

namespace TagIndex {

// While the text holds "<p": the text from its first "<p" (either case) through the next ">"
// is a tag, and every copy of it, letter case ignored, becomes CR LF CR LF.
std::string ReplaceParagraphTags(const std::string& Text);

// While the text holds "<": the text from its first "<" through the next ">" is a tag, and
// every copy of it, letter case ignored, is deleted.
std::string DeleteTags(const std::string& Text);

} // namespace TagIndex

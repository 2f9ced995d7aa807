// Tallymere: the two tag loops of the HTML-to-text conversion.
#pragma once

#include <string>

namespace TagIndex {

// While the text holds "<p": the text from its first "<p" (either case) through the next ">"
// is a tag, and every copy of it, letter case ignored, becomes CR LF CR LF.
void ReplaceParagraphTags(std::string& Text);

// While the text holds "<": the text from its first "<" through the next ">" is a tag, and
// every copy of it, letter case ignored, is deleted.
void DeleteTags(std::string& Text);

} // namespace TagIndex

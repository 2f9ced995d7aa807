// Tallymere: the fetch of tallymere-cli, in a module loaded only for a URL source, so that
// counting a local file never pays for loading Qt.
#pragma once

#include <cstddef>
#include <string>

// Fetches Url (UTF-8) with the window's fetch, creating a QCoreApplication when none exists;
// true with the body as received, false on any failure.
extern "C" bool TallymereCliFetch(const char* Url, std::size_t UrlSize, std::string* Body);

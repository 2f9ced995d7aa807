// Tallymere: held bytes shown on screen, and typed text held as bytes.
#pragma once

#include <QString>

#include <filesystem>
#include <string>

namespace TDisplayText {
// Bytes that are valid UTF-8 read as UTF-8, any others as Windows-1252.
QString ToDisplay(const std::string& Bytes);
// What the user typed, held as UTF-8.
std::string FromTyped(const QString& Text);
// A file name from a dialog or from Qt as the file system takes it.
std::filesystem::path ToPath(const QString& Name);
} // namespace TDisplayText

// Tallymere: an ordered list of byte-string lines that keeps duplicates.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TStringList {
public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> Lines) : FLines(Lines) {}

  void Clear() noexcept { FLines.clear(); }
  void Add(std::string Line) { FLines.push_back(std::move(Line)); }
  void Delete(std::size_t Index) { FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(Index)); }
  std::size_t Count() const noexcept { return FLines.size(); }
  bool Empty() const noexcept { return FLines.empty(); }

  const std::string& operator[](std::size_t Index) const { return FLines[Index]; }
  std::string& operator[](std::size_t Index) { return FLines[Index]; }

  // Replaces all lines by the lines of Text, cut at CR LF, lone CR and lone LF.
  // A line break at the very end adds no empty line; a NUL byte ends the text.
  void SetText(std::string_view Text);
  // Every line followed by CR LF.
  std::string Text() const;

  const std::vector<std::string>& Lines() const noexcept { return FLines; }
  auto begin() const noexcept { return FLines.begin(); }
  auto end() const noexcept { return FLines.end(); }

  friend bool operator==(const TStringList&, const TStringList&) = default;

private:
  std::vector<std::string> FLines;
};

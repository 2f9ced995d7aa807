// Tallymere: 32-bit colour values (0x00BBGGRR, top bit for a system colour) on screen.
#include "TColors.h"

#include <QApplication>
#include <QPalette>

namespace TColors {

namespace {
// System colour indices with a palette role; any other falls back to the window colour.
QPalette::ColorRole SystemRole(unsigned Index) {
  struct TEntry {
    unsigned Index;
    QPalette::ColorRole Role;
  };
  static constexpr TEntry Roles[] = {{5, QPalette::Base},
                                     {6, QPalette::Shadow},
                                     {7, QPalette::WindowText},
                                     {8, QPalette::Text},
                                     {9, QPalette::HighlightedText},
                                     {13, QPalette::Highlight},
                                     {14, QPalette::HighlightedText},
                                     {15, QPalette::Button},
                                     {16, QPalette::Dark},
                                     {17, QPalette::PlaceholderText},
                                     {18, QPalette::ButtonText},
                                     {20, QPalette::Light},
                                     {21, QPalette::Shadow},
                                     {22, QPalette::Midlight},
                                     {23, QPalette::ToolTipText},
                                     {24, QPalette::ToolTipBase}};
  // A linear search of the table; any index not listed gives the window colour.
  for (const TEntry& Entry : Roles)
    if (Entry.Index == Index)
      return Entry.Role;
  return QPalette::Window;
}
} // namespace

QColor ToQColor(std::int32_t Value) {
  const auto Bits = static_cast<std::uint32_t>(Value);
  // The low byte is the system colour index; the colour comes from the current application
  // palette, so it follows palette changes.
  if (Bits & 0x80000000u)
    return QApplication::palette().color(SystemRole(Bits & 0xFFu));
  // Red is the low byte, then green, then blue: 0x00336699 gives red 0x99, green 0x66, blue 0x33.
  // Bits 24 to 30 are ignored.
  return QColor(static_cast<int>(Bits & 0xFFu), static_cast<int>((Bits >> 8) & 0xFFu),
                static_cast<int>((Bits >> 16) & 0xFFu));
}

std::int32_t FromQColor(const QColor& Colour) {
  // toRgb converts any colour spec to RGB first; alpha is dropped and the top bit is never set, so
  // a system colour comes back as its plain RGB value.
  const QColor Rgb = Colour.toRgb();
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(Rgb.red()) |
                                   static_cast<std::uint32_t>(Rgb.green()) << 8 |
                                   static_cast<std::uint32_t>(Rgb.blue()) << 16);
}

} // namespace TColors

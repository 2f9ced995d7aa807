// Tallymere: 32-bit colour values (0x00BBGGRR, top bit for a system colour) on screen.
#include "TColors.h"

#include <QApplication>
#include <QPalette>

namespace TColors {

namespace {
// The few system colour indices with a palette role; the rest fall back to the window colour.
QPalette::ColorRole SystemRole(int Index) {
  switch (Index) {
  case 5: return QPalette::Base;             // window background
  case 6: return QPalette::Shadow;           // window frame
  case 7: return QPalette::WindowText;       // menu text
  case 8: return QPalette::Text;             // window text
  case 9: return QPalette::HighlightedText;  // caption text
  case 13: return QPalette::Highlight;
  case 14: return QPalette::HighlightedText;
  case 15: return QPalette::Button;          // button face
  case 16: return QPalette::Dark;            // button shadow
  case 17: return QPalette::PlaceholderText; // grey text
  case 18: return QPalette::ButtonText;
  case 20: return QPalette::Light;           // button highlight
  case 21: return QPalette::Shadow;          // dark shadow
  case 22: return QPalette::Midlight;        // light
  case 23: return QPalette::ToolTipText;
  case 24: return QPalette::ToolTipBase;
  default: return QPalette::Window;
  }
}
} // namespace

QColor ToQColor(std::int32_t Value) {
  const auto Bits = static_cast<std::uint32_t>(Value);
  if (Bits & 0x80000000u)
    return QApplication::palette().color(SystemRole(static_cast<int>(Bits & 0xFFu)));
  return QColor(static_cast<int>(Bits & 0xFFu), static_cast<int>((Bits >> 8) & 0xFFu),
                static_cast<int>((Bits >> 16) & 0xFFu));
}

std::int32_t FromQColor(const QColor& Colour) {
  const QColor Rgb = Colour.toRgb();
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(Rgb.red()) |
                                   static_cast<std::uint32_t>(Rgb.green()) << 8 |
                                   static_cast<std::uint32_t>(Rgb.blue()) << 16);
}

} // namespace TColors

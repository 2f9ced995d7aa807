// Tallymere: 32-bit colour values (0x00BBGGRR, top bit for a system colour) on screen.
#pragma once

#include <QColor>

#include <cstdint>

namespace TColors {
constexpr std::int32_t clRed = 255;
constexpr std::int32_t clMoneyGreen = 12639424;
constexpr std::int32_t clWhite = 16777215;

// The RGB colour a value stands for; a system colour resolves through the application palette.
QColor ToQColor(std::int32_t Value);
std::int32_t FromQColor(const QColor& Colour);
} // namespace TColors

// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>

namespace tallywick::palette {

// Material palette entries that the editor uses, by name. The editor's own
// palette (the six entries of the look) and the fixed colours of the
// colour roles are all among them.
inline constexpr QRgb blue500 = 0xFF2196F3;
inline constexpr QRgb blue600 = 0xFF1E88E5;
inline constexpr QRgb blue700 = 0xFF1976D2;
inline constexpr QRgb blue900 = 0xFF0D47A1;
inline constexpr QRgb grey100 = 0xFFF5F5F5;
inline constexpr QRgb grey400 = 0xFFBDBDBD;
inline constexpr QRgb grey500 = 0xFF9E9E9E;
inline constexpr QRgb grey600 = 0xFF757575;
inline constexpr QRgb red500 = 0xFFF44336;
inline constexpr QRgb red900 = 0xFFB71C1C;
inline constexpr QRgb orange500 = 0xFFFF9800;
inline constexpr QRgb deepPurple500 = 0xFF673AB7;
inline constexpr QRgb black = 0xFF000000;
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb black87 = 0xDD000000;

} // namespace tallywick::palette

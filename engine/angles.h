// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pi and the conversion between degrees and radians by one multiplication
// with a factor that is itself rounded once. The functions of the function
// table convert more precisely (mathcore::RadiansOfDegrees and
// DegreesOfRadians); these serve where an angle is converted as a value of
// its own. (The polar display rounds its angle its own way; see
// FormatComplex.)

namespace tabulex {

constexpr double Pi = 3.141592653589793;  // bit pattern 400921FB54442D18
constexpr double RadiansPerDegree = Pi / 180.0;
constexpr double DegreesPerRadian = 180.0 / Pi;

constexpr double DegreesToRadians(double degrees) { return degrees * RadiansPerDegree; }
constexpr double RadiansToDegrees(double radians) { return radians * DegreesPerRadian; }

}  // namespace tabulex

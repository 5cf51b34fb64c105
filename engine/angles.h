// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pi and the conversion between degrees and radians. A value is converted by
// one multiplication with a factor that is itself rounded once, wherever the
// engine converts one: function arguments and results, the angle of the polar
// pair functions and the angle of a typed polar number. (The polar display
// rounds its angle its own way; see FormatComplex.)

namespace tabulex {

constexpr double Pi = 3.141592653589793;  // bit pattern 400921FB54442D18
constexpr double RadiansPerDegree = Pi / 180.0;
constexpr double DegreesPerRadian = 180.0 / Pi;

constexpr double DegreesToRadians(double degrees) { return degrees * RadiansPerDegree; }
constexpr double RadiansToDegrees(double radians) { return radians * DegreesPerRadian; }

}  // namespace tabulex

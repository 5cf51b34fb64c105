// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Value formatting: a value in the current base in a field of fixed width,
// fixed-point when it fits, otherwise with an exponent in the same base
// ("E" in base 10, "G" in every other base). Digits are 0-9 then a-z.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/value.h"

namespace tabulex {

// The field of a shown value: ValueWidth cells for a real value; the two parts
// of a complex value and the separator between them take ComplexWidth of it.
constexpr uint32_t ValueWidth = 10;
constexpr uint32_t ComplexWidth(uint32_t width) { return 2 * width + 3; }
constexpr uint32_t ComplexValueWidth = ComplexWidth(ValueWidth);

// Writes x right-aligned in text[0 .. width-1] and a NUL at text[width] when
// that is inside capacity. A width above capacity is cut to capacity; width 0
// writes nothing. A value that does not fit fills the field with '*', and so
// do infinities, NaN and bases outside 2..36. Formatting leaves the caller's
// floating-point flags as they were and never raises MathError.
void FormatReal(double x, uint32_t base, char* text, size_t capacity, uint32_t width);

// Writes both parts in ComplexWidth(width) characters and a NUL (capacity must hold
// them; a smaller capacity cuts the text): "re , im" or, with polar,
// "magnitude < angle"; a zero second part and its separator are left out.
// Widths above 1024 are cut to 1024.
void FormatComplex(ComplexValue z, bool polar, bool degrees, uint32_t base, char* text,
                   size_t capacity, uint32_t width);

// FormatReal and FormatComplex without keeping the caller's flags: they may
// leave inexact raised, and overflow where a polar magnitude's sum of squares
// exceeds the double range. For the engine, whose evaluations do not depend on
// the flags they find (engine/evaluation.h).
void FormatRealLeavingFlags(double x, uint32_t base, char* text, size_t capacity, uint32_t width);
void FormatComplexLeavingFlags(ComplexValue z, bool polar, bool degrees, uint32_t base, char* text,
                               size_t capacity, uint32_t width);

// Conveniences for callers that want a string.
std::string FormatRealText(double x, uint32_t base, uint32_t width = ValueWidth);
std::string FormatComplexText(ComplexValue z, bool polar, bool degrees, uint32_t base,
                              uint32_t width = ValueWidth);

}  // namespace tabulex

// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "engine/angles.h"
#include "engine/math_core.h"
#include "engine/math_guard.h"
#include "engine/mathlib.h"
#include "support/text.h"

namespace tabulex {

namespace {

constexpr uint32_t MinBase = 2;
constexpr uint32_t MaxBase = 36;
constexpr double LargestWord = 4294967295.0;
// The scratch field of the second part of a complex value.
constexpr size_t ScratchCapacity = 1025;
constexpr uint32_t MaxComplexWidth = ScratchCapacity - 1;

// The output array: text[0 .. capacity - 1].
struct Buffer {
  char* text;
  size_t capacity;
};

// The digits of n, most significant first, from p on; false when a digit
// would fall beyond the end of the array.
bool WriteCardinal(uint32_t n, uint32_t base, Buffer out, size_t& p) {
  char digits[32];
  size_t count = 0;
  if (base == 10) {  // the usual base, divided by a constant: no division instruction
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
  } else {
    do {
      digits[count++] = DigitChar(n % base);
      n /= base;
    } while (n != 0);
  }
  while (count > 0) {
    if (p >= out.capacity) return false;
    out.text[p++] = digits[--count];
  }
  return true;
}

// Moves text[at .. last - k] to text[at + k .. last] and blanks text[at .. at + k - 1].
void InsertBlanks(char* text, size_t at, size_t last, size_t k) {
  if (k == 0) return;
  const size_t length = last - at + 1;
  k = std::min(k, length);
  std::memmove(text + at + k, text + at, length - k);
  std::memset(text + at, ' ', k);
}

// Adds one unit in the last place to the digits in text[pos .. last]. False
// when there was no point and every digit was the highest one: the number
// has then one digit more than the field holds, and text[pos .. last] is a 1
// and zeros.
bool RoundUpDigits(char* text, size_t pos, size_t last, uint32_t base) {
  const char maxDigit = DigitChar(base - 1);
  size_t point = 0;
  bool passedPoint = false;
  for (size_t k = last + 1; k-- > pos;) {
    const char c = text[k];
    if (c == '.') {
      point = k;
      passedPoint = true;
    } else if (c == maxDigit) {
      text[k] = '0';
    } else {
      text[k] = c == '9' ? 'a' : static_cast<char>(c + 1);
      return true;
    }
  }
  // Every digit was the highest one: the number gains a digit and the point
  // moves one place right, the last fraction digit dropping out.
  if (passedPoint) {
    text[point] = '0';
    if (point < last) text[point + 1] = '.';
  }
  text[pos] = '1';
  return passedPoint;
}

enum class Fixed {
  Written,
  Overflow,
  TooWide,  // the whole digits do not fit the field
  // Rounding the integer digits of a full field carried into a digit more:
  // the number is base^k for the k integer places, and does not fit.
  CarriedOut,
};

// x (0 <= x <= 4294967295) in text[pos .. last], right-aligned over
// text[0 .. last] so that a sign at text[0] moves with it.
Fixed WriteFixed(double x, uint32_t base, Buffer out, size_t pos, size_t last) {
  char* text = out.text;
  const auto whole = static_cast<uint32_t>(x);
  size_t p = pos;
  if (!WriteCardinal(whole, base, out, p)) return Fixed::Overflow;
  if (p > last + 1) return Fixed::TooWide;  // the integer digits ran past the field
  double f = x - whole;
  if (p > last) {
    // The field is full, no room for a point: the fraction rounds the digits,
    // unless they are a lone 0 (a mantissa below 1, which moves into the
    // exponent instead).
    if (whole != 0 && f >= 0.5 && !RoundUpDigits(text, pos, last, base)) return Fixed::CarriedOut;
    return Fixed::Written;
  }
  if (f == 0) {
    // A whole number shows no point: its digits (and a sign before them)
    // move to the end of the field, as the fraction's zeros and the point
    // would have been cut off below.
    InsertBlanks(text, 0, last, last + 1 - p);
    return Fixed::Written;
  }
  text[p++] = '.';
  while (p <= last) {
    if (f == 0) {  // the places left are all 0
      std::memset(text + p, '0', last + 1 - p);
      break;
    }
    const double t = f * base;
    const auto d = std::min(static_cast<uint32_t>(t), base - 1);
    text[p++] = DigitChar(d);
    f = t - d;
  }
  if (f >= 0.5) RoundUpDigits(text, pos, last, base);
  // Trailing fraction zeros go, then the point. When rounding has carried the
  // point out of the field, every place holds an integer digit and stays.
  size_t q = last;
  if (std::memchr(text + pos, '.', last - pos + 1) != nullptr) {
    while (text[q] == '0') --q;
    if (text[q] == '.') --q;
  }
  InsertBlanks(text, 0, last, last - q);
  return Fixed::Written;
}

struct Normalised {
  double mantissa;
  int exponent;
  int step;  // the mantissa lies in [base^-step, base^step)
};

// x = mantissa * base^exponent with the mantissa in [1/base, base) for bases
// 8 and 10, [1/4, 4) in base 2 and [1/256, 256) in base 16 (x > 0, finite).
Normalised Normalise(uint32_t base, double x) {
  double m = x;
  int e = 0;
  uint32_t k = base < 4 ? 512 : base < 16 ? 256 : 128;
  uint32_t step = k;
  for (; k > 0; k /= 4) {
    step = k;
    const double f = mathcore::IntPower(base, k);
    const double inverse = 1.0 / f;
    while (m >= f) {
      m *= inverse;
      e += static_cast<int>(k);
    }
    while (m < inverse) {
      m *= f;
      e -= static_cast<int>(k);
    }
  }
  return {m, e, static_cast<int>(step)};
}

// The number of digits before the point (or of all digits, without one) of
// the number right-aligned in text[0 .. last] behind blanks and a sign.
size_t IntegerDigits(const char* text, size_t last) {
  size_t k = 0;
  while (k <= last && (text[k] == ' ' || text[k] == '-')) ++k;
  size_t count = 0;
  for (; k <= last && text[k] != '.'; ++k) ++count;
  return count;
}

// The exponent letter ("E" in base 10, "G" otherwise), a "-" and the digits
// of |e| in base; nothing for e = 0. False when it runs past the array.
bool WriteExponent(uint32_t base, int e, Buffer out, size_t& p) {
  if (e == 0) return true;
  if (p >= out.capacity) return false;
  out.text[p++] = base == 10 ? 'E' : 'G';
  if (e < 0) {
    if (p >= out.capacity) return false;
    out.text[p++] = '-';
  }
  return WriteCardinal(static_cast<uint32_t>(std::abs(e)), base, out, p);
}

bool ShowsOnlyZeros(const char* text, size_t from, size_t last) {
  for (size_t k = from; k <= last; ++k) {
    if (text[k] != '0' && text[k] != '.' && text[k] != ' ' && text[k] != '-') return false;
  }
  return true;
}

// True when the mantissa in text[.. last], behind blanks and a sign, shows
// as base^-step: "0.1" in base 10, "0.01" in bases 2 and 16.
bool ShowsInverseStep(const char* text, size_t last, int step) {
  size_t k = 0;
  while (k <= last && (text[k] == ' ' || text[k] == '-')) ++k;
  if (last < k + 1 || text[k] != '0' || text[k + 1] != '.') return false;
  k += 2;
  for (int zeros = 1; zeros < step; ++zeros, ++k) {
    if (k > last || text[k] != '0') return false;
  }
  return k == last && text[k] == '1';
}

// The exponent at the end of the field, the mantissa with as many fraction
// digits as fit right-aligned against it. False on overflow.
bool WriteScientific(double x, uint32_t base, Buffer out, size_t pos, size_t last) {
  Normalised n = Normalise(base, x);
  for (;;) {
    size_t q = pos;
    if (!WriteExponent(base, n.exponent, out, q) || q > last) {
      if (last + 1 < out.capacity) out.text[last + 1] = '\0';
      return false;
    }
    InsertBlanks(out.text, pos, last, last - q + 1);
    const size_t mantissaLast = last - (q - pos);
    const Fixed written = WriteFixed(n.mantissa, base, out, pos, mantissaLast);
    if (written == Fixed::Overflow) return false;
    // Whole digits that do not fit (a mantissa up to base^step in a place or
    // two): a digit of the mantissa moves into the exponent, and the rest
    // rounds ("-11G1100100" is "-1G1100110" in nine places). The exponent
    // may grow until it leaves no place, which overflows.
    if (written == Fixed::TooWide) {
      n = {n.mantissa / base, n.exponent + 1, n.step};
      if (pos > 0) out.text[0] = '-';
      continue;
    }
    // Rounding has carried the mantissa up to base^step, past its range
    // ("10E99"), or its whole digits, with no room for a point, up to a
    // power of the base: the number is 1 with the next exponent ("1E100"),
    // which may leave one digit less for the mantissa. The sign that the
    // mantissa moved goes back to the front.
    if (written == Fixed::CarriedOut) {
      n = {1.0, n.exponent + static_cast<int>(mantissaLast + 1 - pos), n.step};
      if (pos > 0) out.text[0] = '-';
      continue;
    }
    if (n.mantissa != 1.0 && IntegerDigits(out.text, mantissaLast) > static_cast<size_t>(n.step)) {
      n = {1.0, n.exponent + n.step, n.step};
      if (pos > 0) out.text[0] = '-';
      continue;
    }
    // The other way round, a mantissa that shows as base^-step ("0.1E-99")
    // moves into the exponent too ("1E-100").
    if (ShowsInverseStep(out.text, mantissaLast, n.step)) {
      n = {n.mantissa * mathcore::IntPower(base, static_cast<uint32_t>(n.step)),
           n.exponent - n.step, n.step};
      if (pos > 0) out.text[0] = '-';
      continue;
    }
    // A mantissa squeezed to zero digits of value would show a wrong number:
    // below 1 it moves one digit into the exponent, as long as that fits.
    if (!ShowsOnlyZeros(out.text, pos, mantissaLast)) return true;
    if (n.mantissa >= 1) return false;
    n = {n.mantissa * base, n.exponent - 1, n.step};
    if (pos > 0) out.text[0] = '-';
  }
}

// The magnitudes shown without an exponent in a field of width places:
// from lower up to below upper (0 too).
struct FixedRange {
  uint32_t base = 0;
  uint32_t width = 0;
  double upper = 0;
  double lower = 0;
};

// Two powers each; a thread formats field after field of the same width and
// base, so its last range is kept.
FixedRange FixedRangeOf(uint32_t base, uint32_t width) {
  thread_local FixedRange last;
  if (last.base != base || last.width != width) {
    last = {base, width, mathcore::IntPower(base, width),
            width >= 2 ? 1.0 / mathcore::IntPower(base, width - 2) : base};
  }
  return last;
}

bool WriteReal(double x, uint32_t base, Buffer out, uint32_t width) {
  if (base < MinBase || base > MaxBase || !std::isfinite(x)) return false;
  const size_t last = width - 1;
  size_t pos = 0;
  if (x < 0) {
    if (width == 1) return false;
    out.text[0] = '-';
    --width;
    x = -x;
    pos = 1;
  }
  const FixedRange range = FixedRangeOf(base, width);
  if (x != 0 && (x >= range.upper || x > LargestWord || x < range.lower))
    return WriteScientific(x, base, out, pos, last);
  switch (WriteFixed(x, base, out, pos, last)) {
    case Fixed::Written: return true;
    case Fixed::Overflow:
    case Fixed::TooWide: return false;
    case Fixed::CarriedOut: break;  // rounded up to base^width: one digit too many
  }
  if (pos > 0) out.text[0] = '-';
  return WriteScientific(x, base, out, pos, last);
}

// The text up to the NUL that formatting put into buffer.
std::string TextOf(std::string buffer) {
  buffer.resize(UpToNul(buffer).size());
  return buffer;
}

}  // namespace

void FormatRealLeavingFlags(double x, uint32_t base, char* text, size_t capacity, uint32_t width) {
  if (width == 0 || capacity == 0) return;
  if (width >= capacity) {
    width = static_cast<uint32_t>(capacity);
  } else {
    text[width] = '\0';
  }
  if (!WriteReal(x, base, Buffer{text, capacity}, width)) std::memset(text, '*', width);
}

void FormatReal(double x, uint32_t base, char* text, size_t capacity, uint32_t width) {
  const mathguard::FlagsKeeper keepFlags;  // showing a value never reports a math error
  FormatRealLeavingFlags(x, base, text, capacity, width);
}

void FormatComplexLeavingFlags(ComplexValue z, bool polar, bool degrees, uint32_t base, char* text,
                               size_t capacity, uint32_t width) {
  if (capacity == 0) return;
  width = std::min(width, MaxComplexWidth);
  if (width == 0) {
    text[0] = '\0';
    return;
  }
  double a = z.re;
  double b = z.im;
  if (polar) {
    mathcore::RectToPolar(a, b);
    // Its sum of squares overflows from about 1.34e154 on, while the
    // magnitude itself is still a double up to the double range.
    if (!std::isfinite(a))
      a = static_cast<double>(std::hypot(static_cast<long double>(z.re), z.im));
    // The shown angle keeps its own rounding, b * 180 / pi: RadiansToDegrees
    // differs from it in the last bit for some angles, and the last digit of
    // a hexadecimal field can show that.
    if (degrees) b = b * 180 / Pi;
  }
  std::array<char, ScratchCapacity> second;
  FormatRealLeavingFlags(b, base, second.data(), second.size(), width);
  size_t i = 0;
  while (i < width && second[i] == ' ') ++i;
  if (i == width - 1 && second[width - 1] == '0') i += 4;  // the second part is 0: left out
  const size_t h = i / 2;

  // Composed in a buffer of the full length, then copied as far as text holds.
  const size_t length = ComplexWidth(width);
  std::array<char, ComplexWidth(MaxComplexWidth) + 1> out;
  std::memset(out.data(), ' ', length + 1);
  FormatRealLeavingFlags(a, base, out.data(), length + 1, static_cast<uint32_t>(i + width - h));
  InsertBlanks(out.data(), 0, i + width - 1, h);
  size_t p = i + width;
  if (i < width) {
    std::memcpy(out.data() + p, polar ? " < " : " , ", 3);
    p += 3;
    std::memcpy(out.data() + p, second.data() + i, width - i);
    p += width - i;
  }
  out[p] = '\0';
  std::memcpy(text, out.data(), std::min(capacity, p + 1));
}

void FormatComplex(ComplexValue z, bool polar, bool degrees, uint32_t base, char* text,
                   size_t capacity, uint32_t width) {
  const mathguard::FlagsKeeper keepFlags;
  FormatComplexLeavingFlags(z, polar, degrees, base, text, capacity, width);
}

std::string FormatRealText(double x, uint32_t base, uint32_t width) {
  std::string buffer(static_cast<size_t>(width) + 1, '\0');
  FormatReal(x, base, buffer.data(), buffer.size(), width);
  return TextOf(std::move(buffer));
}

std::string FormatComplexText(ComplexValue z, bool polar, bool degrees, uint32_t base,
                              uint32_t width) {
  std::string buffer(ComplexWidth(std::min(width, MaxComplexWidth)) + 1, '\0');
  FormatComplex(z, polar, degrees, base, buffer.data(), buffer.size(), width);
  return TextOf(std::move(buffer));
}

}  // namespace tabulex

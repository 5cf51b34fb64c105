// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Number entry and the other operand keys: store, recall and pi.
//
// EnterNumber reads one number from the key stream into the accumulator:
// digits of the base, a point with fraction digits, an exponent ("E" or "G";
// in base 16 only "G", since "E" is a digit), and in the complex field a
// second part after "," (rectangular) or "<" (polar). Backspace takes typed
// characters back. The first key that cannot continue the number ends it and
// is put back in front of the key buffer for the caller.
//
// A typed number beyond the range of a double, or one whose exponent digits
// overflow 32 bits, is a failed calculation: at the end of the number three
// error beeps sound and the accumulator holds 0. While such a number is typed
// beyond the first ten characters, line 0 shows its field filled with "*",
// the formatter's sign for a value that does not fit.

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/angles.h"
#include "engine/calc_engine.h"
#include "engine/format.h"
#include "engine/math_core.h"
#include "engine/math_error.h"
#include "engine/math_guard.h"
#include "engine/mathlib.h"
#include "support/text.h"

namespace tabulex {

namespace {

constexpr size_t TypedTextLimit = 511;  // characters of one number that are kept
constexpr size_t TypedTextShown = 10;   // up to this many the typed text itself is shown
constexpr int NoKey = -1;
constexpr int FailureBeeps = 3;
constexpr char FieldOfStars[] = "***********************";  // the complex field's width
static_assert(sizeof FieldOfStars - 1 == ComplexValueWidth);

// One part of a typed number: the whole number, or the part before or after
// the complex separator.
struct NumberPart {
  double mantissa = 0.0;  // digits without point, sign or exponent
  double place = 1.0;     // weight of the next fraction digit
  uint32_t exponent = 0;  // exponent digits
  // Integer digits that would have taken the mantissa beyond the double
  // range, and exponent digits that would have overflowed 32 bits. They are
  // counted instead of accumulated, so that Backspace can take them back.
  uint32_t lostMantissaDigits = 0;
  uint32_t lostExponentDigits = 0;
  bool fractionMode = false;
  bool exponentMode = false;
  bool exponentSignSeen = false;
  bool negative = false;
  bool exponentNegative = false;
};

bool IsExponentLetter(int c) { return c == 'E' || c == 'e' || c == 'G' || c == 'g'; }
bool IsSeparator(int c) { return c == ',' || c == '<'; }

class NumberEntry {
 public:
  NumberEntry(CalcEngine& calc, uint8_t first)
      : calc_(calc), state_(calc.State()), text_(1, static_cast<char>(first)) {}

  void Run() {
    state_.operandReady = true;  // a refresh of line 0 meanwhile shows the value
    auto k = static_cast<uint8_t>(text_[0]);
    while (Handle(k)) {
      ShowProgress();
      if (k != KeyBackspace) previous_ = k;
      k = ReadKey();
    }
    Finish(k);
  }

 private:
  // True when k continues the number.
  bool Handle(uint8_t k) {
    if (k == KeyBackspace) return TakeBack();
    if (k == '.') {
      if (part_.fractionMode) return false;
      part_.fractionMode = true;
      part_.place = 1.0 / state_.base;
      return true;
    }
    if (IsSeparator(k) && !secondPart_) return StartSecondPart(k);
    if (calc_.IsDigit(k)) {
      AddDigit(*DigitValue(static_cast<char>(k)));
      return true;
    }
    if (IsExponentLetter(k)) {
      if (part_.exponentMode) return false;
      part_.exponentMode = true;
      return true;
    }
    if (k == '+' || k == '-') return HandleSign(k);
    return false;
  }

  bool StartSecondPart(uint8_t k) {
    if (!state_.complex) return false;
    polarEntry_ = k == '<';
    firstFailed_ = !Store();
    firstValue_ = state_.stack[0].value.re;
    firstPart_ = part_;
    part_ = NumberPart{};
    secondPart_ = true;
    return true;
  }

  void AddDigit(uint32_t d) {
    const uint32_t base = state_.base;
    if (part_.exponentMode) {
      const uint64_t e = uint64_t{part_.exponent} * base + d;
      if (part_.lostExponentDigits > 0 || e > UINT32_MAX) {
        ++part_.lostExponentDigits;
      } else {
        part_.exponent = static_cast<uint32_t>(e);
      }
    } else if (part_.fractionMode) {
      part_.mantissa += d * part_.place;
      part_.place /= base;
    } else if (part_.lostMantissaDigits > 0) {
      ++part_.lostMantissaDigits;
    } else {
      const double m = part_.mantissa * base + d;
      if (std::isfinite(m)) {
        part_.mantissa = m;
      } else {
        ++part_.lostMantissaDigits;
      }
    }
  }

  void RemoveDigit(uint32_t d) {
    const uint32_t base = state_.base;
    if (part_.exponentMode) {
      if (part_.lostExponentDigits > 0) {
        --part_.lostExponentDigits;
      } else {
        part_.exponent /= base;
      }
    } else if (part_.fractionMode) {
      part_.place *= base;
      part_.mantissa -= d * part_.place;
    } else if (part_.lostMantissaDigits > 0) {
      --part_.lostMantissaDigits;
    } else {
      part_.mantissa = (part_.mantissa - d) / base;
    }
  }

  // A sign right after the exponent letter is the exponent's; at the start
  // of a part it is the part's; anywhere else it ends the number.
  bool HandleSign(uint8_t k) {
    if (part_.exponentMode && !part_.exponentSignSeen && IsExponentLetter(previous_) &&
        !calc_.IsDigit(static_cast<uint8_t>(previous_))) {
      part_.exponentNegative = k == '-';
      part_.exponentSignSeen = true;
      return true;
    }
    if (previous_ == NoKey || IsSeparator(previous_)) {
      part_.negative = k == '-';
      return true;
    }
    return false;
  }

  // Backspace: takes back the character before it, or ends the number when
  // there is none (or the text is full and no longer tells what was typed).
  bool TakeBack() {
    if (full_ || text_.size() < 2) return false;
    text_.pop_back();  // the Backspace itself
    const auto c = static_cast<uint8_t>(text_.back());
    text_.pop_back();
    previous_ = text_.empty() ? NoKey : static_cast<uint8_t>(text_.back());
    if (IsSeparator(c)) {
      part_ = firstPart_;
      secondPart_ = false;
      polarEntry_ = false;
    } else if (c == '.') {
      part_.fractionMode = false;
    } else if (c == '+' || c == '-') {
      if (part_.exponentSignSeen) {
        part_.exponentSignSeen = false;
        part_.exponentNegative = false;
      } else {
        part_.negative = false;
      }
    } else if (calc_.IsDigit(c)) {
      RemoveDigit(*DigitValue(static_cast<char>(c)));
    } else if (IsExponentLetter(c)) {
      part_.exponentMode = false;
    }
    return true;
  }

  // Up to ten characters the line shows what was typed, beyond that the
  // value.
  void ShowProgress() {
    if (text_.size() <= TypedTextShown) {
      calc_.ShowLineValue(0, text_);
    } else if (Store()) {
      calc_.ShowStackLine(0);
    } else {
      const size_t width = state_.complex ? ComplexValueWidth : ValueWidth;
      calc_.ShowLineValue(0, std::string_view(FieldOfStars, width));
    }
  }

  uint8_t ReadKey() {
    const uint8_t k = calc_.NextKey();
    if (!full_) {
      if (text_.size() < TypedTextLimit) {
        text_.push_back(static_cast<char>(k));
      } else {
        full_ = true;  // later keys are handled but not kept
      }
    }
    return k;
  }

  void Finish(uint8_t k) {
    calc_.UngetKey(k);
    const bool ok = Store();
    // The ending key does not count; without anything before it, Backspace
    // took back the whole number.
    state_.operandReady = text_.size() > 1;
    if (!ok) {
      for (int i = 0; i < FailureBeeps; ++i) calc_.ErrorBeep();
      calc_.ShowStackLine(0);
    }
  }

  double PartValue(const NumberPart& part) const {
    if (part.lostMantissaDigits > 0 || part.lostExponentDigits > 0) throw MathError{};
    double v = part.mantissa;
    if (part.exponent != 0) {
      const double scale = mathcore::IntPower(state_.base, part.exponent);
      v = part.exponentNegative ? v / scale : v * scale;
    }
    return part.negative ? -v : v;
  }

  // Converts what was typed and stores it in the accumulator; false (and
  // the value 0) when it lies beyond the range of a double.
  bool Store() {
    StackEntry& acc = state_.stack[0];
    ComplexValue value;
    bool ok = !(secondPart_ && firstFailed_);
    if (!mathguard::Succeeds([&] {
          const double v = PartValue(part_);
          if (!secondPart_) {
            value = {v, 0.0};
          } else if (!polarEntry_) {
            value = {firstValue_, v};
          } else {
            double x = firstValue_;
            double y = v;
            (state_.degrees ? mathcore::PolarToRectDegrees : mathcore::PolarToRect)(x, y);
            value = {x, y};
          }
        }))
      ok = false;
    acc.value = ok ? value : ComplexValue{};
    acc.polar = polarEntry_;
    return ok;
  }

  CalcEngine& calc_;
  CalcState& state_;
  std::string text_;  // the keys read, at most TypedTextLimit of them
  bool full_ = false;
  int previous_ = NoKey;  // the key typed before the one being handled
  NumberPart part_;
  NumberPart firstPart_;  // saved at the separator, restored when it is taken back
  bool secondPart_ = false;
  bool polarEntry_ = false;
  bool firstFailed_ = false;
  double firstValue_ = 0.0;
};

}  // namespace

void CalcEngine::EnterNumber(uint8_t c) { NumberEntry(*this, c).Run(); }

int CalcEngine::ReadRegisterDigit() {
  const uint8_t k = NextKey();
  if (k >= '0' && k <= '9') return k - '0';
  UngetKey(k);
  return 0;
}

void CalcEngine::StoreMemory() {
  const int k = ReadRegisterDigit();
  state_.memory[k] = {state_.stack[0].value, state_.stack[0].polar};
  ShowMemoryLine(k);
}

void CalcEngine::RecallMemory() {
  const int k = ReadRegisterDigit();
  state_.stack[0].value = state_.memory[k].value;
  state_.stack[0].polar = state_.memory[k].polar;
  state_.operandReady = true;
  ShowStackLine(0);
}

void CalcEngine::PiKey() {
  state_.stack[0].value = {Pi, 0.0};
  state_.operandReady = true;
  ShowStackLine(0);
}

}  // namespace tabulex

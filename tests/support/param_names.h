// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names for the rows of case tables run as value-parameterised tests, so that
// each row is reported, and can be picked with --gtest_filter, by a name of
// its own. GoogleTest takes only letters, digits and "_" in such a name.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace tabulex::testkit {

// Text as a name: letters and digits kept, each run of anything else one "_"
// between them.
inline std::string NameOf(std::string_view text) {
  std::string name;
  bool gap = false;
  for (const char c : text) {
    const bool kept = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!kept) {
      gap = true;
      continue;
    }
    if (gap && !name.empty()) name += '_';
    name += c;
    gap = false;
  }
  return name.empty() ? "empty" : name;
}

// A number as a name: its shortest exact digits, the sign as "minus" and the
// point as "_" ("minus_0_5", "1e_minus_300").
inline std::string NumberName(double x) {
  if (std::isnan(x)) return "nan";
  std::string name = std::signbit(x) ? "minus_" : "";
  if (std::isinf(x)) return name + "inf";
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, std::fabs(x)).ptr;
  for (const char* p = digits; p != end; ++p) {
    switch (*p) {
      case '.': name += '_'; break;
      case '+': break;
      case '-': name += "_minus_"; break;
      default: name += *p; break;
    }
  }
  return name;
}

// The name generator for a table whose rows carry their own `name`.
struct RowName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return NameOf(info.param.name);
  }
};

}  // namespace tabulex::testkit

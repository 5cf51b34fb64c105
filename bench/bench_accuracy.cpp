// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Accuracy of the function library. Each function runs on a few hundred
// reproducible points across its domain and on a list of hard cases, and its
// result is compared with the correctly rounded value (MPFR and MPC at 256
// bits), beside the C library's double function on the same points. Per
// function, and per part of a complex result: the largest error in ulps of
// the exact value, the share of results that are correctly rounded and the
// share within one ulp, and the points where the library raised a math error
// for a representable value or gave a value where the exact one overflows.
//
// Every function of the function table is measured, real and complex, and
// those with an angle in both units (sqrt, exp, ln and log10 have none), then
// the power, the complex division and the pair functions polar and rect.
// Degree rows: every function is compared with the exact value of the exact
// angle (x pi/180, or the result times 180/pi); the C library column converts
// with the rounded factor (a trigonometric argument reduced modulo 360 first).
// The points stay inside the library's overflow bounds (e^b rounded to double
// for a complex function's large part, the sum of squares of polar), where a
// math error is prescribed for some finite values.
//
//   bench_accuracy           the table
//   bench_accuracy --worst   and, under each row, the point of its largest error

#include <mpc.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/angles.h"
#include "engine/key_codes.h"
#include "engine/math_error.h"
#include "engine/mathlib.h"

namespace tabulex {
namespace {

// Nearly five times the 53 bits of a double, so the few roundings inside a reference computation
// stay far below the last bit that the comparison looks at. Each double converts to this precision
// without loss, which lets a bench point enter MPFR and MPC as exactly the value the library
// received.
constexpr mpfr_prec_t Precision = 256;
// Drawn for each row in addition to its hard cases. A row can show fewer points than the two
// together, since Tally leaves overflows and math errors out of its point count.
constexpr int RandomPoints = 400;
constexpr double Inf = std::numeric_limits<double>::infinity();

// SplitMix64: the same points on every run and every machine.
class Random {
 public:
  // The seed fixes the whole sequence. Each row builds its own Random from its own seed, so adding
  // or reordering rows leaves the points of the others as they were, while one more draw inside a
  // row shifts all later points of that row.
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    // The state steps by an odd constant and wraps modulo 2^64, so it visits each 64-bit value
    // before it repeats. The lines below only mix a copy, and the state itself never sees the
    // mixing.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // Dropping 11 bits leaves a 53-bit integer, which a double holds exactly. The largest result is
  // therefore 1 - 2^-53, and no rounding can turn it into 1.
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }  // [0, 1)
  double Uniform(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  // |x| log-uniform in [lo, hi], lo > 0.
  double LogUniform(double lo, double hi) {
    // Uniform in the exponent, so each binade gets the same share of points. From 0x1p-1074 to
    // DBL_MAX the exponent runs over about 2098 values, 52 of them subnormal, which puts some 2.5%
    // of the draws there. A plain uniform draw would practically never leave the top few binades.
    return std::exp2(std::log2(lo) + (std::log2(hi) - std::log2(lo)) * Unit());
  }
  double Sign() { return (Next() & 1) != 0 ? -1.0 : 1.0; }

 private:
  uint64_t state_;
};

// A 256-bit MPFR number.
class Big {
 public:
  // mpfr_init2 allocates the digits and leaves the value NaN, so a Big made this way must be
  // written before it is read.
  Big() { mpfr_init2(v_, Precision); }
  // Exact, since 53 bits fit in 256. A temporary such as Big(x).get() may be passed straight to an
  // MPFR call, because it lives until the end of the full expression. Its pointer must not be kept
  // any longer.
  explicit Big(double x) : Big() { mpfr_set_d(v_, x, MPFR_RNDN); }
  // Frees the digits that the constructor allocated. Copying is deleted below because a
  // member-wise copy would share them and free them twice.
  ~Big() { mpfr_clear(v_); }
  Big(const Big&) = delete;
  Big& operator=(const Big&) = delete;
  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }

 private:
  mpfr_t v_;
};

// The error of got in ulps of the exact value (the ulp of a double of its
// binade, 2^-1074 at and below the subnormal range).
double UlpError(double got, mpfr_srcptr exact) {
  // A NaN has no distance to the exact value, so it counts as an infinite error and shows up as
  // the worst point of its row. The exact value must be finite here: Tally::Add has already turned
  // away those that overflow.
  if (std::isnan(got)) return Inf;
  Big diff;
  mpfr_sub_d(diff.get(), exact, got, MPFR_RNDN);
  mpfr_abs(diff.get(), diff.get(), MPFR_RNDN);
  // Holds for an exact zero, which has no exponent to read: any nonzero result is then measured in
  // units of the smallest subnormal.
  long ulpExponent = -1074;
  // MPFR keeps its significand in [0.5, 1), so its exponent is one above that of a double. For an
  // exact 3 it is 2, giving 1 - 52 = -51, and 2^-51 is the ulp in [2, 4). The clamp at -1022 stops
  // the ulp from shrinking below 2^-1074 for subnormal values.
  if (!mpfr_zero_p(exact)) ulpExponent = std::max<long>(mpfr_get_exp(exact) - 1, -1022) - 52;
  // Scaling by a power of two changes just the exponent, so the division by the ulp adds no
  // rounding.
  mpfr_mul_2si(diff.get(), diff.get(), -ulpExponent, MPFR_RNDN);
  // Rounded upwards so that an error a hair above one ulp cannot come out as 1.0 and be counted as
  // within one.
  return mpfr_get_d(diff.get(), MPFR_RNDU);
}

std::string Text(double x) {
  // 17 significant digits identify a double uniquely, so a printed point can be pasted back to
  // reproduce a result. The longest output, such as -1.7976931348623157e+308, has 24 characters.
  char s[40];
  std::snprintf(s, sizeof s, "%.17g", x);
  return s;
}

// The figures of one row.
struct Tally {
  // Counts just the points that were scored, meaning a representable exact value and a result from
  // the function. Correct and withinOne are shares of this number, while wrongErrors lies outside
  // it.
  size_t points = 0;
  size_t correct = 0;
  size_t withinOne = 0;
  size_t wrongErrors = 0;  // a math error for a representable value, or none for an overflow
  double worst = 0;
  std::string worstAt;

  // got: nullopt for a math error. The exact value overflows when it rounds
  // to an infinity (or is one: a pole); then only a math error is right.
  void Add(std::optional<double> got, mpfr_srcptr exact, const std::string& at) {
    // The 256-bit value rounded to nearest is the best double there is, and it also decides
    // overflow: 10^309 becomes an infinity here, 10^308 does not.
    const double rounded = mpfr_get_d(exact, MPFR_RNDN);
    const bool overflows = std::isinf(rounded);
    if (overflows || !got) {
      // With an overflow and no result both sides are true, and the point passes silently. The two
      // mismatches are a value where an error was due, and an error where a value exists. None of
      // these points has a distance in ulps, so none is scored.
      if (overflows != !got) ++wrongErrors;
      return;
    }
    ++points;
    const double ulps = UlpError(*got, exact);
    // Compares by value, so -0.0 matches 0.0 and the sign of a zero is not tested. A NaN equals
    // nothing and fails here.
    if (*got == rounded) ++correct;
    if (ulps <= 1.0) ++withinOne;
    // The test for an empty text records the first scored point even when its error is 0, so a row
    // that is exact throughout still has a point to print.
    if (ulps > worst || worstAt.empty()) {
      worst = ulps;
      worstAt = at + " -> " + Text(*got) + ", exact " + Text(rounded);
    }
  }
};

// The C library has no math error: an infinity where the exact value
// overflows agrees with it, any other value is scored.
std::optional<double> FromLibrary(double x) {
  // A NaN passes through and is scored as an infinite error. An infinity becomes the same empty
  // result as a math error, so it enters neither the point count nor the ulp figures of the C
  // library column.
  if (std::isinf(x)) return std::nullopt;
  return x;
}

// Written once by main before the first row and read by PrintRow.
bool ShowWorst = false;

void PrintHeader(const char* title) {
  std::printf("\n%s\n", title);
  // The widths here and in the next call must match the format in PrintRow. A share is printed
  // there as seven characters and a percent sign, which fills the eight of its heading.
  std::printf("%-16s %6s  %9s %8s %8s %6s   %9s %8s %8s\n", "", "", "Tabulex", "", "", "",
              "C library", "", "");
  std::printf("%-16s %6s  %9s %8s %8s %6s   %9s %8s %8s\n", "function", "points", "max ulp",
              "correct", "<=1 ulp", "errors", "max ulp", "correct", "<=1 ulp");
}

double Share(size_t part, size_t whole) {
  // A row without scored points reports 100%, which avoids dividing zero by zero.
  return whole == 0 ? 100.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

void PrintRow(const std::string& name, const Tally& ours, const Tally& c) {
  // The points and errors columns come from the Tabulex tally. The C library has no errors column,
  // and its shares are relative to its own number of scored points, which can differ from the one
  // printed.
  std::printf("%-16s %6zu  %9.3g %7.1f%% %7.1f%% %6zu   %9.3g %7.1f%% %7.1f%%\n", name.c_str(),
              ours.points, ours.worst, Share(ours.correct, ours.points),
              Share(ours.withinOne, ours.points), ours.wrongErrors, c.worst,
              Share(c.correct, c.points), Share(c.withinOne, c.points));
  if (ShowWorst) {
    std::printf("    worst %s\n", ours.worstAt.c_str());
    std::printf("    C     %s\n", c.worstAt.c_str());
  }
}

// --- real functions -------------------------------------------------------

struct RealRow {
  std::string name;
  // The two arguments are x and y, and y is None for a function of one argument. An empty result
  // stands for a math error.
  std::function<std::optional<double>(double, double)> ours;
  std::function<double(double, double)> library;
  // Writes the reference into a number the caller has already initialised, and gets the same
  // doubles as the two functions it judges.
  std::function<void(mpfr_ptr, double, double)> exact;
  std::vector<std::pair<double, double>> points;
};

std::optional<double> Function(int code, double x, bool degrees) {
  try {
    // The first flag selects the real field (ComplexFunction passes true), so just the real part
    // of the result is of interest. MathError alone is turned into an empty result, and any other
    // exception ends the run.
    return ApplyFunction(code, {x, 0.0}, false, degrees, nullptr).re;
  } catch (const MathError&) {
    return std::nullopt;
  }
}

void RunReal(const RealRow& row) {
  Tally ours;
  Tally c;
  for (const auto& [x, y] : row.points) {
    Big exact;
    // Computed once per point and shared by both tallies, so the two columns are measured against
    // the same reference.
    row.exact(exact.get(), x, y);
    // A NaN second argument marks a function of one argument, and the point is then printed as a
    // single number.
    const std::string at = row.points.empty() || std::isnan(y) ? Text(x) : Text(x) + ", " + Text(y);
    ours.Add(row.ours(x, y), exact.get(), at);
    c.Add(FromLibrary(row.library(x, y)), exact.get(), at);
  }
  PrintRow(row.name, ours, c);
}

using Points = std::vector<std::pair<double, double>>;
// NaN compares unequal even to itself, so code that looks for it has to use std::isnan, as RunReal
// does.
constexpr double None = std::numeric_limits<double>::quiet_NaN();  // no second argument

Points Single(std::initializer_list<double> hard, const std::function<double(Random&)>& draw,
              uint64_t seed) {
  Points p;
  // The hard cases come first and use no random numbers, so editing the list does not move the
  // drawn points.
  for (const double x : hard) p.emplace_back(x, None);
  Random r(seed);
  for (int i = 0; i < RandomPoints; ++i) p.emplace_back(draw(r), None);
  return p;
}

// x degrees in radians, exactly reduced modulo 360 first.
void ExactRadians(mpfr_ptr out, double x) {
  // The remainder is exact at this precision and takes the sign of x. For 1e22 degrees it is 280,
  // so the only rounding left is in pi and in the two operations after it. Without the reduction,
  // the error of the rounded pi would grow with x.
  Big full(360.0);
  Big pi;
  mpfr_const_pi(pi.get(), MPFR_RNDN);
  mpfr_fmod(out, Big(x).get(), full.get(), MPFR_RNDN);
  mpfr_mul(out, out, pi.get(), MPFR_RNDN);
  mpfr_div_ui(out, out, 180, MPFR_RNDN);
}

// sin, cos or tan of x degrees: exact at multiples of 90 (0, 1, -1 or a pole).
void DegreeFunction(int code, mpfr_ptr out, double x) {
  // Std::fmod is exact on doubles, so the test for a multiple of 90 is reliable at any size. Going
  // through pi instead would give about 1e-77 for the sine of 180 degrees, and a correct 0 would
  // then look wrong by a huge number of ulps.
  const double r = std::fmod(x, 360.0);
  if (std::fmod(r, 90.0) == 0) {
    // The quotient lies in -3 to 3. Adding 4 before the remainder makes it a quarter from 0 to 3
    // for negative angles too: -90 gives -1 + 4 = 3, a sine of -1 and a cosine of 0.
    const int quarter = static_cast<int>(std::lround(r / 90.0) + 4) % 4;
    const double sine[] = {0, 1, 0, -1};
    const double s = sine[quarter];
    const double c = sine[(quarter + 1) % 4];
    // The cosine is the sine one quarter further on. Where it is 0 the tangent has a pole, and the
    // infinity makes Tally::Add expect a math error. The sign of that infinity plays no part.
    const double v = code == FunctionSin ? s : code == FunctionCos ? c : c == 0 ? Inf : s / c;
    mpfr_set_d(out, v, MPFR_RNDN);
    return;
  }
  Big angle;
  ExactRadians(angle.get(), x);
  if (code == FunctionSin) mpfr_sin(out, angle.get(), MPFR_RNDN);
  if (code == FunctionCos) mpfr_cos(out, angle.get(), MPFR_RNDN);
  if (code == FunctionTan) mpfr_tan(out, angle.get(), MPFR_RNDN);
}

// sinh, cosh or tanh of x degrees (no reduction: x * pi/180).
void HyperbolicDegrees(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), mpfr_ptr out, double x) {
  Big pi;
  mpfr_const_pi(pi.get(), MPFR_RNDN);
  // The double enters exactly and pi is multiplied in before the division by 180. The hyperbolic
  // functions of a real argument have no period, so there is no turn to take off first.
  Big angle(x);
  mpfr_mul(angle.get(), angle.get(), pi.get(), MPFR_RNDN);
  mpfr_div_ui(angle.get(), angle.get(), 180, MPFR_RNDN);
  f(out, angle.get(), MPFR_RNDN);
}

double LibraryDegrees(double (*f)(double), double x) {
  return f(DegreesToRadians(std::fmod(x, 360.0)));
}

// asin, acos or atan in degrees: the exact angle times 180/pi.
void ArcDegrees(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), mpfr_ptr out, double x) {
  Big pi;
  mpfr_const_pi(pi.get(), MPFR_RNDN);
  // The angle is computed in radians and then scaled in place, all at 256 bits. The arcsine of 0.5
  // is pi/6, which becomes 30 up to a relative error near 2^-255 and rounds to exactly 30.
  f(out, Big(x).get(), MPFR_RNDN);
  mpfr_mul_ui(out, out, 180, MPFR_RNDN);
  mpfr_div(out, out, pi.get(), MPFR_RNDN);
}

void RealFunctions() {
  using Mpfr1 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
  // These three helpers build the functions of a row. Each returned lambda captures by value,
  // because it is stored in the row and runs long after the helper has returned.
  auto one = [](int code, bool degrees) {
    return [code, degrees](double x, double) { return Function(code, x, degrees); };
  };
  // The parameter type picks the double overload of names such as std::sqrt, which also exist for
  // float and long double.
  auto lib = [](double (*f)(double)) { return [f](double x, double) { return f(x); }; };
  auto ref = [](Mpfr1 f) {
    return [f](mpfr_ptr out, double x, double) { f(out, Big(x).get(), MPFR_RNDN); };
  };
  // Positive values alone, subnormals included. Sqrt and log10 need that, since a negative
  // argument has no real result to compare with.
  auto wide = [](Random& r) { return r.LogUniform(0x1p-1074, DBL_MAX); };
  // Half the points lie within a few turns. The other half spread evenly over the exponents up to
  // 1e22, where the result depends on how precisely the multiple of pi is removed. The hard case
  // 355 tests the same thing: it lies about 3.0e-5 from 113 pi.
  auto angle = [](Random& r) {
    return r.Unit() < 0.5 ? r.Uniform(-10, 10) : r.Sign() * r.LogUniform(1e-20, 1e22);
  };
  auto hyperbolic = [](Random& r) {
    // Sinh and cosh pass the double range at about 710.48, so 710 is still finite while the hard
    // case 711 has to give a math error. The second half looks at small arguments, where sinh and
    // tanh are close to x itself.
    return r.Unit() < 0.5 ? r.Uniform(-710, 710) : r.Sign() * r.LogUniform(1e-300, 1);
  };
  auto hyperbolicDegrees = [](Random& r) {
    // The same ranges in degrees: 40600 degrees are about 708.6 radians and 60 are about 1.05. The
    // hard case 40700, about 710.35 radians, is just short of the overflow.
    return r.Unit() < 0.5 ? r.Uniform(-40600, 40600) : r.Sign() * r.LogUniform(1e-300, 60);
  };
  auto degreesDraw = [](Random& r) {
    const double u = r.Unit();
    if (u < 0.4) return r.Uniform(-720, 720);
    // Whole degrees meet the multiples of 90 and of 30, where the exact result is 0, 0.5, 1 or a
    // pole. A continuous draw would hardly ever land on them.
    if (u < 0.6) return std::round(r.Uniform(-1e6, 1e6));  // whole degrees
    return r.Sign() * r.LogUniform(1e-10, 1e22);
  };
  auto unitDraw = [](Random& r) {
    return r.Unit() < 0.7 ? r.Uniform(-1, 1) : r.Sign() * r.LogUniform(1e-300, 1);
  };
  // The largest double below 4, 4 - 2^-51, has the root 2 - 2^-53 - 2^-108 or so. That is barely
  // below the midpoint between 2 - 2^-52 and 2, so a root off by the slightest amount rounds the
  // wrong way. The double below 1 does the same one binade pair lower.
  const double below4 = std::nextafter(4.0, 0.0);
  const double belowOne = std::nextafter(1.0, 0.0);
  const std::vector<RealRow> rows = {
      {"sqrt", one(FunctionSqrt, false), lib(std::sqrt), ref(mpfr_sqrt),
       Single({belowOne, below4, DBL_MAX, 2, 0x1p-1074, 1e-310, 3}, wide, 1)},
      {"exp", one(FunctionExp, false), lib(std::exp), ref(mpfr_exp),
       Single(
           {1, -1, 1e-20, 709.78, -745, 0.5, 100, -100},
           [](Random& r) {
             // Exp(709.78) is just under DBL_MAX, and exp(-745) is about 0.57 of the smallest
             // subnormal, which rounds up to that subnormal and not to 0. The uniform part thus
             // covers nearly the whole range of nonzero finite results.
             return r.Unit() < 0.7 ? r.Uniform(-745, 709.78) : r.Sign() * r.LogUniform(1e-20, 1);
           },
           2)},
      {"ln", one(FunctionLn, false), lib(std::log), ref(mpfr_log),
       Single(
           {belowOne, 1.0000000000000002, 2, 10, DBL_MAX, 0x1p-1074},
           [](Random& r) {
             // The second branch stays near 1, between 0.5 and 1.5. The logarithm passes through 0
             // there, so a small absolute error is already many ulps.
             return r.Unit() < 0.7 ? r.LogUniform(0x1p-1074, DBL_MAX)
                                   : 1 + r.Sign() * r.LogUniform(1e-16, 0.5);
           },
           3)},
      {"log10", one(FunctionLog10, false), lib(std::log10), ref(mpfr_log10),
       Single({10, 1000, 1e22, 1e-300, 2, belowOne}, wide, 4)},
      {"sin", one(FunctionSin, false), lib(std::sin), ref(mpfr_sin),
       Single({Pi, Pi / 2, 1e22, 0x1p63, 0x1p1023, 355, 1e-20}, angle, 5)},
      {"cos", one(FunctionCos, false), lib(std::cos), ref(mpfr_cos),
       Single({Pi, Pi / 2, 1e22, 0x1p63, 0x1p1023, 355, 1e-20}, angle, 6)},
      {"tan", one(FunctionTan, false), lib(std::tan), ref(mpfr_tan),
       Single({Pi, Pi / 2, 1e22, 0x1p63, 0x1p1023, 355, 1e-20}, angle, 7)},
      {"asin", one(FunctionAsin, false), lib(std::asin), ref(mpfr_asin),
       Single({1, -1, 0.5, belowOne, 1e-20}, unitDraw, 8)},
      {"acos", one(FunctionAcos, false), lib(std::acos), ref(mpfr_acos),
       Single({1, -1, 0.5, belowOne, -belowOne, 1e-20}, unitDraw, 9)},
      {"atan", one(FunctionAtan, false), lib(std::atan), ref(mpfr_atan),
       Single({1, -1, 1e300, 1e-20, 0x1p-1074}, wide, 10)},
      {"sinh", one(FunctionSinh, false), lib(std::sinh), ref(mpfr_sinh),
       Single({1e-20, 1e-10, 1e-5, 0.5, 710, -710, 711, 0x1p-1074}, hyperbolic, 11)},
      {"cosh", one(FunctionCosh, false), lib(std::cosh), ref(mpfr_cosh),
       Single({1e-20, 1e-10, 1e-5, 0.5, 710, -710, 711}, hyperbolic, 12)},
      {"tanh", one(FunctionTanh, false), lib(std::tanh), ref(mpfr_tanh),
       Single(
           {1e-20, 1e-17, 1e-10, 1e-5, 0.5, 20, 700},
           [](Random& r) {
             // From about 19.1 on tanh rounds to 1, so the interval covers both the curve and the
             // flat part behind it.
             return r.Unit() < 0.5 ? r.Uniform(-25, 25) : r.Sign() * r.LogUniform(1e-300, 1);
           },
           13)},
      {"sin degrees", one(FunctionSin, true),
       [](double x, double) { return LibraryDegrees(std::sin, x); },
       [](mpfr_ptr out, double x, double) { DegreeFunction(FunctionSin, out, x); },
       Single({30, 90, 180, 270, 360, -90, 1e15, 1e22, 45, 150, -30, 89.99999999, 179.99999999,
               1e-300, 0x1p-1074, 9e20},
              degreesDraw, 14)},
      {"cos degrees", one(FunctionCos, true),
       [](double x, double) { return LibraryDegrees(std::cos, x); },
       [](mpfr_ptr out, double x, double) { DegreeFunction(FunctionCos, out, x); },
       Single({60, 90, 180, 270, 360, -90, 1e15, 1e22, 45, 120, 300, 89.99999999, 90.00000001,
               269.99999999, 1e-300, 9e20},
              degreesDraw, 15)},
      {"tan degrees", one(FunctionTan, true),
       [](double x, double) { return LibraryDegrees(std::tan, x); },
       [](mpfr_ptr out, double x, double) { DegreeFunction(FunctionTan, out, x); },
       Single({45, 90, 180, 270, 360, -90, 1e15, 1e22, 135, -45, 225, 89.99999999, 90.00000001,
               179.99999999, 1e-300, 9e20},
              degreesDraw, 16)},
      {"asin degrees", one(FunctionAsin, true),
       [](double x, double) { return RadiansToDegrees(std::asin(x)); },
       [](mpfr_ptr out, double x, double) { ArcDegrees(mpfr_asin, out, x); },
       Single({0.5, 1, -1, -0.5, 0.70710678118654757, 1e-300, 0x1p-1074}, unitDraw, 17)},
      {"acos degrees", one(FunctionAcos, true),
       [](double x, double) { return RadiansToDegrees(std::acos(x)); },
       [](mpfr_ptr out, double x, double) { ArcDegrees(mpfr_acos, out, x); },
       Single({0.5, 0, -1, -0.5, 1, belowOne, 1e-300}, unitDraw, 18)},
      {"atan degrees", one(FunctionAtan, true),
       [](double x, double) { return RadiansToDegrees(std::atan(x)); },
       [](mpfr_ptr out, double x, double) { ArcDegrees(mpfr_atan, out, x); },
       Single({1, -1, 1e300, 1.7320508075688772, 0.57735026918962584, 1e-300, 0x1p-1074}, wide,
              19)},
      {"sinh degrees", one(FunctionSinh, true),
       [](double x, double) { return std::sinh(DegreesToRadians(x)); },
       [](mpfr_ptr out, double x, double) { HyperbolicDegrees(mpfr_sinh, out, x); },
       Single({90, 1e-300, 40000, -40000, 40700}, hyperbolicDegrees, 21)},
      {"cosh degrees", one(FunctionCosh, true),
       [](double x, double) { return std::cosh(DegreesToRadians(x)); },
       [](mpfr_ptr out, double x, double) { HyperbolicDegrees(mpfr_cosh, out, x); },
       Single({90, 1e-300, 40000, -40000, 40700}, hyperbolicDegrees, 22)},
      {"tanh degrees", one(FunctionTanh, true),
       [](double x, double) { return std::tanh(DegreesToRadians(x)); },
       [](mpfr_ptr out, double x, double) { HyperbolicDegrees(mpfr_tanh, out, x); },
       Single({90, 1e-300, 1e-5, 1145, 1146, -3000}, hyperbolicDegrees, 23)},
  };
  PrintHeader("Real functions");
  for (const RealRow& row : rows) RunReal(row);

  // x^y on bases across the range and exponents that keep the power finite,
  // with integer exponents among them.
  RealRow power{"x^y",
                [](double x, double y) -> std::optional<double> {
                  try {
                    // Expected to fail at the hard case (10, 309) and to succeed at (10, 308). The
                    // case (0.5, 1074) ends exactly on the smallest subnormal.
                    return RealPower(x, y);
                  } catch (const MathError&) {
                    return std::nullopt;
                  }
                },
                [](double x, double y) { return std::pow(x, y); },
                [](mpfr_ptr out, double x, double y) {
                  mpfr_pow(out, Big(x).get(), Big(y).get(), MPFR_RNDN);
                },
                {{2, 0.5},
                 {2, 10},
                 {10, -3},
                 {10, 308},
                 {10, 309},
                 {1.0000000000000002, 1e15},
                 {0.5, 1074},
                 {3, 40},
                 {belowOne, -1e17}}};
  Random r(20);
  for (int i = 0; i < RandomPoints; ++i) {
    const double x = r.Unit() < 0.7 ? r.LogUniform(1e-300, 1e300) : r.Uniform(0.5, 2);
    // Keeps |y ln x| at or below 700, and so the power between about e^-700 and e^700, inside the
    // double range. For x = 10 the limit is about 304. The floor of 1e-300 prevents a division by
    // zero at x = 1, where the cap of 1e18 takes over.
    const double limit = 700 / std::max(std::fabs(std::log(x)), 1e-300);
    double y = r.Sign() * r.LogUniform(1e-3, std::min(limit, 1e18));
    // An exponent below 1 in size becomes 0 here, so x^0 = 1 is among the points.
    if (r.Unit() < 0.2) y = std::trunc(y);
    power.points.emplace_back(x, y);
  }
  RunReal(power);
}

// --- complex functions ----------------------------------------------------

struct ComplexPoint {
  // The first argument, or for the pair functions both inputs together: (x, y) for polar and (r,
  // angle) for rect.
  ComplexValue z;
  ComplexValue w;  // the exponent or the divisor; unused otherwise
};

struct ComplexRow {
  std::string name;
  std::function<std::optional<ComplexValue>(ComplexValue, ComplexValue)> ours;
  std::function<std::complex<double>(std::complex<double>, std::complex<double>)> library;
  std::function<void(mpc_ptr, ComplexValue, ComplexValue)> exact;
  std::vector<ComplexPoint> points;
  // Affects only the printed text of the worst point, which then shows w as well.
  bool binary = false;
};

std::string Text(ComplexValue z) { return "(" + Text(z.re) + ", " + Text(z.im) + ")"; }

void RunComplex(const ComplexRow& row) {
  // One tally per part and per library, so a poor imaginary part cannot hide behind a good real
  // one.
  Tally oursRe, oursIm, cRe, cIm;
  mpc_t exact;
  // One number serves all points and is overwritten by each call of row.exact. It is cleared by
  // hand after the loop, since mpc_t has no destructor.
  mpc_init2(exact, Precision);
  for (const ComplexPoint& p : row.points) {
    row.exact(exact, p.z, p.w);
    const std::string at = row.binary ? Text(p.z) + ", " + Text(p.w) : Text(p.z);
    const std::optional<ComplexValue> ours = row.ours(p.z, p.w);
    const std::complex<double> c = row.library({p.z.re, p.z.im}, {p.w.re, p.w.im});
    // A math error is right when either exact part overflows; then neither
    // part is scored.
    const bool overflows = std::isinf(mpfr_get_d(mpc_realref(exact), MPFR_RNDN)) ||
                           std::isinf(mpfr_get_d(mpc_imagref(exact), MPFR_RNDN));
    if (overflows || !ours) {
      // Counted on the re row alone, so one failed point is one error and not two. The point is
      // then dropped for the C library as well, which keeps its figures on points where Tabulex
      // gave a result.
      if (overflows != !ours) ++oursRe.wrongErrors;
      continue;
    }
    oursRe.Add(ours->re, mpc_realref(exact), at);
    oursIm.Add(ours->im, mpc_imagref(exact), at);
    cRe.Add(FromLibrary(c.real()), mpc_realref(exact), at);
    cIm.Add(FromLibrary(c.imag()), mpc_imagref(exact), at);
  }
  mpc_clear(exact);
  PrintRow(row.name + " re", oursRe, cRe);
  PrintRow(row.name + " im", oursIm, cIm);
}

std::optional<ComplexValue> ComplexFunction(int code, ComplexValue z) {
  try {
    return ApplyFunction(code, z, true, false, nullptr);
  } catch (const MathError&) {
    return std::nullopt;
  }
}

// Exact, and it keeps the sign of a zero. That sign matters for the arc functions: (2, 0) and (2,
// -0.0) lie on opposite sides of a branch cut and have different results.
void SetExact(mpc_ptr out, ComplexValue z) { mpc_set_d_d(out, z.re, z.im, MPC_RNDNN); }

ComplexValue Draw(Random& r, double lo, double hi) {
  // The two magnitudes are drawn independently, so over a wide range the parts usually differ by
  // many orders of magnitude. One part of the result then often hangs on terms that vanish beside
  // the other.
  return {r.Sign() * r.LogUniform(lo, hi), r.Sign() * r.LogUniform(lo, hi)};
}


std::optional<ComplexValue> ComplexFunctionDegrees(int code, ComplexValue z) {
  try {
    return ApplyFunction(code, z, true, true, nullptr);
  } catch (const MathError&) {
    return std::nullopt;
  }
}

using StdComplex = std::complex<double>;

// The cosine and sine of x degrees, exact at multiples of 90.
void ExactCircularDegrees(mpfr_ptr cosine, mpfr_ptr sine, double x) {
  const double r = std::fmod(x, 360.0);
  if (std::fmod(r, 90.0) == 0) {
    // The quarter is found as in DegreeFunction, with values from 0 to 3. Exact zeros matter even
    // more here, because ExactDegreeTrig multiplies them by a hyperbolic factor that can be large.
    const int quarter = static_cast<int>(std::lround(r / 90.0) + 4) % 4;
    const double table[] = {0, 1, 0, -1};
    mpfr_set_d(sine, table[quarter], MPFR_RNDN);
    mpfr_set_d(cosine, table[(quarter + 1) % 4], MPFR_RNDN);
    return;
  }
  Big angle;
  ExactRadians(angle.get(), x);
  // MPFR writes the sine first, while this function takes the cosine first. The hyperbolic twin
  // below swaps its arguments in the same way.
  mpfr_sin_cos(sine, cosine, angle.get(), MPFR_RNDN);
}

void ExactHyperbolicDegrees(mpfr_ptr cosh, mpfr_ptr sinh, double x) {
  Big pi;
  mpfr_const_pi(pi.get(), MPFR_RNDN);
  Big angle(x);
  mpfr_mul(angle.get(), angle.get(), pi.get(), MPFR_RNDN);
  mpfr_div_ui(angle.get(), angle.get(), 180, MPFR_RNDN);
  mpfr_sinh_cosh(sinh, cosh, angle.get(), MPFR_RNDN);
}

// sin, cos, tan (circular) or sinh, cosh, tanh of z degrees from the exact
// parts: sin(a + ib) = sin a cosh b + i cos a sinh b and so on, tan and tanh
// as quotients; a pole gives an infinite part.
enum class Kind { Sin, Cos, Tan };

void ExactDegreeTrig(mpc_ptr out, ComplexValue z, bool hyperbolic, Kind kind) {
  // The angle is the real part for the circular functions and the imaginary part for the
  // hyperbolic ones. The other part feeds cosh and sinh. Handling them apart is what keeps the
  // zeros at multiples of 90 exact, which one complex call on a converted argument would lose.
  Big c, s, ch, sh;
  if (hyperbolic) {
    ExactHyperbolicDegrees(ch.get(), sh.get(), z.re);
    ExactCircularDegrees(c.get(), s.get(), z.im);
  } else {
    ExactCircularDegrees(c.get(), s.get(), z.re);
    ExactHyperbolicDegrees(ch.get(), sh.get(), z.im);
  }
  mpc_t sine, cosine;
  mpc_init2(sine, Precision);
  mpc_init2(cosine, Precision);
  if (hyperbolic) {  // sinh = sh c + i ch s, cosh = ch c + i sh s
    // Each part is a single product, so nothing cancels and the 256 bits hold for both parts,
    // however different their sizes.
    mpfr_mul(mpc_realref(sine), sh.get(), c.get(), MPFR_RNDN);
    mpfr_mul(mpc_imagref(sine), ch.get(), s.get(), MPFR_RNDN);
    mpfr_mul(mpc_realref(cosine), ch.get(), c.get(), MPFR_RNDN);
    mpfr_mul(mpc_imagref(cosine), sh.get(), s.get(), MPFR_RNDN);
  } else {  // sin = s ch + i c sh, cos = c ch - i s sh
    mpfr_mul(mpc_realref(sine), s.get(), ch.get(), MPFR_RNDN);
    mpfr_mul(mpc_imagref(sine), c.get(), sh.get(), MPFR_RNDN);
    mpfr_mul(mpc_realref(cosine), c.get(), ch.get(), MPFR_RNDN);
    mpfr_mul(mpc_imagref(cosine), s.get(), sh.get(), MPFR_RNDN);
    mpfr_neg(mpc_imagref(cosine), mpc_imagref(cosine), MPFR_RNDN);
  }
  if (kind == Kind::Sin) mpc_set(out, sine, MPC_RNDNN);
  if (kind == Kind::Cos) mpc_set(out, cosine, MPC_RNDNN);
  if (kind == Kind::Tan) {
    // Both parts of the cosine are zero only at a true pole, such as 90 + 0i. At 90 + 30i its real
    // part is 0 but the imaginary one is not, and the quotient is a finite, purely imaginary i
    // cosh b / sinh b.
    if (mpc_cmp_si(cosine, 0) == 0) {
      // Infinite parts make RunComplex expect a math error at this point.
      mpc_set_d_d(out, Inf, Inf, MPC_RNDNN);
    } else {
      mpc_div(out, sine, cosine, MPC_RNDNN);
    }
  }
  mpc_clear(sine);
  mpc_clear(cosine);
}

// An arc function's exact result in degrees: both parts times 180/pi.
void ExactArcDegrees(int (*f)(mpc_ptr, mpc_srcptr, mpc_rnd_t), mpc_ptr out, ComplexValue z) {
  SetExact(out, z);
  // MPC allows the result to overwrite the argument, so no second number is needed.
  f(out, out, MPC_RNDNN);
  Big pi;
  mpfr_const_pi(pi.get(), MPFR_RNDN);
  for (mpfr_ptr part : {mpc_realref(out), mpc_imagref(out)}) {
    mpfr_mul_ui(part, part, 180, MPFR_RNDN);
    mpfr_div(part, part, pi.get(), MPFR_RNDN);
  }
}

// Converts both parts with the rounded factor and does not take off whole turns, unlike
// LibraryDegrees for the real functions.
StdComplex ToRadians(StdComplex z) { return {DegreesToRadians(z.real()), DegreesToRadians(z.imag())}; }
StdComplex ToDegrees(StdComplex z) { return {RadiansToDegrees(z.real()), RadiansToDegrees(z.imag())}; }

// Points for the arc functions: moderate ones, the whole range, and points
// next to the branch cuts (beyond -1 and 1 on the real axis, or beyond -i
// and i on the imaginary axis with across) and to the branch points.
ComplexValue DrawArc(Random& r, bool across) {
  const double u = r.Unit();
  ComplexValue z;
  if (u < 0.35) {
    z = {r.Uniform(-3, 3), r.Uniform(-3, 3)};
  } else if (u < 0.65) {
    z = Draw(r, 1e-300, 1e300);
  } else if (u < 0.85) {
    // An addend below about 1.1e-16 is lost in the sum with 1, which leaves exactly 1 or -1, so
    // this branch also yields points directly above and below the branch point.
    z = {r.Sign() * (1 + r.LogUniform(1e-17, 1e3)), r.Sign() * r.LogUniform(1e-300, 1e-3)};
  } else {
    z = {r.Sign() * (1 + r.Sign() * r.LogUniform(1e-17, 1e-3)), r.Sign() * r.LogUniform(1e-300, 1)};
  }
  // Swapping the parts turns points along the real axis into points along the imaginary one, where
  // atan has its cuts.
  return across ? ComplexValue{z.im, z.re} : z;
}

void ComplexFunctions() {
  using Mpc1 = int (*)(mpc_ptr, mpc_srcptr, mpc_rnd_t);
  // The helpers mirror those of RealFunctions, with a second complex argument that the functions
  // of one argument ignore.
  auto one = [](int code) {
    return [code](ComplexValue z, ComplexValue) { return ComplexFunction(code, z); };
  };
  auto ref = [](Mpc1 f) {
    return [f](mpc_ptr out, ComplexValue z, ComplexValue) {
      SetExact(out, z);
      f(out, out, MPC_RNDNN);
    };
  };
  auto points = [](std::vector<ComplexValue> hard, const std::function<ComplexValue(Random&)>& draw,
                   uint64_t seed) {
    std::vector<ComplexPoint> p;
    // The second value stays zero. RunComplex passes it on all the same, and the rows built with
    // this helper do not read it.
    for (const ComplexValue z : hard) p.push_back({z, {}});
    Random r(seed);
    for (int i = 0; i < RandomPoints; ++i) p.push_back({draw(r), {}});
    return p;
  };
  auto degrees = [](int code) {
    return [code](ComplexValue z, ComplexValue) { return ComplexFunctionDegrees(code, z); };
  };
  auto trigDegrees = [](bool hyperbolic, Kind kind) {
    return [hyperbolic, kind](mpc_ptr out, ComplexValue z, ComplexValue) {
      ExactDegreeTrig(out, z, hyperbolic, kind);
    };
  };
  auto arcDegrees = [](Mpc1 f) {
    return [f](mpc_ptr out, ComplexValue z, ComplexValue) { ExactArcDegrees(f, out, z); };
  };
  // The real part is an angle over a few turns. The imaginary part up to 40 makes cosh about 1e17,
  // large enough for cosh and sinh to agree in all 53 bits. The next lambda exchanges the roles
  // for the hyperbolic functions.
  auto circular = [](Random& r) {
    const double a = r.Unit() < 0.7 ? r.Uniform(-10, 10) : r.Sign() * r.LogUniform(1e-20, 1);
    const double b = r.Unit() < 0.7 ? r.Uniform(-40, 40) : r.Sign() * r.LogUniform(1e-20, 1);
    return ComplexValue{a, b};
  };
  auto hyperbolic = [](Random& r) {
    const double a = r.Unit() < 0.7 ? r.Uniform(-40, 40) : r.Sign() * r.LogUniform(1e-20, 1);
    const double b = r.Unit() < 0.7 ? r.Uniform(-10, 10) : r.Sign() * r.LogUniform(1e-20, 1);
    return ComplexValue{a, b};
  };
  // Degrees: angles across a few turns, whole multiples of 15 among them,
  // and parts up to about 40 in radians.
  auto angleDegrees = [](Random& r) {
    const double u = r.Unit();
    // Multiples of 15 up to two turns either way. One in six or so is also a multiple of 90, where
    // a part of the result is exactly zero or tan has a pole.
    if (u < 0.2) return 15 * std::round(r.Uniform(-48, 48));
    if (u < 0.7) return r.Uniform(-720, 720);
    return r.Sign() * r.LogUniform(1e-20, 1e22);
  };
  auto circularDegrees = [angleDegrees](Random& r) {
    const double b = r.Unit() < 0.7 ? r.Uniform(-2300, 2300) : r.Sign() * r.LogUniform(1e-20, 10);
    // A tenth of the points lie on the real axis, so that together with the whole multiples above
    // the poles of tan are reached. The value b is drawn even when it is then replaced by 0.
    return ComplexValue{angleDegrees(r), r.Unit() < 0.1 ? 0.0 : b};
  };
  auto hyperbolicDegrees = [angleDegrees](Random& r) {
    const double a = r.Unit() < 0.7 ? r.Uniform(-2300, 2300) : r.Sign() * r.LogUniform(1e-20, 10);
    return ComplexValue{r.Unit() < 0.1 ? 0.0 : a, angleDegrees(r)};
  };
  // Pairs such as (2, 0) and (2, -0.0) or (-2, 1e-20) and (-2, -1e-20) test that each side of a
  // cut gets its own value.
  const std::vector<ComplexValue> arcHard = {
      {1e150, 1e150}, {1e10, 1e10}, {0.5, 1e-20}, {1, 1e-20}, {2, 0}, {-2, 0}, {2, -0.0},
      {-2, 1e-20}, {-2, -1e-20}, {0.034, -2.5e13}, {0, 0}, {1e-300, 1e-300}, {-1, 0},
      {1.0000000000000002, 0}, {1e-20, 1}, {0.5, 0}, {1e300, -1e-300}, {0, 1e300}};
  // The points i and -i are the singularities of atan, while (0, 2) and (-0.0, 2) lie on the two
  // sides of its upper cut.
  const std::vector<ComplexValue> atanHard = {
      {1e-300, 1e-300}, {0, 2}, {0, -2}, {-0.0, 2}, {0, 0.5}, {1e-20, 1}, {1, 1e-20},
      {1e300, 1e300}, {0.6, 0.8}, {0, 1}, {0, -1}, {1, 0}, {1e-20, -1}, {5e-310, 1e-310}};
  const std::vector<ComplexValue> degreeHard = {
      {30, 0}, {90, 0}, {180, 0}, {90, 30}, {90, 10}, {45, 0}, {270, 1e-20},
      {89.99999999, 0}, {9e20, 5}, {1e22, -1}, {0, 1e-300}, {135, 1000}};
  // The list above with the parts of each point exchanged, since the angle is now the imaginary
  // part. A case added to one belongs in the other too.
  const std::vector<ComplexValue> hyperbolicDegreeHard = {
      {0, 30}, {0, 90}, {0, 180}, {30, 90}, {10, 90}, {0, 45}, {1e-20, 270},
      {0, 89.99999999}, {5, 9e20}, {-1, 1e22}, {1e-300, 0}, {1000, 135}};
  // Not const, because the power and the division are appended below before the table is printed.
  std::vector<ComplexRow> rows = {
      {"csqrt", one(FunctionSqrt),
       [](std::complex<double> z, std::complex<double>) { return std::sqrt(z); }, ref(mpc_sqrt),
       points(
           {{-3.149e28, 5.105e-23}, {-4, 0}, {3, 4}, {-1, 1e-20}, {1e-300, 1e300}, {-1e300, 1}},
           [](Random& r) { return Draw(r, 1e-300, 1e300); }, 31)},
      {"cexp", one(FunctionExp),
       [](std::complex<double> z, std::complex<double>) { return std::exp(z); }, ref(mpc_exp),
       points(
           {{0, Pi}, {1, 1}, {1e-20, 1e-20}, {700, 1}, {-700, 3}},
           [](Random& r) {
             // The modulus is e^Re z, so 700 keeps it near 1e304 and both parts finite, whatever
             // the angle.
             return ComplexValue{r.Uniform(-700, 700), r.Unit() < 0.8
                                                           ? r.Uniform(-10, 10)
                                                           : r.Sign() * r.LogUniform(1e-20, 1e6)};
           },
           32)},
      {"cln", one(FunctionLn),
       [](std::complex<double> z, std::complex<double>) { return std::log(z); }, ref(mpc_log),
       points(
           {{0.6, 0.8}, {-1, 1e-20}, {1, 1e-20}, {0.8, -0.6}, {-1, 0}, {1e300, 1e-300}},
           [](Random& r) {
             if (r.Unit() < 0.5) return Draw(r, 1e-300, 1e300);
             // The real part of the logarithm is ln|z|, which nearly vanishes here. For the
             // doubles nearest 0.6 and 0.8 it is about 2.2e-17, although the sum of their squares
             // rounds to 1 in double arithmetic and would give 0.
             const double t = r.Uniform(-Pi, Pi);  // near the unit circle
             const double m = 1 + r.Sign() * r.LogUniform(1e-17, 1e-3);
             return ComplexValue{m * std::cos(t), m * std::sin(t)};
           },
           33)},
      {"csin", one(FunctionSin),
       [](std::complex<double> z, std::complex<double>) { return std::sin(z); }, ref(mpc_sin),
       points(
           {{1e-20, 1e-20}, {1, 1e-10}, {0, 1}, {3, 20}, {-2, -30}, {1e-5, 5}},
           [](Random& r) {
             const double a =
                 r.Unit() < 0.7 ? r.Uniform(-10, 10) : r.Sign() * r.LogUniform(1e-20, 1);
             const double b =
                 r.Unit() < 0.7 ? r.Uniform(-40, 40) : r.Sign() * r.LogUniform(1e-20, 1);
             return ComplexValue{a, b};
           },
           34)},
      {"ccos", one(FunctionCos),
       [](StdComplex z, StdComplex) { return std::cos(z); }, ref(mpc_cos),
       points({{1e-20, 1e-20}, {Pi / 2, 1e-10}, {0, 1}, {3, 20}, {-2, -30}, {1, 1e-10}},
              circular, 37)},
      {"ctan", one(FunctionTan),
       [](StdComplex z, StdComplex) { return std::tan(z); }, ref(mpc_tan),
       points({{1e-20, 1e-20}, {Pi / 2, 1e-10}, {1, 1e-20}, {3, 20}, {-2, -30}, {0, 1e-300}},
              circular, 38)},
      {"csinh", one(FunctionSinh),
       [](StdComplex z, StdComplex) { return std::sinh(z); }, ref(mpc_sinh),
       points({{1e-20, 1e-20}, {1e-20, 1}, {1, 0}, {20, 3}, {-30, -2}, {700, 1}},
              hyperbolic, 39)},
      {"ccosh", one(FunctionCosh),
       [](StdComplex z, StdComplex) { return std::cosh(z); }, ref(mpc_cosh),
       points({{1e-20, 1e-20}, {1e-20, 1}, {1, 0}, {20, 3}, {-30, -2}, {700, 1}},
              hyperbolic, 40)},
      {"ctanh", one(FunctionTanh),
       [](StdComplex z, StdComplex) { return std::tanh(z); }, ref(mpc_tanh),
       points({{1e-20, 1e-20}, {1e-20, 1}, {30, 1}, {20, 3}, {-30, -2}, {1e-300, 0}},
              hyperbolic, 41)},
      {"clog10", one(FunctionLog10),
       [](StdComplex z, StdComplex) { return std::log10(z); }, ref(mpc_log10),
       points({{0.6, 0.8}, {-1, 1e-20}, {10, 0}, {-10, 0}, {0, 1}, {1e300, 1e-300}},
              [](Random& r) { return Draw(r, 1e-300, 1e300); }, 42)},
      {"casin", one(FunctionAsin),
       [](StdComplex z, StdComplex) { return std::asin(z); }, ref(mpc_asin),
       points(arcHard, [](Random& r) { return DrawArc(r, false); }, 43)},
      {"cacos", one(FunctionAcos),
       [](StdComplex z, StdComplex) { return std::acos(z); }, ref(mpc_acos),
       points(arcHard, [](Random& r) { return DrawArc(r, false); }, 44)},
      {"catan", one(FunctionAtan),
       [](StdComplex z, StdComplex) { return std::atan(z); }, ref(mpc_atan),
       points(atanHard, [](Random& r) { return DrawArc(r, true); }, 45)},
      {"csin degrees", degrees(FunctionSin),
       [](StdComplex z, StdComplex) { return std::sin(ToRadians(z)); },
       trigDegrees(false, Kind::Sin), points(degreeHard, circularDegrees, 46)},
      {"ccos degrees", degrees(FunctionCos),
       [](StdComplex z, StdComplex) { return std::cos(ToRadians(z)); },
       trigDegrees(false, Kind::Cos), points(degreeHard, circularDegrees, 47)},
      {"ctan degrees", degrees(FunctionTan),
       [](StdComplex z, StdComplex) { return std::tan(ToRadians(z)); },
       trigDegrees(false, Kind::Tan), points(degreeHard, circularDegrees, 48)},
      {"csinh degrees", degrees(FunctionSinh),
       [](StdComplex z, StdComplex) { return std::sinh(ToRadians(z)); },
       trigDegrees(true, Kind::Sin), points(hyperbolicDegreeHard, hyperbolicDegrees, 49)},
      {"ccosh degrees", degrees(FunctionCosh),
       [](StdComplex z, StdComplex) { return std::cosh(ToRadians(z)); },
       trigDegrees(true, Kind::Cos), points(hyperbolicDegreeHard, hyperbolicDegrees, 50)},
      {"ctanh degrees", degrees(FunctionTanh),
       [](StdComplex z, StdComplex) { return std::tanh(ToRadians(z)); },
       trigDegrees(true, Kind::Tan), points(hyperbolicDegreeHard, hyperbolicDegrees, 51)},
      {"casin degrees", degrees(FunctionAsin),
       [](StdComplex z, StdComplex) { return ToDegrees(std::asin(z)); }, arcDegrees(mpc_asin),
       points(arcHard, [](Random& r) { return DrawArc(r, false); }, 52)},
      {"cacos degrees", degrees(FunctionAcos),
       [](StdComplex z, StdComplex) { return ToDegrees(std::acos(z)); }, arcDegrees(mpc_acos),
       points(arcHard, [](Random& r) { return DrawArc(r, false); }, 53)},
      {"catan degrees", degrees(FunctionAtan),
       [](StdComplex z, StdComplex) { return ToDegrees(std::atan(z)); }, arcDegrees(mpc_atan),
       points(atanHard, [](Random& r) { return DrawArc(r, true); }, 54)},
  };

  // z^w with a real exponent.
  ComplexRow power{"cpow",
                   [](ComplexValue z, ComplexValue w) -> std::optional<ComplexValue> {
                     try {
                       // The second argument is not an exponent in the usual sense: its real part
                       // is the power and its imaginary part an extra turn. For z = 1 and w = (0,
                       // Pi) that is 1^0 turned by half a circle, about -1, where the mathematical
                       // 1^(i pi) is 1. The reference and the C library column follow the same
                       // rule.
                       return ComplexPower(z, w);
                     } catch (const MathError&) {
                       return std::nullopt;
                     }
                   },
                   [](std::complex<double> z, std::complex<double> w) {
                     return std::pow(z, w.real()) * std::polar(1.0, w.imag());
                   },
                   [](mpc_ptr out, ComplexValue z, ComplexValue w) {
                     SetExact(out, z);
                     mpc_pow_d(out, out, w.re, MPC_RNDNN);
                     if (w.im == 0) return;
                     // The imaginary part of the exponent turns the power by Im w radians.
                     mpc_t turn;
                     mpc_init2(turn, Precision);
                     // Cosine into the real part and sine into the imaginary one make a number of
                     // modulus 1, so the multiplication turns the power and leaves its size alone.
                     mpfr_sin_cos(mpc_imagref(turn), mpc_realref(turn), Big(w.im).get(), MPFR_RNDN);
                     mpc_mul(out, out, turn, MPC_RNDNN);
                     mpc_clear(turn);
                   },
                   {{{-4, 0}, {0.5, 0}},
                    {{0, 1}, {2, 0}},
                    {{3, 4}, {0.5, 0}},
                    {{1, 1}, {100, 0}},
                    {{1, 1}, {-100, 0}},
                    {{3, 4}, {20, 0}},
                    {{0.6, 0.8}, {1e6, 0}},
                    {{0.6, 0.8}, {1e300, 0}},
                    {{-8, 0}, {1.0 / 3, 0}},
                    {{-1, -1}, {0.5, 0}},
                    {{1, 1}, {2000, 0}},
                    {{2, 0}, {1e300, 0}},
                    {{2, 0}, {-1e300, 0}},
                    {{0, 2}, {-3, 0}},
                    {{1, 0}, {0, Pi}},
                    {{2, 1}, {3, 0.5}}},
                   true};
  Random rp(35);
  for (int i = 0; i < RandomPoints; ++i) {
    const ComplexValue z = rp.Unit() < 0.5 ? Draw(rp, 1e-3, 1e3) : Draw(rp, 0.5, 2);
    // The modulus of the power is |z|^e, so the bound of 700 on |e ln|z|| works as for x^y. For 3
    // + 4i the modulus is 5 and the limit about 435. On the unit circle the cap of 1e6 applies.
    const double m = std::log(std::hypot(z.re, z.im));
    const double limit = 700 / std::max(std::fabs(m), 1e-300);
    double e = rp.Sign() * rp.LogUniform(1e-3, std::min(limit, 1e6));
    if (rp.Unit() < 0.2) e = std::trunc(e);
    // One point in five gets a turn, and the others have a purely real exponent.
    power.points.push_back({z, {e, rp.Unit() < 0.2 ? rp.Uniform(-10, 10) : 0.0}});
  }
  rows.push_back(power);

  ComplexRow division{"division",
                      [](ComplexValue a, ComplexValue b) -> std::optional<ComplexValue> {
                        try {
                          // The hard cases are aimed at the sum of squares in the textbook
                          // formula: 1e200 squared overflows, 1e-200 squared underflows to 0, and
                          // 3e-162 squared is a subnormal with hardly any digits left. The
                          // quotients themselves may still be ordinary numbers.
                          return ComplexQuotient(a, b);
                        } catch (const MathError&) {
                          return std::nullopt;
                        }
                      },
                      [](std::complex<double> a, std::complex<double> b) { return a / b; },
                      [](mpc_ptr out, ComplexValue a, ComplexValue b) {
                        // The divisor needs a number of its own, while the dividend can sit in out
                        // and be overwritten by the quotient.
                        mpc_t divisor;
                        mpc_init2(divisor, Precision);
                        SetExact(divisor, b);
                        SetExact(out, a);
                        mpc_div(out, out, divisor, MPC_RNDNN);
                        mpc_clear(divisor);
                      },
                      {{{1, 0}, {3e-162, 0}},
                       {{1, 1}, {1e200, 1e200}},
                       {{1, 2}, {3, 4}},
                       {{1e300, 1e300}, {1e-300, 1e-300}},
                       {{0.1, 0.7}, {0.1000000001, 0.7}},
                       {{1e-310, 3e-310}, {2e-310, 1e-311}},
                       {{1, 0}, {1e-200, 1e-200}}},
                      true};
  Random rd(36);
  for (int i = 0; i < RandomPoints; ++i) {
    // With the wide range many quotients leave the double range. Those too large test the math
    // error. Those too small round to 0 and are scored in units of 2^-1074, so a result of 0
    // counts as correct.
    const double range = rd.Unit() < 0.5 ? 1e300 : 1e3;
    division.points.push_back({Draw(rd, 1 / range, range), Draw(rd, 1 / range, range)});
  }
  rows.push_back(division);

  PrintHeader("Complex functions, each part in ulps of its exact value");
  for (const ComplexRow& row : rows) RunComplex(row);
}


// --- pair functions ---------------------------------------------------------

std::optional<ComplexValue> PairFunction(int code, ComplexValue z, bool degrees) {
  // The two inputs travel as separate values with zero imaginary parts. The call replaces them by
  // the two results, which are packed into one ComplexValue so that RunComplex can score them as
  // its two parts.
  ComplexValue a{z.re, 0};
  ComplexValue b{z.im, 0};
  try {
    ApplyPairFunction(code, a, b, false, degrees);
  } catch (const MathError&) {
    return std::nullopt;
  }
  return ComplexValue{a.re, b.re};
}

// (r, theta) of (x, y), theta in [-pi/2, 3pi/2); r is taken to overflow where
// the sum of squares exceeds the double range, the library's bound.
void ExactPolar(mpc_ptr out, ComplexValue z, bool degrees) {
  Big x(z.re), y(z.im), square, pi;
  mpfr_const_pi(pi.get(), MPFR_RNDN);
  mpfr_hypot(mpc_realref(out), x.get(), y.get(), MPFR_RNDN);
  // The test uses the square of r and not r itself. For (1e154, 1e154) r is only about 1.4e154,
  // but the square is 2e308 and above DBL_MAX, so r is set to infinity and a math error is
  // expected.
  mpfr_sqr(square.get(), mpc_realref(out), MPFR_RNDN);
  if (mpfr_cmp_d(square.get(), DBL_MAX) > 0) mpfr_set_inf(mpc_realref(out), 1);
  mpfr_ptr theta = mpc_imagref(out);
  // Fixes the angle of the origin at 0 whatever the signs of the zeros, which atan2 would
  // otherwise turn into pi or -pi.
  if (z.re == 0 && z.im == 0) {
    mpfr_set_zero(theta, 1);
  } else {
    mpfr_atan2(theta, y.get(), x.get(), MPFR_RNDN);
    // Atan2 gives an angle from -pi up to -pi/2 here, and a full turn, added as pi twice, moves it
    // to between pi and 3pi/2. For (-1, -1), -135 degrees become 225. The point (0, -2) is not
    // moved and stays at -90.
    if (z.re < 0 && std::signbit(z.im)) {  // below the negative real axis: pi to 3pi/2
      mpfr_add(theta, theta, pi.get(), MPFR_RNDN);
      mpfr_add(theta, theta, pi.get(), MPFR_RNDN);
    }
  }
  if (degrees) {
    mpfr_mul_ui(theta, theta, 180, MPFR_RNDN);
    mpfr_div(theta, theta, pi.get(), MPFR_RNDN);
  }
}

void ExactRect(mpc_ptr out, ComplexValue z, bool degrees) {
  Big c, s, angle(z.im);
  if (degrees) {
    // The table values make (2, 90) exactly (0, 2) instead of leaving a tiny x from the rounded
    // pi.
    ExactCircularDegrees(c.get(), s.get(), z.im);
  } else {
    mpfr_sin_cos(s.get(), c.get(), angle.get(), MPFR_RNDN);
  }
  // Here z.re is the radius and z.im the angle. A negative radius is allowed and gives the
  // opposite point.
  mpfr_mul_d(mpc_realref(out), c.get(), z.re, MPFR_RNDN);
  mpfr_mul_d(mpc_imagref(out), s.get(), z.re, MPFR_RNDN);
}

StdComplex LibraryPolar(StdComplex z, bool degrees) {
  double theta = std::atan2(z.imag(), z.real());
  // The same turn as in ExactPolar, so both columns refer to one range of angles. Without it each
  // point of that quadrant would count as an error of a full turn.
  if (z.real() < 0 && std::signbit(z.imag())) theta += 2 * Pi;
  return {std::hypot(z.real(), z.imag()), degrees ? RadiansToDegrees(theta) : theta};
}

StdComplex LibraryRect(StdComplex z, bool degrees) {
  const double theta = degrees ? DegreesToRadians(z.imag()) : z.imag();
  return {z.real() * std::cos(theta), z.real() * std::sin(theta)};
}

void PairFunctions() {
  auto polarPoints = [](uint64_t seed) {
    std::vector<ComplexPoint> p;
    for (const ComplexValue z : std::initializer_list<ComplexValue>{
             {1e-200, 1e-200}, {-1, -1}, {0, -2}, {0, 0}, {3, 4}, {-1, 0}, {1e154, 1e154},
             {5e-324, 5e-324}, {1, 1e-300}, {-1e300, 1e-300}})
      p.push_back({z, {}});
    Random r(seed);
    for (int i = 0; i < RandomPoints; ++i) {
      // In the wide half, any point with a coordinate above about 1.34e154 passes the bound on the
      // sum of squares, so it checks for the math error and adds nothing to the ulp figures.
      p.push_back({r.Unit() < 0.5 ? Draw(r, 1e-300, 1e300) : ComplexValue{r.Uniform(-10, 10), r.Uniform(-10, 10)}, {}});
    }
    return p;
  };
  auto rectPoints = [](bool degrees, uint64_t seed) {
    std::vector<ComplexPoint> p;
    for (const ComplexValue z : std::initializer_list<ComplexValue>{
             {2, 90}, {2, 180}, {2, 270}, {2, 9e20}, {2, 30}, {2, 60}, {1e-300, 45}, {2, Pi / 2}})
      p.push_back({z, {}});
    Random r(seed);
    for (int i = 0; i < RandomPoints; ++i) {
      const double u = r.Unit();
      // The value u is used twice: below 0.3 it selects multiples of 15 in the degree row, and
      // above 0.8 the next line replaces the angle by one spread over the exponents up to 1e22.
      // The replaced draw has still advanced the generator.
      double angle = degrees ? (u < 0.3 ? 15 * std::round(r.Uniform(-96, 96)) : r.Uniform(-720, 720))
                             : r.Uniform(-10, 10);
      if (u > 0.8) angle = r.Sign() * r.LogUniform(1e-20, 1e22);
      p.push_back({{r.Sign() * r.LogUniform(1e-300, 1e300), angle}, {}});
    }
    return p;
  };
  std::vector<ComplexRow> rows;
  // Radians first, then degrees. The lambdas capture the flag by value because they stay in rows
  // after the loop variable is gone.
  for (const bool degrees : {false, true}) {
    const std::string unit = degrees ? " degrees" : "";
    rows.push_back({"polar" + unit,
                    [degrees](ComplexValue z, ComplexValue) { return PairFunction(PairPolar, z, degrees); },
                    [degrees](StdComplex z, StdComplex) { return LibraryPolar(z, degrees); },
                    [degrees](mpc_ptr out, ComplexValue z, ComplexValue) { ExactPolar(out, z, degrees); },
                    polarPoints(degrees ? 61 : 60)});
    rows.push_back({"rect" + unit,
                    [degrees](ComplexValue z, ComplexValue) { return PairFunction(PairRect, z, degrees); },
                    [degrees](StdComplex z, StdComplex) { return LibraryRect(z, degrees); },
                    [degrees](mpc_ptr out, ComplexValue z, ComplexValue) { ExactRect(out, z, degrees); },
                    rectPoints(degrees, degrees ? 63 : 62)});
  }
  PrintHeader("Pair functions in the real field: (r, theta) and (x, y) as the two parts");
  for (const ComplexRow& row : rows) RunComplex(row);
}

}  // namespace
}  // namespace tabulex

int main(int argc, char** argv) {
  // Must come before the three calls below, which print their rows as they go. Only the first
  // argument is looked at.
  tabulex::ShowWorst = argc > 1 && std::strcmp(argv[1], "--worst") == 0;
  // The library versions are printed because the reference values come from them.
  std::printf("Accuracy against correctly rounded values (MPFR %s, MPC %s, %d bits)\n",
              mpfr_get_version(), mpc_get_version(), static_cast<int>(tabulex::Precision));
  std::printf("errors: math errors for representable values plus values given for overflows\n");
  tabulex::RealFunctions();
  tabulex::ComplexFunctions();
  tabulex::PairFunctions();
  // The status is 0 whatever the figures are: the table is for reading and sets no limit that
  // could fail.
  return 0;
}

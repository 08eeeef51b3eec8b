// ext: the floating-point unit's 80-bit extended format, in which the PC evaluated every
// expression before it rounded the result to the double (or float) it was stored in.
//
// Why the precision shows: a figure computes a point from stored doubles, but the products and
// sums of one expression are held with a 64-bit significand, and only the final result is
// rounded to double. That last bit decides more than it seems. A grid of the Mandelbrot set
// falls exactly on pixel boundaries, so the last bit of a grid value picks one of two pixels;
// the orbits of Mira and of the piecewise linear map are chaotic, so a different last bit soon
// gives a different orbit; the trees compose hundreds of rotations whose rounded sums decide
// which side of a pixel edge a corner lands on. Evaluated in plain double, the Mandelbrot set
// moves by thousands of pixels, and so do Mira's orbit and the Pythagoras trees. Every figure
// therefore writes ext where the PC kept an intermediate in extended precision.
//
// On x86 ext is the compiler's long double, which is the x87 format itself. Elsewhere (ARM64,
// where long double is a 128-bit quad or plain double, and WebAssembly), and on x86 too when
// built with VORTANIQ_PORTABLE_EXT, ext is a value class that gives the same results bit for
// bit: the x87's 15-bit exponent range with its denormals, a 64-bit significand with an
// explicit integer bit, +, -, *, / and sqrt correctly rounded to nearest-even, conversions to
// double and float rounded once, as a store from the x87 rounds them, and sin, cos, exp, pow
// and atan evaluated to 128 bits and rounded once. Those give what the C library's long double
// functions give on x86-64 for every argument the figures pass; elsewhere the library is off by
// one in the last bit now and then, and the two can differ. sin and cos here take arguments
// below 2^63 in magnitude, as the x87's own instructions do, and give NaN beyond.
//
// Write ext(v) where the PC widened a value, and call pc::sin, pc::cos, ... for the extended
// math functions; std::sin and friends on doubles stay the double functions.
//
// The portable class, its operators and the inline arithmetic of the operations a figure's
// inner loop uses are in pc/extended_portable.h, which this header includes; the rest of it
// (division's general path, sqrt and the transcendental functions) is in extended.cpp.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#if (defined(__x86_64__) || defined(__i386__)) && !defined(VORTANIQ_PORTABLE_EXT)
#define VORTANIQ_EXT_IS_LONG_DOUBLE 1
#endif

namespace pc {

#ifdef VORTANIQ_EXT_IS_LONG_DOUBLE
using ext = long double;
inline constexpr bool ext_is_long_double = true;
#else
class ext;  // the value class, in pc/extended_portable.h
inline constexpr bool ext_is_long_double = false;
#endif

// The extended math functions, computed as told above: on x86 the C library's, in the
// portable type rounded once from 128 bits. fabs, isfinite and isnan are exact.
ext sin(ext x);
ext cos(ext x);
ext exp(ext x);
ext pow(ext x, ext y);
ext sqrt(ext x);
ext atan(ext x);
ext fabs(ext x);
bool isfinite(ext x);
bool isnan(ext x);

// The value truncated toward zero, or nothing when it cannot be held by a 64-bit integer
// (infinite, NaN, or of magnitude 2^63 or more).
std::optional<std::int64_t> truncate_to_int64(ext v);

// The x87 register image: the sign and 15-bit biased exponent, and the 64-bit significand
// with its explicit integer bit.
struct ExtBits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  friend bool operator==(const ExtBits&, const ExtBits&) = default;
};
ExtBits bits_of(ext v);
ext from_bits(ExtBits bits);

#ifdef VORTANIQ_EXT_IS_LONG_DOUBLE

inline ext sin(ext x) { return std::sin(x); }
inline ext cos(ext x) { return std::cos(x); }
inline ext exp(ext x) { return std::exp(x); }
inline ext pow(ext x, ext y) { return std::pow(x, y); }
inline ext sqrt(ext x) { return std::sqrt(x); }
inline ext atan(ext x) { return std::atan(x); }
inline ext fabs(ext x) { return std::fabs(x); }
inline bool isfinite(ext x) { return std::isfinite(x); }
inline bool isnan(ext x) { return std::isnan(x); }

// Truncation toward zero, two exact ways. The conversion the compiler writes sets the x87's
// rounding mode to truncation and back around every value (fnstcw, fldcw, fistp, fldcw), and
// each change of the control word stalls the floating-point unit; it holds only |v| < 2^63.
// fisttp truncates whatever the mode, and every x86 processor with SSE3 has it. What fisttp
// cannot hold (infinite, NaN, magnitude 2^63 or more) it stores as the integer indefinite,
// INT64_MIN, the one value it also gives for -2^63 itself: so a single integer compare of its
// result tells the values out of range, with nothing tested on the x87 stack before it. It is
// chosen at compile time where the build targets SSE3, else once, at start (until then, and
// where it is missing, the checked conversion).
inline std::int64_t truncate_by_conversion(ext v) { return static_cast<std::int64_t>(v); }
inline std::int64_t truncate_by_fisttp(ext v) {
  std::int64_t t;
  __asm__("fisttpll %0" : "=m"(t) : "t"(v) : "st");
  return t;
}
inline constexpr std::int64_t integer_indefinite = std::numeric_limits<std::int64_t>::min();
#ifdef __SSE3__
inline constexpr bool has_fisttp = true;
#else
inline const bool has_fisttp = (__builtin_cpu_init(), __builtin_cpu_supports("sse3"));
#endif

inline std::optional<std::int64_t> truncate_to_int64(ext v) {
  if (has_fisttp) [[likely]] {
    const std::int64_t t = truncate_by_fisttp(v);
    if (t == integer_indefinite) [[unlikely]]
      return std::nullopt;
    return t;
  }
  if (!(std::fabs(v) < 0x1p63L)) return std::nullopt;
  return truncate_by_conversion(v);
}

inline ExtBits bits_of(ext v) {
  unsigned char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  ExtBits r;
  std::memcpy(&r.significand, b, 8);
  std::memcpy(&r.sign_exponent, b + 8, 2);
  return r;
}
inline ext from_bits(ExtBits bits) {
  unsigned char b[sizeof(ext)] = {};
  std::memcpy(b, &bits.significand, 8);
  std::memcpy(b + 8, &bits.sign_exponent, 2);
  ext v;
  std::memcpy(&v, b, sizeof v);
  return v;
}

#endif

}  // namespace pc

#ifndef VORTANIQ_EXT_IS_LONG_DOUBLE
#include "pc/extended_portable.h"
#endif

using pc::ext;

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
// and atan with the results of the C library's long double functions on x86-64.
//
// Write ext(v) where the PC widened a value, and call pc::sin, pc::cos, ... for the extended
// math functions; std::sin and friends on doubles stay the double functions.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#if (defined(__x86_64__) || defined(__i386__)) && !defined(VORTANIQ_PORTABLE_EXT)
#define VORTANIQ_EXT_IS_LONG_DOUBLE 1
#endif

namespace pc {

#ifdef VORTANIQ_EXT_IS_LONG_DOUBLE

using ext = long double;
inline constexpr bool ext_is_long_double = true;

inline ext sin(ext x) { return std::sin(x); }
inline ext cos(ext x) { return std::cos(x); }
inline ext exp(ext x) { return std::exp(x); }
inline ext pow(ext x, ext y) { return std::pow(x, y); }
inline ext sqrt(ext x) { return std::sqrt(x); }
inline ext atan(ext x) { return std::atan(x); }
inline ext fabs(ext x) { return std::fabs(x); }
inline bool isfinite(ext x) { return std::isfinite(x); }
inline bool isnan(ext x) { return std::isnan(x); }

// The value truncated toward zero, or nothing when it cannot be held by a 64-bit integer
// (infinite, NaN, or of magnitude 2^63 or more).
inline std::optional<std::int64_t> truncate_to_int64(ext v) {
  if (!(std::fabs(v) < 0x1p63L)) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

// The x87 register image: the sign and 15-bit biased exponent, and the 64-bit significand
// with its explicit integer bit.
struct ExtBits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  friend bool operator==(const ExtBits&, const ExtBits&) = default;
};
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

#else

inline constexpr bool ext_is_long_double = false;

class ext;
namespace detail {
ext add(ext a, ext b);
ext mul(ext a, ext b);
ext div(ext a, ext b);
}  // namespace detail

template <class T>
concept ext_operand = std::same_as<T, ext> ||
    (std::is_arithmetic_v<T> && !std::same_as<T, bool> && !std::same_as<T, long double>);
template <class L, class R>
concept ext_mix = ext_operand<L> && ext_operand<R> &&(std::same_as<L, ext> || std::same_as<R, ext>);

class ext {
 public:
  constexpr ext() = default;  // +0
  ext(double d);              // exact
  ext(float f) : ext(static_cast<double>(f)) {}
  template <std::integral I>
  requires(!std::same_as<I, bool>) ext(I v) {
    if constexpr (std::is_signed_v<I>) {
      from_integer(v < 0,
                   v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
    } else {
      from_integer(false, static_cast<std::uint64_t>(v));
    }
  }

  // Rounded once to nearest-even, with overflow to infinity and gradual underflow.
  operator double() const;
  operator float() const;
  // Not to be mixed with the host's long double, which is another format.
  operator long double() const = delete;

  ext operator-() const {
    ext r = *this;
    r.se_ ^= 0x8000;
    return r;
  }

  // The x87 register image: sign and 15-bit biased exponent, and the 64-bit significand.
  static ext from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
    ext r;
    r.se_ = sign_exponent;
    r.sig_ = significand;
    return r;
  }
  std::uint16_t sign_exponent() const { return se_; }
  std::uint64_t significand() const { return sig_; }

 private:
  void from_integer(bool negative, std::uint64_t magnitude);

  std::uint64_t sig_ = 0;
  std::uint16_t se_ = 0;
};

template <class L, class R>
requires ext_mix<L, R> ext operator+(L a, R b) { return detail::add(ext(a), ext(b)); }
template <class L, class R>
requires ext_mix<L, R> ext operator-(L a, R b) { return detail::add(ext(a), -ext(b)); }
template <class L, class R>
requires ext_mix<L, R> ext operator*(L a, R b) { return detail::mul(ext(a), ext(b)); }
template <class L, class R>
requires ext_mix<L, R> ext operator/(L a, R b) { return detail::div(ext(a), ext(b)); }

namespace detail {
// -1, 0 or 1; 2 when either is NaN (unordered).
int compare(ext a, ext b);
}  // namespace detail

template <class L, class R>
requires ext_mix<L, R>
bool operator==(L a, R b) { return detail::compare(ext(a), ext(b)) == 0; }
template <class L, class R>
requires ext_mix<L, R>
bool operator!=(L a, R b) { return detail::compare(ext(a), ext(b)) != 0; }
template <class L, class R>
requires ext_mix<L, R>
bool operator<(L a, R b) { return detail::compare(ext(a), ext(b)) == -1; }
template <class L, class R>
requires ext_mix<L, R>
bool operator>(L a, R b) { return detail::compare(ext(a), ext(b)) == 1; }
template <class L, class R>
requires ext_mix<L, R>
bool operator<=(L a, R b) {
  const int c = detail::compare(ext(a), ext(b));
  return c == -1 || c == 0;
}
template <class L, class R>
requires ext_mix<L, R>
bool operator>=(L a, R b) {
  const int c = detail::compare(ext(a), ext(b));
  return c == 1 || c == 0;
}

ext sin(ext x);
ext cos(ext x);
ext exp(ext x);
ext pow(ext x, ext y);
ext sqrt(ext x);
ext atan(ext x);
inline ext fabs(ext x) { return ext::from_bits(x.sign_exponent() & 0x7fff, x.significand()); }
inline bool isfinite(ext x) { return (x.sign_exponent() & 0x7fff) != 0x7fff; }
bool isnan(ext x);

std::optional<std::int64_t> truncate_to_int64(ext v);

struct ExtBits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  friend bool operator==(const ExtBits&, const ExtBits&) = default;
};
inline ExtBits bits_of(ext v) { return {v.sign_exponent(), v.significand()}; }
inline ext from_bits(ExtBits b) { return ext::from_bits(b.sign_exponent, b.significand); }

#endif

}  // namespace pc

using pc::ext;

// Exact sums and products of doubles held as pairs hi + lo, and their rounding through the
// extended format: what the x87 gives for a product or sum of doubles held in a register
// (rounded once to its 64-bit significand) and then stored as a double (rounded again).
//
// The portable extended type computes with integers; a loop whose operands are all doubles of
// moderate size can do the same in double arithmetic, which is several times faster: the exact
// result as a pair (Knuth's two-sum; a fused multiply-add or, where the processor has none,
// Dekker's product), then the rounding to 64 bits from the pair's low part alone.
//
// It relies on double arithmetic rounding to nearest-even without contraction into fused
// operations the code does not write (the default of every compiler this builds with), and on
// the pair being exact: no sum or product may overflow, and a product's low part must not fall
// below double's normal range (operands of magnitude at least 2^-450 or zero keep it there).
// It cannot round what the pair does not hold: a value that needs three doubles must take the
// extended type's own operations.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "pc/extended.h"

namespace pc::exact {

// The bits of a double and back (std::bit_cast is not in every standard library built with).
[[gnu::always_inline]] inline std::uint64_t bits_of(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}
[[gnu::always_inline]] inline double from_bits(std::uint64_t b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

// An exact value hi + lo, hi the double nearest to it (|lo| at most half of hi's last bit).
struct Pair {
  double hi;
  double lo;
};

// a + b exactly, for any a and b whose sum does not overflow.
[[gnu::always_inline]] inline Pair two_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// A factor of exact products, split once where the processor has no fused multiply-add:
// Dekker's halves of 26 bits each, whose products are exact. For |value| below 2^995.
struct Factor {
  double value;
  double high = 0, low = 0;
  [[gnu::always_inline]] explicit Factor(double v) : value(v) {
#if !defined(__FP_FAST_FMA)
    constexpr double kSplit = 134217729.0;  // 2^27 + 1
    const double c = kSplit * v;
    high = c - (c - v);
    low = v - high;
#endif
  }
};

// a * b exactly, where the product's low part is a normal double.
[[gnu::always_inline]] inline Pair two_product(const Factor& a, const Factor& b) {
  const double p = a.value * b.value;
#if defined(__FP_FAST_FMA)
  return {p, std::fma(a.value, b.value, -p)};
#else
  return {p, ((a.high * b.high - p) + a.high * b.low + a.low * b.high) + a.low * b.low};
#endif
}
[[gnu::always_inline]] inline Pair two_product(double a, double b) {
  return two_product(Factor(a), Factor(b));
}

// The value rounded to 64 bits as the x87 holds it, again as an exact pair: hi unchanged and
// lo rounded to the 64-bit grid of the value's binade, ties to even (a zero lo takes hi's sign,
// so that hi + lo keeps the sign of a zero hi). v must be exact. Below
// 2^-1010, and for zeros, infinities and NaNs, the extended type's own addition rounds.
[[gnu::cold, gnu::noinline]] inline Pair held_by_ext(Pair v) {
  const ext r = ext(v.hi) + v.lo;
  const double hi = static_cast<double>(r);
  return {hi, static_cast<double>(r - hi)};
}
[[gnu::always_inline]] inline Pair held(Pair v) {
  const std::uint64_t bits = bits_of(v.hi);
  const int e = static_cast<int>((bits >> 52) & 0x7ff);
  if (e < 13 || e == 0x7ff) [[unlikely]]
    return v.lo == 0 ? Pair{v.hi, std::copysign(0.0, v.hi)} : held_by_ext(v);
  // The last bit of a 64-bit significand in hi's binade weighs 2^-63 of the binade; below a
  // power of two the value lies in the binade under hi, whose grid is twice as fine. Adding
  // and taking away 1.5 * 2^52 of that unit rounds lo (at most 1024 units) to a whole number
  // of them.
  const std::uint64_t below =
      static_cast<std::uint64_t>((bits << 12) == 0) & ((bits ^ bits_of(v.lo)) >> 63);
  const double c =
      from_bits(((bits & 0x7ff0000000000000ull) - ((11 + below) << 52)) | (std::uint64_t{1} << 51));
  return {v.hi, (v.lo + c) - c};
}

// The double the x87 stores for the exact value v held in a register: rounded to 64 bits,
// then to 53. The second rounding moves hi only where the first made a tie of double's grid,
// which the double addition settles to even.
[[gnu::always_inline]] inline double stored(Pair v) {
  const Pair h = held(v);
  return h.hi + h.lo;
}

}  // namespace pc::exact

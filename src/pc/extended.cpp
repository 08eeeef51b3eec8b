// The portable extended type: the x87's 80-bit format in integer arithmetic. The four
// operations and sqrt compute the exact result (or enough of it, with a sticky bit for the
// rest) and round it once. The transcendental functions are evaluated with a 128-bit
// significand, about 60 bits more than the result keeps, and rounded once from there.
#include "pc/extended.h"

#ifndef VORTANIQ_EXT_IS_LONG_DOUBLE

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace pc {
using namespace detail;

namespace detail {

u64 divide_digits(u64 hi, u64 lo, u64 d, u64& rem) {
  // Long division in base 2^32 with two-digit estimates of each quotient digit, which is
  // at most two too large since the divisor's top bit is set.
  constexpr u64 b = u64{1} << 32;
  const u64 d1 = d >> 32, d0 = d & 0xffffffffu;
  const u64 l1 = lo >> 32, l0 = lo & 0xffffffffu;
  u64 q1 = hi / d1, rhat = hi - q1 * d1;
  while (q1 >= b || q1 * d0 > (rhat << 32 | l1)) {
    --q1;
    rhat += d1;
    if (rhat >= b) break;
  }
  const u64 mid = (hi << 32 | l1) - q1 * d;  // the remainder so far; it fits in a word
  u64 q0 = mid / d1;
  rhat = mid - q0 * d1;
  while (q0 >= b || q0 * d0 > (rhat << 32 | l0)) {
    --q0;
    rhat += d1;
    if (rhat >= b) break;
  }
  rem = (mid << 32 | l0) - q0 * d;
  return q1 << 32 | q0;
}

ext div_general(ext a, ext b) {
  Parts x = parts(a), y = parts(b);
  const bool negative = x.negative != y.negative;
  if (x.biased == kMaxBiased || y.biased == kMaxBiased) {
    if (nan_of(x)) return quiet(a);
    if (nan_of(y)) return quiet(b);
    if (x.biased == kMaxBiased && y.biased == kMaxBiased) return indefinite();
    return x.biased == kMaxBiased ? infinity(negative) : zero(negative);
  }
  if (y.sig == 0) return x.sig == 0 ? indefinite() : infinity(negative);
  if (x.sig == 0) return zero(negative);
  normalize(x);
  normalize(y);
  // The quotient of two 64-bit significands with 64 more bits: 64 or 65 bits, and the
  // remainder gives one more bit and a sticky bit.
  // Its top bit says whether x.sig >= y.sig; the 64 below come from dividing what is left.
  const bool top = x.sig >= y.sig;
  u64 r;
  const u64 low = divide(top ? x.sig - y.sig : x.sig, 0, y.sig, r);
  const u128 q = u128{top} << 64 | low;
  const u128 twice = u128{r} << 1;
  const u128 tail = (twice >= y.sig ? 2 : 0) | (r != 0 && twice != y.sig ? 1 : 0);
  return pack(negative, (q << 2) | tail, x.lsb - y.lsb - 66);
}
}  // namespace detail

ext sqrt(ext x) {
  Parts p = parts(x);
  if (nan_of(p)) return quiet(x);
  if (p.sig == 0) return x;  // sqrt(-0) is -0
  if (p.negative) return indefinite();
  if (p.biased == kMaxBiased) return x;
  normalize(p);
  // An even exponent and a radicand of 127 or 128 bits: a root of exactly 64 bits.
  const bool odd = (p.lsb & 1) != 0;
  const u128 n = u128{p.sig} << (odd ? 63 : 64);
  const int lsb = p.lsb - (odd ? 63 : 64);
  const double guess = std::sqrt(static_cast<double>(n));
  u64 s = guess >= 0x1p64 ? ~u64{0} : static_cast<u64>(guess);
  s = static_cast<u64>(std::min<u128>((u128{s} + n / s) >> 1, ~u64{0}));
  while (u128{s} * s > n) --s;
  while (s != ~u64{0} && u128{s + 1} * (s + 1) <= n) ++s;
  const u128 rem = n - u128{s} * s;
  const u128 tail = (rem > s ? 2 : 0) | (rem != 0 ? 1 : 0);
  return detail::pack(false, (u128{s} << 2) | tail, lsb / 2 - 2);
}

// The transcendental functions, evaluated with a 128-bit significand.
namespace {

// +-m * 2^e with m's top bit set, or zero (m == 0). Every operation truncates; the errors
// stay some 60 bits below the last bit of the rounded result.
struct Wide {
  bool negative;
  u128 m;
  int e;
};

Wide wnorm(bool negative, u128 m, int e) {
  if (m == 0) return {negative, 0, 0};
  const int s = 128 - bit_length(m);
  return {negative, m << s, e - s};
}

Wide wide(ext x) {
  const Parts p = parts(x);
  return wnorm(p.negative, p.sig, p.lsb);
}

Wide wide(u64 v) { return wnorm(false, v, 0); }

ext rounded(Wide w) { return detail::pack(w.negative, w.m, w.e); }

Wide operator-(Wide a) { return {!a.negative, a.m, a.e}; }

Wide operator*(Wide a, Wide b) {
  const bool negative = a.negative != b.negative;
  if (a.m == 0 || b.m == 0) return {negative, 0, 0};
  const u64 ah = static_cast<u64>(a.m >> 64), al = static_cast<u64>(a.m);
  const u64 bh = static_cast<u64>(b.m >> 64), bl = static_cast<u64>(b.m);
  const u128 hl = u128{ah} * bl, lh = u128{al} * bh, ll = u128{al} * bl;
  const u128 mid = static_cast<u64>(hl) + u128{static_cast<u64>(lh)} + (ll >> 64);
  u128 hi = u128{ah} * bh + (hl >> 64) + (lh >> 64) + (mid >> 64);
  int e = a.e + b.e + 128;
  if (!(hi >> 127)) {
    hi = (hi << 1) | (static_cast<u64>(mid) >> 63);
    --e;
  }
  return {negative, hi, e};
}

Wide operator+(Wide a, Wide b) {
  if (a.m == 0) return b;
  if (b.m == 0) return a;
  if (a.e < b.e || (a.e == b.e && a.m < b.m)) std::swap(a, b);
  const int d = a.e - b.e;
  const u128 big = a.m >> 1;
  const u128 small = d >= 127 ? 0 : (b.m >> 1) >> d;
  if (a.negative == b.negative) return wnorm(a.negative, big + small, a.e + 1);
  return wnorm(a.negative, big - small, a.e + 1);
}

Wide operator-(Wide a, Wide b) { return a + (-b); }

Wide operator/(Wide a, u64 d) { return wnorm(a.negative, a.m / d, a.e); }

double approx(Wide a) {
  if (a.m == 0) return 0;
  const double top = static_cast<double>(static_cast<u64>(a.m >> 64));
  return std::ldexp(a.negative ? -top : top, a.e + 64);
}

Wide reciprocal(Wide b) {
  // Newton's iteration from a double guess doubles the good bits: 53, 106, past 128.
  Wide y = wide(ext(1 / approx(b)));
  const Wide two = wide(u64{2});
  for (int i = 0; i < 3; ++i) y = y * (two - b * y);
  return y;
}

Wide operator/(Wide a, Wide b) { return a * reciprocal(b); }

// The nearest integer to a (|a| < 2^62).
std::int64_t nearest(Wide a) {
  if (a.m == 0 || a.e < -129) return 0;
  const int s = -a.e;
  u128 q = s >= 128 ? 0 : a.m >> s;
  if (s >= 1 && s <= 128 && ((a.m >> (s - 1)) & 1)) ++q;
  const auto k = static_cast<std::int64_t>(q);
  return a.negative ? -k : k;
}

Wide wide(std::int64_t k) {
  const Wide w = wide(static_cast<u64>(k < 0 ? -k : k));
  return k < 0 ? -w : w;
}

const Wide kOne = wide(u64{1});
const Wide kTwoOverPi{false, u128(0xa2f9836e4e441529ull) << 64 | 0xfc2757d1f534ddc0ull, -128};
const Wide kLn2{false, u128(0xb17217f7d1cf79abull) << 64 | 0xc9e3b39803f2f6afull, -128};
const Wide kPiOver2{false, u128(0xc90fdaa22168c234ull) << 64 | 0xc4c6628b80dc1cd1ull, -127};
const Wide kOneOverLn2{false, u128(0xb8aa3b295c17f0bbull) << 64 | 0xbe87fed0691d3e88ull, -127};

// pi/2 * 2^574 rounded down, least significant limb first.
constexpr int kPiBits = 574;
constexpr u64 kPiOver2Fixed[9] = {
    0xf242dabb312f3f63ull, 0xa7f09ab6b6a8e122ull, 0x98158536f92f8a1bull,
    0xf7ca8cd9e69d218dull, 0x28a5043cc71a026eull, 0x0105df531d89cd91ull,
    0x948127044533e63aull, 0x62633145c06e0e68ull, 0x6487ed5110b4611aull};

// |x| - k pi/2 for 2^-32 <= |x| < 2^63, with k the nearest integer to |x| 2/pi, exact to
// some 500 bits below the point: the difference keeps its full precision however close |x|
// lies to a multiple of pi/2.
Wide reduce(ext x, std::int64_t& k) {
  Parts p = parts(x);
  normalize(p);
  k = nearest(wnorm(false, p.sig, p.lsb) * kTwoOverPi);
  constexpr int n = 11;
  u64 a[n] = {}, b[n] = {};
  // a = |x| 2^574, b = k * (pi/2) 2^574.
  const int shift = p.lsb + kPiBits;
  const int limb = shift / 64, bit = shift % 64;
  a[limb] = p.sig << bit;
  if (bit) a[limb + 1] = p.sig >> (64 - bit);
  u128 carry = 0;
  for (int i = 0; i < 9; ++i) {
    const u128 t = u128{kPiOver2Fixed[i]} * static_cast<u64>(k) + carry;
    b[i] = static_cast<u64>(t);
    carry = t >> 64;
  }
  b[9] = static_cast<u64>(carry);
  bool negative = false;
  for (int i = n - 1; i >= 0; --i) {
    if (a[i] != b[i]) {
      negative = a[i] < b[i];
      break;
    }
  }
  if (negative) std::swap(a, b);
  u64 d[n];
  u64 borrow = 0;
  for (int i = 0; i < n; ++i) {
    const u128 t = u128{a[i]} - b[i] - borrow;
    d[i] = static_cast<u64>(t);
    borrow = (t >> 64) ? 1 : 0;
  }
  int top = n - 1;
  while (top > 0 && d[top] == 0) --top;
  if (d[top] == 0) return {negative, 0, 0};
  // The top 128 bits of the difference.
  const int lead = 63 - std::countl_zero(d[top]) + 64 * top;  // index of the leading bit
  const int low = lead - 127;
  u128 m = 0;
  for (int i = 0; i < 128; i += 64) {
    const int at = low + i;  // bit index of this 64-bit chunk's lowest bit
    u64 chunk = 0;
    if (at >= 0) {
      const int l = at / 64, s = at % 64;
      chunk = d[l] >> s;
      if (s && l + 1 < n) chunk |= d[l + 1] << (64 - s);
    } else if (at > -64) {
      chunk = d[0] << -at;
    }
    m |= u128{chunk} << i;
  }
  return wnorm(negative, m, low - kPiBits);
}

// 1/n for n = 0 ... 33 (0 unused): the Taylor coefficients are products of them, and a
// multiplication costs far less than a division.
const std::array<Wide, 34> kInverse = [] {
  std::array<Wide, 34> t{};
  for (u64 n = 1; n < t.size(); ++n) t[n] = reciprocal(wide(n));
  return t;
}();

// The Taylor coefficients of sin and cos with their signs: (-1)^k/(2k + 1)! and (-1)^k/(2k)!,
// k = 0 ... 16. With |r| <= pi/4 the first term left out is below 2^-130 of the sum.
struct TaylorSinCos {
  std::array<Wide, 17> sin, cos;
};
const TaylorSinCos kTaylor = [] {
  TaylorSinCos t{};
  Wide factorial_inverse = kOne;  // 1/n!
  for (u64 n = 0; n <= 33; ++n) {
    if (n) factorial_inverse = factorial_inverse * kInverse[n];
    const Wide signed_term = (n / 2) % 2 ? -factorial_inverse : factorial_inverse;
    if (n % 2)
      t.sin[n / 2] = signed_term;
    else if (n / 2 < t.cos.size())
      t.cos[n / 2] = signed_term;
  }
  return t;
}();

// The series in r^2 by Horner's rule: one product and one sum a term.
Wide even_series(const std::array<Wide, 17>& coefficients, Wide r2) {
  Wide s = coefficients.back();
  for (std::size_t k = coefficients.size() - 1; k-- > 0;) s = coefficients[k] + r2 * s;
  return s;
}

Wide sin_kernel(Wide r) { return r * even_series(kTaylor.sin, r * r); }
Wide cos_kernel(Wide r) { return even_series(kTaylor.cos, r * r); }

// sin (cosine = false) or cos of a finite x.
ext sin_cos(ext x, bool cosine) {
  const Parts p = parts(x);
  if (p.biased == kMaxBiased) return nan_of(p) ? quiet(x) : indefinite();
  if (p.sig == 0 || p.biased < kBias - 32) return cosine ? ext(1) : x;
  if (p.biased >= kBias + 63) return indefinite();  // beyond the argument range kept here
  std::int64_t k;
  const Wide r = reduce(x, k);
  // |x| = k pi/2 + r; sin and cos of the quadrant k mod 4.
  const int q = static_cast<int>(k & 3) + (cosine ? 1 : 0);
  Wide v = (q & 1) ? cos_kernel(r) : sin_kernel(r);
  if (q & 2) v = -v;
  if (p.negative && !cosine) v = -v;
  return rounded(v);
}

// e^w for |w| below some 11400.
Wide exp_wide(Wide w) {
  const std::int64_t k = nearest(w * kOneOverLn2);
  const Wide r = w - wide(k) * kLn2;
  Wide s = kOne;
  for (u64 n = 30; n >= 1; --n) s = kOne + r * s * kInverse[n];
  s.e += static_cast<int>(k);
  return s;
}

// ln x for a finite x > 0.
Wide log_wide(ext x) {
  Parts p = parts(x);
  normalize(p);
  // x = f 2^e with f in [sqrt 1/2, sqrt 2).
  std::int64_t e = p.lsb + 63;
  Wide f = wnorm(false, p.sig, -63);
  if (p.sig > 0xb504f333f9de6484ull) {
    f.e -= 1;
    ++e;
  }
  const Wide s = (f - kOne) / (f + kOne);
  const Wide s2 = s * s;
  // ln f = 2 atanh s = 2 (s + s^3/3 + s^5/5 + ...), |s| < 0.172.
  Wide t = kOne / 61;
  for (int n = 29; n >= 0; --n) t = kOne / static_cast<u64>(2 * n + 1) + s2 * t;
  Wide ln = s * t;
  ln.e += 1;
  return wide(e) * kLn2 + ln;
}

bool is_integer(const Parts& p) {
  if (p.sig == 0) return true;
  if (p.biased >= kLsbBias) return true;
  if (p.biased < kBias) return false;
  const int frac = kLsbBias - p.biased;
  return (p.sig & ((u64{1} << frac) - 1)) == 0;
}

bool is_odd_integer(const Parts& p) {
  if (!is_integer(p) || p.sig == 0 || p.biased > kLsbBias) return false;
  const int frac = kLsbBias - p.biased;  // 0 .. 63
  return ((p.sig >> frac) & 1) != 0;
}

// The figures ask for the sine and cosine of one angle several times over: each function
// keeps its last argument and result.
struct LastResult {
  std::uint16_t sign_exponent = 0;
  u64 significand = 0;
  ext value;  // sin 0 and cos 0 until the first call
};

ext remembered(LastResult& last, ext x, bool cosine) {
  if (x.sign_exponent() != last.sign_exponent || x.significand() != last.significand) {
    last.value = sin_cos(x, cosine);
    last.sign_exponent = x.sign_exponent();
    last.significand = x.significand();
  }
  return last.value;
}

}  // namespace

ext sin(ext x) {
  thread_local LastResult last;
  return remembered(last, x, false);
}
ext cos(ext x) {
  thread_local LastResult last{0, 0, ext(1)};
  return remembered(last, x, true);
}

ext exp(ext x) {
  const Parts p = parts(x);
  if (nan_of(p)) return quiet(x);
  if (p.biased == kMaxBiased) return p.negative ? zero(false) : x;
  if (p.sig == 0 || p.biased < kBias - 66) return ext(1);
  if (!p.negative && x > ext(11357)) return infinity(false);
  if (p.negative && x < ext(-11400)) return zero(false);
  return rounded(exp_wide(wide(x)));
}

ext pow(ext x, ext y) {
  const Parts px = parts(x), py = parts(y);
  if (py.sig == 0 && !nan_of(py)) return ext(1);
  if (detail::compare(x, ext(1)) == 0) return ext(1);
  if (nan_of(px)) return quiet(x);
  if (nan_of(py)) return quiet(y);
  const bool odd = is_odd_integer(py);
  if (py.biased == kMaxBiased) {  // y infinite
    const int m = detail::compare(fabs(x), ext(1));
    if (m == 0) return ext(1);
    return (m > 0) != py.negative ? infinity(false) : zero(false);
  }
  if (px.sig == 0) {
    if (py.negative) return odd ? infinity(px.negative) : infinity(false);
    return odd ? x : zero(false);
  }
  if (px.biased == kMaxBiased) {  // x infinite
    const bool negative = px.negative && odd;
    return py.negative ? zero(negative) : infinity(negative);
  }
  if (px.negative && !is_integer(py)) return indefinite();
  const bool negative = px.negative && odd;
  if (py.biased <= kBias + 5 && is_integer(py)) {
    // A whole power up to 63 by repeated squaring, each product to 128 bits: as close to the
    // exact power as the general way below, at a fraction of its cost.
    const std::int64_t n = *truncate_to_int64(fabs(y));
    Wide v = kOne, base = wide(fabs(x));
    for (std::int64_t k = n; k; k >>= 1) {
      if (k & 1) v = v * base;
      if (k > 1) base = base * base;
    }
    if (py.negative) v = reciprocal(v);
    v.negative = negative;
    return rounded(v);
  }
  const Wide w = wide(y) * log_wide(fabs(x));
  const double a = approx(w);
  if (a > 11357) return infinity(negative);
  if (a < -11400) return zero(negative);
  Wide v = exp_wide(w);
  v.negative = negative;
  return rounded(v);
}

ext atan(ext x) {
  const Parts p = parts(x);
  if (nan_of(p)) return quiet(x);
  Wide v;
  if (p.biased == kMaxBiased || p.biased >= kBias + 65) {
    v = kPiOver2;
  } else if (p.sig == 0 || p.biased < kBias - 32) {
    return x;
  } else {
    Wide y = wide(fabs(x));
    const bool invert = detail::compare(fabs(x), ext(1)) > 0;
    if (invert) y = reciprocal(y);
    // Euler's series: atan y = y/(1 + y^2) * sum of a_n, a_0 = 1, a_n = a_(n-1) t 2n/(2n + 1),
    // t = y^2/(1 + y^2) <= 1/2.
    const Wide y2 = y * y;
    const Wide q = reciprocal(kOne + y2);
    const Wide t = y2 * q;
    Wide a = kOne, sum = kOne;
    for (u64 n = 1; n <= 140 && a.m != 0 && a.e > sum.e - 140; ++n) {
      a = a * t * wide(2 * n) / (2 * n + 1);
      sum = sum + a;
    }
    v = y * q * sum;
    if (invert) v = kPiOver2 - v;
  }
  v.negative = p.negative;
  return rounded(v);
}

}  // namespace pc

#endif

// The portable extended type: the x87's 80-bit format in integer arithmetic. The four
// operations and sqrt compute the exact result (or enough of it, with a sticky bit for the
// rest) and round it once. The transcendental functions are evaluated with a 128-bit
// significand, about 60 bits more than the result keeps, and rounded once from there.
#include "pc/extended.h"

#ifndef VORTANIQ_EXT_IS_LONG_DOUBLE

#include <algorithm>
#include <bit>
#include <cstring>

namespace pc {
namespace {

__extension__ typedef unsigned __int128 u128;
using u64 = std::uint64_t;

constexpr int kMaxBiased = 0x7fff;
constexpr int kBias = 16383;
// The weight of the significand's lowest bit is 2^(biased - kLsbBias) for a normal number; a
// denormal (biased 0) has the weight of biased 1.
constexpr int kLsbBias = kBias + 63;
constexpr int kMinLsb = 1 - kLsbBias;
constexpr u64 kTop = u64{1} << 63;

// The default NaN the x87 gives for an invalid operation ("real indefinite").
ext indefinite() { return ext::from_bits(0xffff, 0xc000000000000000ull); }
ext infinity(bool negative) { return ext::from_bits(negative ? 0xffff : 0x7fff, kTop); }
ext zero(bool negative) { return ext::from_bits(negative ? 0x8000 : 0, 0); }

struct Parts {
  bool negative;
  int biased;  // 0 .. 0x7fff
  u64 sig;
  int lsb;  // weight of sig's lowest bit (finite values)
};

Parts parts(ext x) {
  const int b = x.sign_exponent() & 0x7fff;
  return {(x.sign_exponent() & 0x8000) != 0, b, x.significand(), (b == 0 ? 1 : b) - kLsbBias};
}

bool nan_of(const Parts& p) { return p.biased == kMaxBiased && p.sig != kTop; }
ext quiet(ext x) { return ext::from_bits(x.sign_exponent(), x.significand() | (u64{1} << 62)); }

int bit_length(u128 v) {
  const u64 hi = static_cast<u64>(v >> 64);
  if (hi) return 128 - std::countl_zero(hi);
  return 64 - std::countl_zero(static_cast<u64>(v));
}

// v / 2^s rounded to nearest, ties to even.
u128 round_shift(u128 v, int s) {
  if (s <= 0) return v;
  if (s > 128) return 0;
  if (s == 128) {
    const u128 half = u128{1} << 127;
    return v > half ? 1 : 0;
  }
  const u128 q = v >> s;
  const u128 rem = v & ((u128{1} << s) - 1);
  const u128 half = u128{1} << (s - 1);
  return (rem > half || (rem == half && (q & 1))) ? q + 1 : q;
}

// Shifts a finite nonzero value's significand up to a set top bit.
void normalize(Parts& p) {
  const int s = std::countl_zero(p.sig);
  p.sig <<= s;
  p.lsb -= s;
}

}  // namespace

namespace detail {

// sig * 2^lsb rounded to the format; any bits of sig below the rounding point may stand for
// more (a sticky bit), as long as at least two lie below it.
ext pack(bool negative, u128 sig, int lsb) {
  if (sig == 0) return zero(negative);
  const int n = bit_length(sig);
  int target = lsb + n - 64;
  if (target < kMinLsb) target = kMinLsb;
  const int s = target - lsb;
  u128 m = s <= 0 ? sig << -s : round_shift(sig, s);
  if (m >> 64) {
    m >>= 1;
    ++target;
  }
  const u64 sig64 = static_cast<u64>(m);
  if (sig64 == 0) return zero(negative);
  int biased = 0;
  if (sig64 & kTop) {
    biased = target + kLsbBias;
    if (biased >= kMaxBiased) return infinity(negative);
  }
  return ext::from_bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), sig64);
}

ext add(ext a, ext b) {
  Parts x = parts(a), y = parts(b);
  if (x.biased == kMaxBiased || y.biased == kMaxBiased) {
    if (nan_of(x)) return quiet(a);
    if (nan_of(y)) return quiet(b);
    if (x.biased == kMaxBiased && y.biased == kMaxBiased)
      return x.negative == y.negative ? a : indefinite();
    return x.biased == kMaxBiased ? a : b;
  }
  if (y.sig == 0) return x.sig == 0 ? zero(x.negative && y.negative) : a;
  if (x.sig == 0) return b;
  if (x.lsb < y.lsb || (x.lsb == y.lsb && x.sig < y.sig)) std::swap(x, y);
  // x is the larger in magnitude. 63 guard bits below x's last bit; what falls below them of
  // y is kept as a sticky bit.
  const u128 big = u128{x.sig} << 63;
  const int d = x.lsb - y.lsb;
  u128 small;
  if (d <= 63) {
    small = u128{y.sig} << (63 - d);
  } else if (d - 63 >= 64) {
    small = 1;
  } else {
    const int s = d - 63;
    small = (y.sig >> s) | ((y.sig & ((u64{1} << s) - 1)) != 0 ? 1 : 0);
  }
  const int lsb = x.lsb - 63;
  if (x.negative == y.negative) return pack(x.negative, big + small, lsb);
  const u128 diff = big - small;
  if (diff == 0) return zero(false);
  return pack(x.negative, diff, lsb);
}

ext mul(ext a, ext b) {
  const Parts x = parts(a), y = parts(b);
  const bool negative = x.negative != y.negative;
  if (x.biased == kMaxBiased || y.biased == kMaxBiased) {
    if (nan_of(x)) return quiet(a);
    if (nan_of(y)) return quiet(b);
    if (x.sig == 0 || y.sig == 0) return indefinite();  // infinity times zero
    return infinity(negative);
  }
  if (x.sig == 0 || y.sig == 0) return zero(negative);
  return pack(negative, u128{x.sig} * y.sig, x.lsb + y.lsb);
}

ext div(ext a, ext b) {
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
  const u128 num = u128{x.sig} << 64;
  const u128 q = num / y.sig;
  const u128 r = num % y.sig;
  const u128 twice = r << 1;
  const u128 tail = (twice >= y.sig ? 2 : 0) | (r != 0 && twice != y.sig ? 1 : 0);
  return pack(negative, (q << 2) | tail, x.lsb - y.lsb - 66);
}

int compare(ext a, ext b) {
  const Parts x = parts(a), y = parts(b);
  if (nan_of(x) || nan_of(y)) return 2;
  if (x.sig == 0 && y.sig == 0) return 0;
  if (x.negative != y.negative) return x.negative ? -1 : 1;
  // A pseudo-denormal (biased 0 with the integer bit set) has the value of biased 1.
  const int xb = x.biased == 0 && (x.sig & kTop) ? 1 : x.biased;
  const int yb = y.biased == 0 && (y.sig & kTop) ? 1 : y.biased;
  int m = 0;
  if (xb != yb)
    m = xb < yb ? -1 : 1;
  else if (x.sig != y.sig)
    m = x.sig < y.sig ? -1 : 1;
  return x.negative ? -m : m;
}

}  // namespace detail

ext::ext(double d) {
  u64 bits;
  std::memcpy(&bits, &d, sizeof bits);
  const bool negative = bits >> 63;
  const int e = static_cast<int>((bits >> 52) & 0x7ff);
  const u64 f = bits & ((u64{1} << 52) - 1);
  const std::uint16_t sign = negative ? 0x8000 : 0;
  if (e == 0x7ff) {
    se_ = sign | 0x7fff;
    sig_ = kTop | (f << 11);
  } else if (e == 0) {
    if (f == 0) {
      se_ = sign;
      sig_ = 0;
    } else {
      // A double denormal is a normal number here.
      const int s = std::countl_zero(f);
      sig_ = f << s;
      se_ = static_cast<std::uint16_t>(sign | (-1074 - s + kLsbBias));
    }
  } else {
    sig_ = kTop | (f << 11);
    se_ = static_cast<std::uint16_t>(sign | (e - 1023 + kBias));
  }
}

void ext::from_integer(bool negative, std::uint64_t magnitude) {
  *this = detail::pack(negative, magnitude, 0);
}

namespace {

// The value rounded to a binary format with `digits` significand bits, the least denormal
// 2^min_lsb and the biased exponent field `max_biased` for infinity; returns the bits.
u64 narrow(ext v, int digits, int min_lsb, int max_biased, int frac_bits) {
  const Parts p = parts(v);
  const u64 sign = u64{p.negative} << (frac_bits + (max_biased == 0x7ff ? 11 : 8));
  const u64 frac_mask = (u64{1} << frac_bits) - 1;
  const u64 inf = u64(max_biased) << frac_bits;
  if (p.biased == kMaxBiased) {
    if (p.sig == kTop) return sign | inf;
    return sign | inf | ((p.sig >> (63 - frac_bits)) & frac_mask) | (u64{1} << (frac_bits - 1));
  }
  if (p.sig == 0) return sign;
  const int n = bit_length(p.sig);
  int target = p.lsb + n - digits;
  if (target < min_lsb) target = min_lsb;
  const int s = target - p.lsb;
  u128 m = s <= 0 ? u128{p.sig} << -s : round_shift(p.sig, s);
  if (m >> digits) {
    m >>= 1;
    ++target;
  }
  if (m == 0) return sign;
  const u64 m64 = static_cast<u64>(m);
  u64 biased = 0;
  if (m64 >> (digits - 1)) {
    biased = static_cast<u64>(target - min_lsb + 1);
    if (biased >= static_cast<u64>(max_biased)) return sign | inf;
  }
  return sign | (biased << frac_bits) | (m64 & frac_mask);
}

}  // namespace

ext::operator double() const {
  const u64 bits = narrow(*this, 53, -1074, 0x7ff, 52);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

ext::operator float() const {
  const auto bits = static_cast<std::uint32_t>(narrow(*this, 24, -149, 0xff, 23));
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

bool isnan(ext x) { return nan_of(parts(x)); }

std::optional<std::int64_t> truncate_to_int64(ext v) {
  const Parts p = parts(v);
  if (p.biased == kMaxBiased || p.biased >= kBias + 63) return std::nullopt;
  if (p.biased < kBias) return 0;
  const u64 t = p.sig >> (kLsbBias - p.biased);
  return p.negative ? -static_cast<std::int64_t>(t) : static_cast<std::int64_t>(t);
}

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

Wide sin_kernel(Wide r) {
  const Wide r2 = r * r;
  Wide s = kOne;
  for (u64 k = 16; k >= 1; --k) s = kOne - r2 * s / ((2 * k) * (2 * k + 1));
  return r * s;
}

Wide cos_kernel(Wide r) {
  const Wide r2 = r * r;
  Wide c = kOne;
  for (u64 k = 16; k >= 1; --k) c = kOne - r2 * c / ((2 * k - 1) * (2 * k));
  return c;
}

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
  for (u64 n = 30; n >= 1; --n) s = kOne + r * s / n;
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

}  // namespace

ext sin(ext x) { return sin_cos(x, false); }
ext cos(ext x) { return sin_cos(x, true); }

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

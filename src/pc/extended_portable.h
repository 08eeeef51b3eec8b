// The portable extended type: a value class holding the x87's 80-bit register image, its
// operators, and the inline arithmetic of what a figure's inner loop does a few times a point:
// +, -, *, /, comparisons and the conversions to and from double, each with a fast path for
// normal operands and a general one for zeros, denormals, infinities and NaNs.
//
// It relies on the declarations of pc/extended.h, which includes it when ext is not the x87's
// long double (include pc/extended.h, not this), and on the compiler's unsigned __int128.
// Division's general path, sqrt and the transcendental functions are in extended.cpp.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

namespace pc {

namespace detail {
inline ext add(ext a, ext b);
inline ext mul(ext a, ext b);
inline ext div(ext a, ext b);
// -1, 0 or 1; 2 when either is NaN (unordered).
inline int compare(ext a, ext b);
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
requires ext_mix<L, R>
[[gnu::always_inline]] inline ext operator+(L a, R b) { return detail::add(ext(a), ext(b)); }
template <class L, class R>
requires ext_mix<L, R>
[[gnu::always_inline]] inline ext operator-(L a, R b) { return detail::add(ext(a), -ext(b)); }
template <class L, class R>
requires ext_mix<L, R>
[[gnu::always_inline]] inline ext operator*(L a, R b) { return detail::mul(ext(a), ext(b)); }
template <class L, class R>
requires ext_mix<L, R>
[[gnu::always_inline]] inline ext operator/(L a, R b) { return detail::div(ext(a), ext(b)); }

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

inline ext fabs(ext x) { return ext::from_bits(x.sign_exponent() & 0x7fff, x.significand()); }
inline bool isfinite(ext x) { return (x.sign_exponent() & 0x7fff) != 0x7fff; }
inline ExtBits bits_of(ext v) { return {v.sign_exponent(), v.significand()}; }
inline ext from_bits(ExtBits b) { return ext::from_bits(b.sign_exponent, b.significand); }

// The implementation of the portable type. The operations the figures use most are inline:
// a figure's inner loop is a few of them per point.
namespace detail {

__extension__ typedef unsigned __int128 u128;
using u64 = std::uint64_t;

inline constexpr int kMaxBiased = 0x7fff;
inline constexpr int kBias = 16383;
// The weight of the significand's lowest bit is 2^(biased - kLsbBias) for a normal number; a
// denormal (biased 0) has the weight of biased 1.
inline constexpr int kLsbBias = kBias + 63;
inline constexpr int kMinLsb = 1 - kLsbBias;
inline constexpr u64 kTop = u64{1} << 63;

// The default NaN the x87 gives for an invalid operation ("real indefinite").
inline ext indefinite() { return ext::from_bits(0xffff, 0xc000000000000000ull); }
inline ext infinity(bool negative) { return ext::from_bits(negative ? 0xffff : 0x7fff, kTop); }
inline ext zero(bool negative) { return ext::from_bits(negative ? 0x8000 : 0, 0); }

struct Parts {
  bool negative;
  int biased;  // 0 .. 0x7fff
  u64 sig;
  int lsb;  // weight of sig's lowest bit (finite values)
};

inline Parts parts(ext x) {
  const int b = x.sign_exponent() & 0x7fff;
  return {(x.sign_exponent() & 0x8000) != 0, b, x.significand(), (b == 0 ? 1 : b) - kLsbBias};
}

inline bool nan_of(const Parts& p) { return p.biased == kMaxBiased && p.sig != kTop; }
inline ext quiet(ext x) {
  return ext::from_bits(x.sign_exponent(), x.significand() | (u64{1} << 62));
}

inline int bit_length(u128 v) {
  const u64 hi = static_cast<u64>(v >> 64);
  if (hi) return 128 - std::countl_zero(hi);
  return 64 - std::countl_zero(static_cast<u64>(v));
}

// v / 2^s rounded to nearest, ties to even.
inline u128 round_shift(u128 v, int s) {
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
inline void normalize(Parts& p) {
  const int s = std::countl_zero(p.sig);
  p.sig <<= s;
  p.lsb -= s;
}

// sig * 2^lsb rounded to the format; any bits of sig below the rounding point may stand for
// more (a sticky bit), as long as at least two lie below it.
inline ext pack(bool negative, u128 sig, int lsb) {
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

// Any operands, also zeros, denormals, infinities and NaNs.
inline ext add_general(ext a, ext b) {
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

inline ext mul_general(ext a, ext b) {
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

// Whether a biased exponent is that of a normal number (not zero, denormal, infinite or NaN).
constexpr bool normal_exponent(int biased) { return biased >= 1 && biased < kMaxBiased; }

[[gnu::always_inline]] inline ext add(ext a, ext b) {
  const int ba = a.sign_exponent() & 0x7fff, bb = b.sign_exponent() & 0x7fff;
  if (!normal_exponent(ba) || !normal_exponent(bb)) return add_general(a, b);
  // x is the larger in magnitude, chosen without branches.
  const bool swapped = bb > ba || (bb == ba && b.significand() > a.significand());
  const int bx = swapped ? bb : ba, by = swapped ? ba : bb;
  const u64 sx = swapped ? b.significand() : a.significand();
  const u64 sy = swapped ? a.significand() : b.significand();
  const std::uint16_t sign = (swapped ? b.sign_exponent() : a.sign_exponent()) & 0x8000;
  const bool subtract = (a.sign_exponent() ^ b.sign_exponent()) >> 15;
  // Below a quarter of x's last bit y cannot move the rounded result.
  const int d = bx - by;
  if (d >= 66) return swapped ? b : a;
  // y aligned to x in two words: hi above x's last bit, lo the 64 bits below it. Only at
  // d = 65 a bit falls below lo; it is kept as a sticky bit, which sits at least two bits
  // under the rounding point however the sum is shifted below.
  u64 hi, lo;
  if (d == 0) {
    hi = sy;
    lo = 0;
  } else if (d < 64) {
    hi = sy >> d;
    lo = sy << (64 - d);
  } else {
    hi = 0;
    lo = d == 64 ? sy : (sy >> 1) | (sy & 1);
  }
  // The result's 64 bits m and the word r below them, whose top bit weighs half of m's last.
  u64 m, r;
  int biased = bx;
  if (!subtract) {
    m = sx + hi;
    r = lo;
    if (m < sx) {  // a carry out of the top
      r = (m << 63) | (lo >> 1) | (lo & 1);
      m = (m >> 1) | kTop;
      ++biased;
    }
  } else {
    r = 0 - lo;
    m = sx - hi - (lo != 0 ? 1 : 0);
    if (!(m & kTop)) {
      // From d = 2 on, x - y keeps its top bit at 62 at least; closer, the difference is
      // exact and may cancel any number of bits.
      if (d <= 1) {
        if (m == 0 && r == 0) return zero(false);
        return pack(sign != 0, u128{m} << 64 | r, bx - kLsbBias - 64);
      }
      m = (m << 1) | (r >> 63);
      r <<= 1;
      --biased;
    }
  }
  // Without branches: which way a value rounds is as good as random.
  m += static_cast<u64>((r > kTop) | ((r == kTop) & (m & 1)));
  if (m == 0) {  // the carry went out of the top
    m = kTop;
    ++biased;
  }
  if (!normal_exponent(biased)) return add_general(a, b);
  return ext::from_bits(static_cast<std::uint16_t>(sign | biased), m);
}

// The 128-bit product of two 64-bit words. Where the processor has no 64 x 64 -> 128
// multiplication (WebAssembly) the compiler's 128 x 128 routine does four times the work: the
// product is assembled from 32-bit halves instead.
[[gnu::always_inline]] inline void multiply_halves(u64 a, u64 b, u64& hi, u64& lo) {
  const u64 a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
  const u64 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const u64 mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
  lo = (mid << 32) | (p00 & 0xffffffffu);
  hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}
[[gnu::always_inline]] inline void multiply(u64 a, u64 b, u64& hi, u64& lo) {
#if defined(__wasm__)
  multiply_halves(a, b, hi, lo);
#else
  const u128 p = u128{a} * b;
  hi = static_cast<u64>(p >> 64);
  lo = static_cast<u64>(p);
#endif
}

[[gnu::always_inline]] inline ext mul(ext a, ext b) {
  const int ba = a.sign_exponent() & 0x7fff, bb = b.sign_exponent() & 0x7fff;
  if (!normal_exponent(ba) || !normal_exponent(bb)) return mul_general(a, b);
  const bool negative = (a.sign_exponent() ^ b.sign_exponent()) >> 15;
  // The product of two significands has 127 or 128 bits: the top 64 of them, and the 64
  // below for rounding.
  u64 hi, lo;
  multiply(a.significand(), b.significand(), hi, lo);
  const bool top = hi >> 63;
  u64 m = top ? hi : (hi << 1) | (lo >> 63);
  const u64 rest = top ? lo : lo << 1;
  int biased = ba + bb - kBias + (top ? 1 : 0);
  m += static_cast<u64>((rest > kTop) | ((rest == kTop) & (m & 1)));
  if (m == 0) {
    m = kTop;
    ++biased;
  }
  if (!normal_exponent(biased)) return pack(negative, u128{hi} << 64 | lo, ba + bb - 2 * kLsbBias);
  return ext::from_bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), m);
}

inline int compare_general(ext a, ext b) {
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

[[gnu::always_inline]] inline int compare(ext a, ext b) {
  const int ba = a.sign_exponent() & 0x7fff, bb = b.sign_exponent() & 0x7fff;
  if (!normal_exponent(ba) || !normal_exponent(bb)) return compare_general(a, b);
  // Two normal numbers, neither of them zero: the sign, then the exponent and significand.
  const bool na = a.sign_exponent() >> 15, nb = b.sign_exponent() >> 15;
  if (na != nb) return na ? -1 : 1;
  const int m = ba != bb ? (ba < bb ? -1 : 1)
                         : (a.significand() == b.significand()  ? 0
                            : a.significand() < b.significand() ? -1
                                                                : 1);
  return na ? -m : m;
}

// Any operands, also zeros, denormals, infinities and NaNs, and quotients out of the normal
// range.
ext div_general(ext a, ext b);

// (hi 2^64 + lo) / d for hi < d and d's top bit set: the quotient, which fits in a word, and
// the remainder.
u64 divide_digits(u64 hi, u64 lo, u64 d, u64& rem);
inline u64 divide(u64 hi, u64 lo, u64 d, u64& rem) {
#if defined(__x86_64__)
  u64 q;
  __asm__("divq %[d]" : "=a"(q), "=d"(rem) : [d] "rm"(d), "a"(lo), "d"(hi) : "cc");
  return q;
#else
  // Elsewhere a 128-bit division is a library routine for any divisor; this one is shorter.
  return divide_digits(hi, lo, d, rem);
#endif
}

[[gnu::always_inline]] inline ext div(ext a, ext b) {
  const int ba = a.sign_exponent() & 0x7fff, bb = b.sign_exponent() & 0x7fff;
  if (normal_exponent(ba) && normal_exponent(bb)) [[likely]] {
    // Two normal significands, top bits set: the quotient lies in (1/2, 2). Its 64 bits and a
    // round bit come from one word division; the remainder is the sticky bit.
    const u64 sx = a.significand(), sy = b.significand();
    const bool top = sx >= sy;
    u64 r;
    const u64 q = divide(top ? sx - sy : sx, 0, sy, r);
    u64 m, round;
    bool sticky;
    if (top) {  // 1.q: the result is 1 and q's top 63 bits, q's last bit the round bit
      m = kTop | q >> 1;
      round = q & 1;
      sticky = r != 0;
    } else {  // 0.q with q's top bit set: the round bit is whether twice r reaches sy
      m = q;
      round = r >= sy - r;
      sticky = r != 0 && r != sy - r;
    }
    // No carry out of the top: a quotient rounds up to a power of two only from within half
    // a unit of it, which a quotient of two 64-bit significands never comes.
    m += round & (static_cast<u64>(sticky) | (m & 1));
    const int biased = ba - bb + kBias - (top ? 0 : 1);
    if (normal_exponent(biased)) [[likely]] {
      const auto sign =
          static_cast<std::uint16_t>((a.sign_exponent() ^ b.sign_exponent()) & 0x8000);
      return ext::from_bits(static_cast<std::uint16_t>(sign | biased), m);
    }
  }
  return div_general(a, b);
}

// The value rounded to a binary format with `digits` significand bits, the least denormal
// 2^min_lsb and the biased exponent field `max_biased` for infinity; returns the bits.
inline u64 narrow(ext v, int digits, int min_lsb, int max_biased, int frac_bits) {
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

}  // namespace detail

[[gnu::always_inline]] inline ext::ext(double d) {
  using namespace detail;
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

inline void ext::from_integer(bool negative, std::uint64_t magnitude) {
  using namespace detail;
  *this = detail::pack(negative, magnitude, 0);
}
[[gnu::always_inline]] inline ext::operator double() const {
  using namespace detail;
  const int b = se_ & 0x7fff;
  u64 bits;
  if (b >= kBias - 1022 && b <= kBias + 1023) {
    // A normal double: the significand rounded at its bit 11. The integer bit adds one to the
    // exponent field, and a carry out of the significand one more, up to infinity.
    u64 m = sig_ >> 11;
    const u64 rest = sig_ & 0x7ff;
    m += static_cast<u64>((rest > 0x400) | ((rest == 0x400) & (m & 1)));
    bits = (u64(b - kBias + 1022) << 52) + m + (u64(se_ >> 15) << 63);
  } else {
    bits = narrow(*this, 53, -1074, 0x7ff, 52);
  }
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

inline ext::operator float() const {
  const auto bits = static_cast<std::uint32_t>(detail::narrow(*this, 24, -149, 0xff, 23));
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

inline bool isnan(ext x) { return detail::nan_of(detail::parts(x)); }

inline std::optional<std::int64_t> truncate_to_int64(ext v) {
  using namespace detail;
  const Parts p = parts(v);
  if (p.biased == kMaxBiased || p.biased >= kBias + 63) return std::nullopt;
  if (p.biased < kBias) return 0;
  const u64 t = p.sig >> (kLsbBias - p.biased);
  return p.negative ? -static_cast<std::int64_t>(t) : static_cast<std::int64_t>(t);
}

}  // namespace pc

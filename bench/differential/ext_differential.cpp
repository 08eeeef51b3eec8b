// Compares the portable extended type with the x87 itself, operation by operation, on random
// operands: +, -, *, /, sqrt, the comparisons, the stores to double and float and the
// truncation to an integer; and the paths that compute in doubles what the extended type
// would: the exact pairs' rounding (pc/extended_exact.h), the world-to-pixel map near and on
// whole pixels, and the Mandelbrot set's escape loop. Built on x86 with VORTANIQ_PORTABLE_EXT,
// where both are at hand; a short run is among the portable build's tests, a long one is for
// after a change to the portable arithmetic:
//
//   ext_differential [pairs] [seed]     (2,000,000 pairs and seed 1 unless given)
//
// It prints the number of mismatches per operation and the first few in full, and exits with
// status 1 when there is any.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "figures/orbits/mandel.h"
#include "pc/extended.h"
#include "pc/extended_exact.h"
#include "pc/world.h"

#if !defined(VORTANIQ_EXT_IS_LONG_DOUBLE) && (defined(__x86_64__) || defined(__i386__))

namespace {

long double native(ext v) {
  unsigned char b[sizeof(long double)] = {};
  const std::uint64_t sig = v.significand();
  const std::uint16_t se = v.sign_exponent();
  std::memcpy(b, &sig, 8);
  std::memcpy(b + 8, &se, 2);
  long double r;
  std::memcpy(&r, b, sizeof r);
  return r;
}

pc::ExtBits bits(long double v) {
  unsigned char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  pc::ExtBits r;
  std::memcpy(&r.significand, b, 8);
  std::memcpy(&r.sign_exponent, b + 8, 2);
  return r;
}

// The x87 gives NaNs of either sign for some invalid operations where the portable type gives
// the default NaN; any NaN for a NaN is a match, the rest must be the same bits.
bool same(pc::ExtBits a, pc::ExtBits b) {
  const auto nan = [](pc::ExtBits x) {
    return (x.sign_exponent & 0x7fff) == 0x7fff && x.significand != 0x8000000000000000ull;
  };
  if (nan(a) || nan(b)) return nan(a) && nan(b);
  return a == b;
}

// Operands of several kinds: widened doubles of the figures' magnitudes, full 64-bit
// significands, pairs close to each other (cancellation) and to the ends of the range.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : rng_(seed) {}

  std::pair<ext, ext> next() {
    const ext a = any();
    switch (rng_() % 7) {
      case 0: {  // b near a: the subtraction cancels most of the bits
        // The integer bit stays as the exponent wants it: the x87 rejects unnormals, which
        // the portable type never makes.
        const std::uint64_t top = (a.sign_exponent() & 0x7fff) ? 0x8000000000000000ull : 0;
        const std::uint64_t sig =
            ((a.significand() ^ (rng_() >> (rng_() % 64))) & ~0x8000000000000000ull) | top;
        return {a, ext::from_bits(a.sign_exponent() ^ (rng_() & 0x8000), sig)};
      }
      case 1: {  // b within 70 binades of a: rounding and sticky bits
        const int e = (a.sign_exponent() & 0x7fff) + static_cast<int>(rng_() % 141) - 70;
        const int biased = e < 1 ? 1 : (e > 0x7ffe ? 0x7ffe : e);
        return {a, ext::from_bits(static_cast<std::uint16_t>(biased | (rng_() & 0x8000)),
                                  rng_() | 0x8000000000000000ull)};
      }
      case 2: {  // b 60 to 66 binades below a with few bits set: ties and sticky bits
        const int e = (a.sign_exponent() & 0x7fff) - 60 - static_cast<int>(rng_() % 7);
        const std::uint64_t sig =
            0x8000000000000000ull | (std::uint64_t{1} << (rng_() % 63)) | (rng_() & 1);
        if (e < 1 || (a.sign_exponent() & 0x7fff) == 0x7fff) return {a, any()};
        const ext sparse_a = ext::from_bits(
            a.sign_exponent(), 0x8000000000000000ull | ((rng_() & 1) << (rng_() % 63)));
        return {sparse_a, ext::from_bits(static_cast<std::uint16_t>(e | (rng_() & 0x8000)), sig)};
      }
      default:
        return {a, any()};
    }
  }

 private:
  ext any() {
    const std::uint64_t r = rng_();
    switch (r % 8) {
      case 0:
      case 1:
      case 2: {  // a double of the figures' range
        const double m = std::ldexp(static_cast<double>(rng_() >> 11), -53);
        return ext(std::ldexp((r & 8) ? -m : m, static_cast<int>((r >> 8) % 40) - 20));
      }
      case 3:
      case 4: {  // a full significand, normal
        const int biased = 16383 + static_cast<int>((r >> 8) % 200) - 100;
        return ext::from_bits(static_cast<std::uint16_t>(biased | ((r & 8) ? 0x8000 : 0)),
                              rng_() | 0x8000000000000000ull);
      }
      case 5: {  // anywhere in the range, denormals too
        const auto biased = static_cast<std::uint16_t>((r >> 8) % 0x7fff);
        const std::uint64_t sig = rng_();
        return ext::from_bits(static_cast<std::uint16_t>(biased | (r & 0x8000)),
                              biased ? sig | 0x8000000000000000ull : sig >> (rng_() % 64));
      }
      case 6: {  // near the ends of the exponent range
        const int biased = (r & 16) ? 0x7ffe - static_cast<int>((r >> 8) % 80)
                                    : 1 + static_cast<int>((r >> 8) % 80);
        return ext::from_bits(static_cast<std::uint16_t>(biased | (r & 0x8000)),
                              rng_() | 0x8000000000000000ull);
      }
      default: {  // small integers, zeros, infinities
        static const double kSpecial[] = {0.0, -0.0, 1.0, -1.0,     2.0,
                                          3.0, 10.0, 0.5, INFINITY, -INFINITY};
        return ext(kSpecial[(r >> 8) % std::size(kSpecial)]);
      }
    }
  }

  std::mt19937_64 rng_;
};

// Doubles for the paths in double arithmetic: the figures' magnitudes with full or sparse
// significands, powers of two, neighbours of a given value, and a few far ones.
class Doubles {
 public:
  explicit Doubles(std::uint64_t seed) : rng_(seed) {}
  std::mt19937_64& rng() { return rng_; }

  double any() {
    const std::uint64_t r = rng_();
    const int e = static_cast<int>((r >> 8) % 48) - 24;
    const double sign = (r & 1) ? -1.0 : 1.0;
    switch ((r >> 1) % 8) {
      case 0:
      case 1:
      case 2:  // a full significand
        return sign * std::ldexp(1 + std::ldexp(static_cast<double>(rng_() >> 12), -52), e);
      case 3:  // a few bits set: exact products and sums, and ties
        return sign * std::ldexp(1 + std::ldexp(static_cast<double>(rng_() >> 52), -12) +
                                     std::ldexp(1.0, -static_cast<int>(rng_() % 53)),
                                 e);
      case 4:  // a power of two
        return sign * std::ldexp(1.0, e);
      case 5:  // small whole numbers and halves
        return sign * static_cast<double>(rng_() % 2048) / 2;
      case 6: {  // far: near the ends of double's range, denormals, zeros, infinities, NaN
        static const double kFar[] = {0.0,     -0.0,     0x1p-1074, -0x1p-1030, 0x1p-1000,
                                      0x1p990, 0x1p1023, INFINITY,  -INFINITY,  NAN};
        return kFar[rng_() % std::size(kFar)];
      }
      default:  // the figures' grids
        return sign * 0.1 * static_cast<double>(rng_() % 4096);
    }
  }
  // A double a few units of the last place from d.
  double near(double d) {
    const auto steps = static_cast<int>(rng_() % 9) - 4;
    for (int i = 0; i < steps; ++i) d = std::nextafter(d, INFINITY);
    for (int i = 0; i > steps; --i) d = std::nextafter(d, -INFINITY);
    return d;
  }

 private:
  std::mt19937_64 rng_;
};

// The Mandelbrot set's escape loop as the x87 computes it.
bool bounded_x87(double a, double b, int limit) {
  double u, v, w, x = a, y = b;
  for (int k = 1; k <= limit; k++) {
    u = static_cast<long double>(x) * x;
    v = static_cast<long double>(y) * y;
    w = 2.0L * y * x;
    x = static_cast<long double>(u) - v + a;
    y = static_cast<long double>(w) + b;
    if (static_cast<long double>(u) + v > 16.0L) return false;
  }
  return true;
}

// The world-to-pixel map as the x87 computes it; false where it cannot be truncated.
bool map_x87(double v, double scale, double offset, int& pixel) {
  const long double m = static_cast<long double>(v) * scale - offset;
  if (!(std::fabs(m) < 0x1p63L)) return false;
  pixel = static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(m))));
  return true;
}

std::uint64_t bits_of_double(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}

struct Tally {
  const char* name;
  long count = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const long pairs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  if (pairs <= 0) {
    std::fprintf(stderr, "ext_differential: the number of pairs must be positive\n");
    return 2;
  }
  Operands operands(seed);
  Doubles doubles(seed + 1);
  Tally tally[] = {{"+"},         {"-"},           {"*"},        {"/"},
                   {"sqrt"},      {"double"},      {"float"},    {"compare"},
                   {"trunc"},     {"from double"}, {"pair sum"}, {"pair product"},
                   {"pixel map"}, {"escape loop"}};
  int shown = 0;
  const auto report = [&](int op, ext a, ext b, pc::ExtBits got, pc::ExtBits want) {
    ++tally[op].count;
    if (shown++ < 10)
      std::printf("%s %04x:%016" PRIx64 " %04x:%016" PRIx64 ": portable %04x:%016" PRIx64
                  ", x87 %04x:%016" PRIx64 "\n",
                  tally[op].name, a.sign_exponent(), a.significand(), b.sign_exponent(),
                  b.significand(), got.sign_exponent, got.significand, want.sign_exponent,
                  want.significand);
  };
  const auto check = [&](int op, ext a, ext b, ext got, long double want) {
    if (!same(pc::bits_of(got), bits(want))) report(op, a, b, pc::bits_of(got), bits(want));
  };
  const auto check_int = [&](int op, ext a, std::uint64_t got, std::uint64_t want) {
    if (got != want) report(op, a, a, {0, got}, {0, want});
  };
  for (long i = 0; i < pairs; ++i) {
    const auto [a, b] = operands.next();
    const long double x = native(a), y = native(b);
    check(0, a, b, a + b, x + y);
    check(1, a, b, a - b, x - y);
    check(2, a, b, a * b, x * y);
    check(3, a, b, a / b, x / y);
    check(4, a, a, pc::sqrt(a), std::sqrt(x));
    double d = static_cast<double>(a), dn = static_cast<double>(x);
    std::uint64_t db, dnb;
    std::memcpy(&db, &d, 8);
    std::memcpy(&dnb, &dn, 8);
    check_int(5, a, db, dnb);
    float f = static_cast<float>(a), fn = static_cast<float>(x);
    std::uint32_t fb, fnb;
    std::memcpy(&fb, &f, 4);
    std::memcpy(&fnb, &fn, 4);
    check_int(6, a, fb, fnb);
    const unsigned got_order =
        (a < b) | (a == b) << 1 | (a > b) << 2 | (a <= b) << 3 | (a >= b) << 4 | (a != b) << 5;
    const unsigned want_order =
        (x < y) | (x == y) << 1 | (x > y) << 2 | (x <= y) << 3 | (x >= y) << 4 | (x != y) << 5;
    check_int(7, a, got_order, want_order);
    const auto t = pc::truncate_to_int64(a);
    const bool fits = std::fabs(x) < 0x1p63L;
    const std::uint64_t want_t =
        fits ? static_cast<std::uint64_t>(static_cast<std::int64_t>(x)) : 0;
    check_int(8, a, t ? static_cast<std::uint64_t>(*t) : 0, want_t);
    if (t.has_value() != fits) check_int(8, a, t.has_value(), fits);
    check(9, ext(d), ext(d), ext(d), static_cast<long double>(d));

    // The exact pairs, stored as doubles: a sum or product of two doubles held in a register.
    // The second operand often close to the first or a few binades below it (cancellation,
    // ties of double's grid made by the first rounding, low parts across a power of two).
    const double p = doubles.any();
    double q = doubles.any();
    if (doubles.rng()() % 2)
      q = doubles.near(std::ldexp(p, -static_cast<int>(doubles.rng()() % 70)));
    if (doubles.rng()() % 4 == 0) q = -q;
    const bool finite = std::isfinite(p) && std::isfinite(q);
    const auto check_double = [&](int op, double x, double y, double got, long double want) {
      const double w = static_cast<double>(want);
      if (bits_of_double(got) != bits_of_double(w) && !(std::isnan(got) && std::isnan(w)))
        report(op, ext(x), ext(y), {0, bits_of_double(got)}, {0, bits_of_double(w)});
    };
    // Within the range the pairs are exact in (pc/extended_exact.h).
    if (finite && std::fabs(p) < 0x1p1000 && std::fabs(q) < 0x1p1000)
      check_double(10, p, q, pc::exact::stored(pc::exact::two_sum(p, q)),
                   static_cast<long double>(p) + q);
    const double pq = std::fabs(p * q);
    if (finite && std::fabs(p) < 0x1p995 && std::fabs(q) < 0x1p995 &&
        (pq == 0 ? p == 0 || q == 0 : pq >= 0x1p-900 && pq < 0x1p1000))
      check_double(11, p, q, pc::exact::stored(pc::exact::two_product(p, q)),
                   static_cast<long double>(p) * q);

    // The map: windows as the figures set them, values on, near and between whole pixels, and
    // the far and the undefined ones.
    {
      pc::World w;
      const double k0 = doubles.any(), k1 = doubles.any();
      if (!pc::set_window(w, k0, -k0, k1, k0 + 1) || !std::isfinite(w.lx)) {
        w.lx = doubles.any();
        w.ax = doubles.any();
      }
      double v;
      switch (doubles.rng()() % 4) {
        case 0:  // on a whole pixel n, or a few units of the last place from it
          v = doubles.near((static_cast<double>(doubles.rng()() % 1400) - 700 + w.ax) / w.lx);
          break;
        case 1:  // between pixels
          v = (static_cast<double>(doubles.rng()() % 1400) - 700.5 + w.ax) / w.lx;
          break;
        case 2:  // a grid value
          v = k0 + (k1 - k0) * static_cast<double>(doubles.rng()() % 641) / 640;
          break;
        default:
          v = doubles.any();
      }
      int got = 0, want = 0;
      const bool got_ok = pc::map_pixel(v, w.lx, w.ax, got);
      const bool want_ok = map_x87(v, w.lx, w.ax, want);
      if (got_ok != want_ok || (got_ok && got != want))
        report(12, ext(v), ext(w.lx),
               {0, static_cast<std::uint64_t>(got) | std::uint64_t{got_ok} << 32},
               {0, static_cast<std::uint64_t>(want) | std::uint64_t{want_ok} << 32});
    }

    // The escape loop: points of the figure's grid, near the set's boundary and anywhere.
    if (i % 16 == 0) {
      double a, b;
      switch (doubles.rng()() % 3) {
        case 0:
          a = (ext(1.65) * (static_cast<double>(doubles.rng()() % 321) - 160)) / 160 + (-0.55);
          b = (ext(1.4) * static_cast<double>(doubles.rng()() % 101)) / 100;
          break;
        case 1:
          a = doubles.near(std::ldexp(static_cast<double>(doubles.rng()() >> 11), -53) * 2.5 - 2);
          b = doubles.near(std::ldexp(static_cast<double>(doubles.rng()() >> 11), -53) * 1.25);
          break;
        default:
          a = doubles.any();
          b = doubles.any();
      }
      const bool got = orbits::bounded(a, b, 50), want = bounded_x87(a, b, 50);
      if (got != want) report(13, ext(a), ext(b), {0, got}, {0, want});
    }
  }
  long total = 0;
  for (const Tally& t : tally) {
    std::printf("%-12s %ld mismatches\n", t.name, t.count);
    total += t.count;
  }
  std::printf("%ld pairs, seed %" PRIu64 ": %ld mismatches\n", pairs, seed, total);
  return total == 0 ? 0 : 1;
}

#else

int main() {
  std::fprintf(stderr,
               "ext_differential: needs the portable extended type built on x86 "
               "(cmake --preset portable)\n");
  return 2;
}

#endif

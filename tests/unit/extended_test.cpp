// The extended type at its edges: rounding ties and carries, the far ends of the exponent range,
// conversions, truncation and the math functions the figures call. Every expected value is the
// x87's own result, as a register image or as the bits of the double or float it stores; the
// same tables hold for the long double of x86 and for the portable class.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "pc/extended.h"
#include "pc/extended_exact.h"

namespace {

// Formats a register image as four hex digits of sign and exponent, a colon and sixteen of
// significand, so 1 reads 3fff:8000000000000000. The tests compare these strings rather than the
// values: a mismatch prints both images in full, and -0 (8000:0000000000000000) differs from +0,
// which the == of the type would treat as equal. The text takes 21 characters and a terminator,
// well inside the buffer.
std::string show(pc::ExtBits b) {
  char buf[48];
  // %llx needs exactly unsigned long long, while std::uint64_t is plain unsigned long on some
  // platforms, hence the cast of the significand.
  std::snprintf(buf, sizeof buf, "%04x:%016llx", b.sign_exponent,
                static_cast<unsigned long long>(b.significand));
  return buf;
}

// Exponent field 0x7ffe is the last one for finite numbers, as 0x7fff is kept for infinity and
// NaN. With each significand bit set the value is (2 - 2^-63) * 2^16383. These three constants
// must stay above the tables: kNarrowing reads kMinNormal while it is being initialized, and
// objects in one source file are initialized in the order they are written.
const ext kMax = pc::from_bits({0x7ffe, ~std::uint64_t{0}});  // the largest finite value
// The format stores the leading 1 of the significand explicitly, so a normal number has bit 63
// set. Field 1 with only that bit is 2^-16382.
const ext kMinNormal = pc::from_bits({0x0001, 0x8000000000000000ull});
// Field 0 has the same scale as field 1 but no leading 1, so the lowest bit is worth 2^(-16382 -
// 63) = 2^-16445. That is the spacing of the denormals, and half of it is the tie that several
// rows below exercise.
const ext kMinDenormal = pc::from_bits({0x0000, 1});

// One row of the arithmetic table: a label, a calculation and the exact image it must give. A new
// row should carry the image the x87 produces, not one read back from the portable class, or the
// two implementations would no longer be held to a common result.
struct Case {
  const char* what;
  // A plain function pointer, which a lambda without captures converts to. The calculation
  // therefore runs inside the test and not while the table is initialized; inputs have to be
  // written in the lambda or be namespace constants such as kMax.
  ext (*value)();
  // The top bit of the first number is the sign and the other 15 are the exponent plus 16383; the
  // second is the significand with its leading 1. For -7 / 0.1 the field 0xc005 means negative
  // with exponent 0x4005 - 0x3fff = 6, and the significand is just under 1.09375, so the value is
  // just under 70 in magnitude.
  pc::ExtBits want;
};

// clang-format off
const Case kArithmetic[] = {
    // Ties go to the even neighbour; one bit beyond the tie (a sticky bit) breaks it.
    {"1 + 2^-64: a tie, stays even",      [] { return ext(1) + 0x1p-64; },                        {0x3fff, 0x8000000000000000ull}},
    {"(1 + 2^-63) + 2^-64: tie, up",      [] { return (ext(1) + 0x1p-63) + 0x1p-64; },            {0x3fff, 0x8000000000000002ull}},
    {"1 + (2^-64 + 2^-100): past tie",    [] { return ext(1) + (ext(0x1p-64) + 0x1p-100); },      {0x3fff, 0x8000000000000001ull}},
    {"1 - 2^-100: rounds back to 1",      [] { return ext(1) - 0x1p-100; },                       {0x3fff, 0x8000000000000000ull}},
    {"1 - (2^-65 + 2^-100): one below",   [] { return ext(1) - (ext(0x1p-65) + 0x1p-100); },      {0x3ffe, 0xffffffffffffffffull}},
    {"1 - 2^-65: a tie below 1, even",    [] { return ext(1) - 0x1p-65; },                        {0x3fff, 0x8000000000000000ull}},
    // A carry out of the significand moves the exponent.
    {"(2 - 2^-63) + 2^-64: carry",        [] { return (ext(2) - 0x1p-63) + 0x1p-64; },            {0x4000, 0x8000000000000000ull}},
    {"(1 + 2^-32)^2: tie in a product",   [] { ext a = ext(1) + 0x1p-32; return a * a; },         {0x3fff, 0x8000000100000000ull}},
    {"(1 + 2^-32 + 2^-63)^2: up",         [] { ext a = ext(1) + 0x1p-32 + 0x1p-63; return a * a; }, {0x3fff, 0x8000000100000003ull}},
    // The smaller operand 64 and 65 binades down: the last bit of the second falls below every
    // word of the sum and still decides the rounding.
    {"1 - 2^-65 (1 + 2^-63): below tie",  [] { return ext(1) - pc::from_bits({0x3fbe, 0x8000000000000001ull}); }, {0x3ffe, 0xffffffffffffffffull}},
    {"1 + 2^-65 (1 + 2^-63): stays",      [] { return ext(1) + pc::from_bits({0x3fbe, 0x8000000000000001ull}); }, {0x3fff, 0x8000000000000000ull}},
    {"1 - (2^-64 - 2^-128)",              [] { return ext(1) - pc::from_bits({0x3fbe, ~std::uint64_t{0}}); },   {0x3ffe, 0xffffffffffffffffull}},
    {"1 + 1.5 * 2^-64: up",               [] { return ext(1) + pc::from_bits({0x3fbf, 0xc000000000000000ull}); }, {0x3fff, 0x8000000000000001ull}},
    // Cancellation: operands one binade apart or in the same one.
    {"(1 + 2^-63) - 1",                   [] { return (ext(1) + 0x1p-63) - 1; },                  {0x3fc0, 0x8000000000000000ull}},
    {"1.5 - 0.75 (1 + 2^-63)",            [] { return ext(1.5) - ext(0.75) * (ext(1) + 0x1p-63); }, {0x3ffe, 0xbffffffffffffffeull}},
    {"(2 - 2^-63) * 2: carry in a sum",   [] { ext a = pc::from_bits({0x3fff, ~std::uint64_t{0}}); return a + a; }, {0x4000, 0xffffffffffffffffull}},
    {"x - x is +0",                       [] { return ext(0.1) - 0.1; },                          {0x0000, 0}},
    {"-0 + -0 is -0",                     [] { return ext(-0.0) + -0.0; },                        {0x8000, 0}},
    {"0.1 * 3 (the double 0.1)",          [] { return ext(0.1) * 3; },                            {0x3ffd, 0x9999999999999c00ull}},
    {"1 / 3",                             [] { return ext(1) / 3; },                              {0x3ffd, 0xaaaaaaaaaaaaaaabull}},
    {"2 / 3",                             [] { return ext(2) / 3; },                              {0x3ffe, 0xaaaaaaaaaaaaaaabull}},
    {"1 / 10",                            [] { return ext(1) / 10; },                             {0x3ffb, 0xcccccccccccccccdull}},
    {"-7 / 0.1",                          [] { return ext(-7) / 0.1; },                           {0xc005, 0x8bfffffffffffdd0ull}},
    // Quotients of full significands: a carry out of the rounding, the ends of the normal
    // range, the sign.
    {"(2 - 2^-63) / (1 + 2^-63)",         [] { return pc::from_bits({0x3fff, ~std::uint64_t{0}}) / pc::from_bits({0x3fff, 0x8000000000000001ull}); }, {0x3fff, 0xfffffffffffffffdull}},
    {"1 / (1 - 2^-64)",                   [] { return ext(1) / pc::from_bits({0x3ffe, ~std::uint64_t{0}}); },     {0x3fff, 0x8000000000000001ull}},
    {"(1 + 2^-63) / (1 - 2^-64)",         [] { return pc::from_bits({0x3fff, 0x8000000000000001ull}) / pc::from_bits({0x3ffe, ~std::uint64_t{0}}); }, {0x3fff, 0x8000000000000002ull}},
    {"(2 - 2^-63) / (1 - 2^-64) is 2",  [] { return pc::from_bits({0x3fff, ~std::uint64_t{0}}) / pc::from_bits({0x3ffe, ~std::uint64_t{0}}); }, {0x4000, 0x8000000000000000ull}},
    {"(1 - 2^-64) / (2 - 2^-63)",         [] { return pc::from_bits({0x3ffe, ~std::uint64_t{0}}) / pc::from_bits({0x3fff, ~std::uint64_t{0}}); }, {0x3ffe, 0x8000000000000000ull}},
    {"min normal * 3 / 3",                [] { return (kMinNormal * 3) / 3; },                    {0x0001, 0x8000000000000000ull}},
    {"min normal / (1 + 2^-63): denormal", [] { return kMinNormal / pc::from_bits({0x3fff, 0x8000000000000001ull}); }, {0x0000, 0x7fffffffffffffffull}},
    {"max / (1 - 2^-64) overflows",       [] { return kMax / pc::from_bits({0x3ffe, ~std::uint64_t{0}}); },     {0x7fff, 0x8000000000000000ull}},
    {"10 / -7",                           [] { return ext(10) / -7; },                            {0xbfff, 0xb6db6db6db6db6dbull}},
    {"sqrt 2",                            [] { return pc::sqrt(ext(2)); },                        {0x3fff, 0xb504f333f9de6484ull}},
    {"sqrt 3",                            [] { return pc::sqrt(ext(3)); },                        {0x3fff, 0xddb3d742c265539eull}},
    {"sqrt(1 - 0.81)",                    [] { return pc::sqrt(ext(1) - ext(0.9) * 0.9); },       {0x3ffd, 0xdf2cf5d1d0b2cce4ull}},
    {"sqrt -0 is -0",                     [] { return pc::sqrt(ext(-0.0)); },                     {0x8000, 0}},
    // The ends of the range: overflow to infinity, gradual underflow, ties among denormals.
    {"max * 2 overflows",                 [] { return kMax * 2; },                                {0x7fff, 0x8000000000000000ull}},
    {"-max - max overflows",              [] { return -kMax - kMax; },                            {0xffff, 0x8000000000000000ull}},
    {"1 / 0 is infinite",                 [] { return ext(1) / ext(0.0); },                              {0x7fff, 0x8000000000000000ull}},
    {"min normal / 2^10: denormal",       [] { return kMinNormal / 1024; },                       {0x0000, 0x0020000000000000ull}},
    {"min denormal * 0.5: tie to 0",      [] { return kMinDenormal * 0.5; },                      {0x0000, 0}},
    {"min denormal * 0.75: up",           [] { return kMinDenormal * 0.75; },                     {0x0000, 1}},
    {"min denormal * 1.5: tie to 2",      [] { return kMinDenormal * 1.5; },                      {0x0000, 2}},
    {"denormals add into a normal",       [] { return pc::from_bits({0, 0x7fffffffffffffffull}) + kMinDenormal; }, {0x0001, 0x8000000000000000ull}},
    {"min normal - min denormal",         [] { return kMinNormal - kMinDenormal; },               {0x0000, 0x7fffffffffffffffull}},
    // Exact conversions in.
    {"the double denormal 2^-1074",       [] { return ext(0x1p-1074); },                          {0x3bcd, 0x8000000000000000ull}},
    {"INT64_MIN",                         [] { return ext(std::numeric_limits<std::int64_t>::min()); }, {0xc03e, 0x8000000000000000ull}},
    {"UINT64_MAX",                        [] { return ext(std::numeric_limits<std::uint64_t>::max()); }, {0x403e, 0xffffffffffffffffull}},
    {"the float 0.1",                     [] { return ext(0.1f); },                               {0x3ffb, 0xcccccd0000000000ull}},
    // The figures' extended math: the arguments they pass.
    {"sin pi/3",                          [] { return pc::sin(ext(1.0471975511965976)); },        {0x3ffe, 0xddb3d742c2654f7aull}},
    {"cos pi/3",                          [] { return pc::cos(ext(1.0471975511965976)); },        {0x3ffe, 0x800000000000072bull}},
    {"sin 2pi/3",                         [] { return pc::sin(ext(2.0943951023931953)); },        {0x3ffe, 0xddb3d742c2655be4ull}},
    {"cos 4pi/3",                         [] { return pc::cos(ext(4.1887902047863905)); },        {0xbffe, 0x8000000000001caaull}},
    {"cos pi/2 (the double)",             [] { return pc::cos(ext(1.5707963267948966)); },        {0x3fc9, 0x8d313198a2e03707ull}},
    {"sin pi (the double)",               [] { return pc::sin(ext(3.141592653589793)); },         {0x3fca, 0x8d313198a2e03707ull}},
    {"sin -7pi/4",                        [] { return pc::sin(ext(-5.497787143782138)); },        {0x3ffe, 0xb504f333f9de6f70ull}},
    {"cos 2pi (the double)",              [] { return pc::cos(ext(6.283185307179586)); },         {0x3fff, 0x8000000000000000ull}},
    {"0.45^1",                            [] { return pc::pow(ext(0.45), 1); },                   {0x3ffd, 0xe666666666666800ull}},
    {"0.45^6",                            [] { return pc::pow(ext(0.45), 6); },                   {0x3ff8, 0x880c8472c0e7c1e8ull}},
    {"0.45^7",                            [] { return pc::pow(ext(0.45), 7); },                   {0x3ff6, 0xf4e354ce8e6df854ull}},
    {"exp 1",                             [] { return pc::exp(ext(1)); },                         {0x4000, 0xadf85458a2bb4a9bull}},
    {"exp -11400: underflows to 0",       [] { return pc::exp(ext(-11400)); },                    {0x0000, 0}},
    {"atan 1",                            [] { return pc::atan(ext(1)); },                        {0x3ffe, 0xc90fdaa22168c235ull}},
    {"atan 0.2 * (pi/50 * -500)",         [] { return pc::atan(ext(0.2) * -31.41592653589793); }, {0xbfff, 0xb4dc0aa5d7a17194ull}},
    {"pow(-2, 3)",                        [] { return pc::pow(ext(-2), 3); },                     {0xc002, 0x8000000000000000ull}},
    {"pow(0, -1)",                        [] { return pc::pow(ext(0), -1); },                     {0x7fff, 0x8000000000000000ull}},
    {"fabs -0.1",                         [] { return pc::fabs(ext(-0.1)); },                     {0x3ffb, 0xccccccccccccd000ull}},
};
// clang-format on

TEST(Extended, ArithmeticAndMathAsTheX87) {
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports each
  // failing row by its label.
  for (const Case& c : kArithmetic) EXPECT_EQ(show(pc::bits_of(c.value())), show(c.want)) << c.what;
}

// Copies the bytes of the double into an integer of the same size. memcpy is the defined way to do
// this, where reading through a cast pointer would break the aliasing rules. Comparing the bits
// tells -0 from 0 and shows a difference in the last place.
std::uint64_t double_bits(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}
// The same for the 32 bits of a float.
std::uint32_t float_bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// One row of the narrowing table: an extended value with the double and the float it must become,
// each rounded once, straight from the 64-bit significand. The overflow rows sit on both sides of
// a tie: doubles just below 2^1024 are 2^971 apart, so DBL_MAX + 2^970 is a tie whose even
// neighbour is 2^1024, stored as infinity, while DBL_MAX + 1.9375 * 2^969 falls short of the tie
// and stays DBL_MAX.
struct Narrowing {
  const char* what;
  // Held as a value, not as a function as in Case, so the sums and products of the rows are worked
  // out during static initialization, in the rounding mode in force then.
  ext value;
  std::uint64_t to_double;  // the bits of the double it is stored as
  std::uint32_t to_float;   // and of the float
};

// clang-format off
const Narrowing kNarrowing[] = {
    {"1 + 2^-53: tie, even",           ext(1) + 0x1p-53,                          0x3ff0000000000000ull, 0x3f800000u},
    {"1 + 2^-53 + 2^-63: up",          ext(1) + 0x1p-53 + 0x1p-63,                0x3ff0000000000001ull, 0x3f800000u},
    {"1 + 3 * 2^-53: tie, up",         ext(1) + 0x1.8p-52,                        0x3ff0000000000002ull, 0x3f800000u},
    {"1 + 2^-24: float tie, even",     ext(1) + 0x1p-24,                          0x3ff0000010000000ull, 0x3f800000u},
    {"1 + 2^-24 + 2^-60: float up",    ext(1) + 0x1p-24 + 0x1p-60,                0x3ff0000010000000ull, 0x3f800001u},
    {"1/3",                            ext(1) / 3,                                0x3fd5555555555555ull, 0x3eaaaaabu},
    {"-2/3",                           ext(-2) / 3,                               0xbfe5555555555555ull, 0xbf2aaaabu},
    {"DBL_MAX * 2 overflows",          ext(0x1.fffffffffffffp1023) * 2,           0x7ff0000000000000ull, 0x7f800000u},
    {"DBL_MAX + half an ulp: inf",     ext(0x1.fffffffffffffp1023) + 0x1p970,     0x7ff0000000000000ull, 0x7f800000u},
    {"DBL_MAX + less than half",       ext(0x1.fffffffffffffp1023) + 0x1.fp969,   0x7fefffffffffffffull, 0x7f800000u},
    {"2^-1074 * 0.75: up",             ext(0x1p-1074) * 0.75,                     0x0000000000000001ull, 0x00000000u},
    {"2^-1074 * 0.5: tie to 0",        ext(0x1p-1074) * 0.5,                      0x0000000000000000ull, 0x00000000u},
    {"-2^-1074 * 1.5: tie to even",    ext(-0x1p-1074) * 1.5,                     0x8000000000000002ull, 0x80000000u},
    {"min normal - 2^-1080",           ext(0x1p-1022) - ext(0x1p-1000) * 0x1p-80,            0x0010000000000000ull, 0x00000000u},
    {"an ext far below double: 0",     kMinNormal,                                0x0000000000000000ull, 0x00000000u},
    {"the float max + half an ulp",    ext(0x1.fffffep127) + 0x1p103,             0x47efffffF0000000ull, 0x7f800000u},
    {"float denormal, tie to even",    ext(0x1p-149) * 2.5,                       0x36b4000000000000ull, 0x00000002u},
    {"infinity",                       ext(1) / ext(0.0),                                0x7ff0000000000000ull, 0x7f800000u},
};
// clang-format on

TEST(Extended, StoredAsDoubleAndFloatRoundedOnce) {
  for (const Narrowing& c : kNarrowing) {
    // The explicit cast is the conversion under test. Results below 2^-1022 are rounded on the
    // fixed grid of 2^-1074, so 2^-1074 * 0.75 goes up to one unit and exactly half a unit goes to
    // 0.
    EXPECT_EQ(double_bits(static_cast<double>(c.value)), c.to_double) << c.what;
    // The float has to come from the extended value and not from the double. With 1 + 2^-24 +
    // 2^-60, a double drops the 2^-60 and leaves 1 + 2^-24, a tie between floats that would go to
    // 1 (0x3f800000); rounding directly still sees the small term and gives 0x3f800001.
    EXPECT_EQ(float_bits(static_cast<float>(c.value)), c.to_float) << c.what;
  }
}

// The accepted range is strictly between -2^63 and 2^63. The lower end is excluded too, although
// int64_t can hold -2^63: its pattern, 0x8000000000000000, is also what the x87 stores for a
// conversion it cannot do.
TEST(Extended, TruncatesTowardZeroUpTo2To63) {
  // An empty optional stands for no result: a magnitude of 2^63 or more, an infinity or a NaN.
  struct Trunc {
    ext value;
    std::optional<std::int64_t> want;
  };
  // The rows at the limit depend on the 64-bit significand. 2^63 - 1 and -2^63 - 1 are both exact
  // in it, so the first must still convert and the second must be refused; in a double both would
  // round to a power of two and the limit would not be tested. -0.7 and the smallest denormal
  // check that a value below 1 in magnitude gives 0 and not an empty result.
  const Trunc cases[] = {
      {ext(2.9), 2},
      {ext(-2.9), -2},
      {ext(-0.7), 0},
      {ext(0x1p63) - 1, std::numeric_limits<std::int64_t>::max()},  // exact in 64 bits
      {ext(-0x1p63) + 1, std::numeric_limits<std::int64_t>::min() + 1},
      {ext(0x1p63), std::nullopt},
      {ext(-0x1p63), std::nullopt},
      {ext(-0x1p63) - 1, std::nullopt},  // the next below -2^63 in 64 bits
      {ext(0x1p64) * 3, std::nullopt},
      {ext(1) / ext(0.0), std::nullopt},
      {ext(-1) / ext(0.0), std::nullopt},
      {ext(0.0) / ext(0.0), std::nullopt},
      {kMinDenormal, 0},
  };
  // Both sides are optionals, so an empty result does not pass for 0. The message shows the
  // register image, which stays readable for denormals, infinities and NaN.
  for (const Trunc& c : cases)
    EXPECT_EQ(pc::truncate_to_int64(c.value), c.want) << show(pc::bits_of(c.value));
}

#ifdef VORTANIQ_EXT_IS_LONG_DOUBLE
// On the x87, truncation by each of its ways under every rounding mode: the mode must neither
// change the result nor be left changed.
TEST(Extended, TruncatesWhateverTheX87RoundingMode) {
  // Hides the namespace's Case inside this test; here a row is just an input and its truncated
  // value.
  struct Case {
    long double v;
    std::int64_t t;
  };
  // The inputs sit where a wrong mode shows. Between 2 and 4 the spacing is 2^-62, so 3 - 2^-62 is
  // the neighbour just below 3: it must give 2, while rounding to nearest or upward gives 3.
  // Likewise -3 - 2^-62 would become -4 when rounded downward. 2^63 - 0.5 is the largest value
  // below 2^63, and rounding it up would leave the range of int64_t. The array is filled before
  // the loop changes the mode.
  const Case cases[] = {{2.5L, 2},
                        {-2.5L, -2},
                        {0.7L, 0},
                        {-0.7L, 0},
                        {3 - 0x1p-62L, 2},
                        {-3 - 0x1p-62L, -3},
                        {1e18L + 0.5L, 1000000000000000000},
                        {-(0x1p63L - 1), -0x7FFFFFFFFFFFFFFF},
                        {0x1p63L - 0.5L, 0x7FFFFFFFFFFFFFFF}};
  // The four modes of the control word; truncation agrees with FE_TOWARDZERO alone, so the other
  // three reveal code that relies on the current mode.
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    // ASSERT ends the test if the mode cannot be set, since the checks after it would then run
    // under a different mode from the one they report.
    ASSERT_EQ(std::fesetround(mode), 0);
    for (const Case& c : cases) {
      volatile long double v = c.v;  // not folded at compile time, in the default mode
      // The general entry point, which the other tests use, comes first; the two checks after it
      // call the individual ways by name, so that each is covered whichever one the entry point
      // takes.
      EXPECT_EQ(pc::truncate_to_int64(v), c.t) << static_cast<double>(c.v) << ", mode " << mode;
      EXPECT_EQ(pc::truncate_by_conversion(v), c.t) << static_cast<double>(c.v);
      // fisttp is an SSE3 instruction, which older x86 processors lack, so it is tried only where
      // the flag says it is present. It truncates whatever the control word says.
      if (pc::has_fisttp) {
        EXPECT_EQ(pc::truncate_by_fisttp(v), c.t) << static_cast<double>(c.v);
      }
    }
    // Checked once after the whole list: a conversion that switched the control word to truncation
    // and did not put it back would show here in the three modes that are not FE_TOWARDZERO.
    EXPECT_EQ(std::fegetround(), mode);
  }
  // The rounding mode belongs to the thread and outlives the test. Without this reset the tests
  // that run later in the same process would round toward zero, the last mode of the loop.
  std::fesetround(FE_TONEAREST);
}
#endif

// digits counts the bits of the significand with the leading one: 64 for the x87 format, 113 for a
// quad, 53 for a plain double. The two checks say the same thing from either side, that the flag
// implies 64 digits. A 64-digit long double with the flag off is accepted, as the portable class
// may be used there as well.
TEST(Extended, LongDoubleOnlyWhereItIsTheX87Format) {
  // Where long double has another significand (a 113-bit quad, or a plain double) the type must
  // be the portable one.
  if (std::numeric_limits<long double>::digits != 64) {
    EXPECT_FALSE(pc::ext_is_long_double);
  }
  if (pc::ext_is_long_double) {
    EXPECT_EQ(std::numeric_limits<long double>::digits, 64);
  }
}

#ifndef VORTANIQ_EXT_IS_LONG_DOUBLE
// Compares multiply_halves with the product in u128 as the reference.
TEST(Extended, ProductFromHalvesIsTheFullProduct) {
  // The 64 x 64 -> 128 multiplication of targets without one: every carry between the halves.
  using pc::detail::u128;
  using pc::detail::u64;
  // Words whose 32-bit halves are zero, one, all ones or mixed. The largest square shows the
  // carry: each of the four partial products is 0xfffffffe00000001, the middle column adds
  // 0xfffffffe + 1 + 1 = 0x100000000, and the 1 that spills over must reach the high word. The
  // result is hi = 0xfffffffffffffffe, lo = 1.
  const u64 words[] = {0,
                       1,
                       0xffffffffull,
                       0x100000000ull,
                       1ull << 63,
                       ~u64{0},
                       ~u64{0} - 1,
                       0xffffffff00000001ull,
                       0x8000000000000001ull,
                       0xdeadbeefcafef00dull,
                       0x123456789abcdef1ull};
  // Takes each pair in both orders, 121 in all, because the two cross products of the halves swap
  // places when the operands do.
  for (const u64 a : words)
    for (const u64 b : words) {
      u64 hi, lo;
      pc::detail::multiply_halves(a, b, hi, lo);
      // One factor is widened before the multiplication; a product of two u64 values would keep
      // only the low 64 bits.
      const u128 p = u128{a} * b;
      EXPECT_EQ(hi, static_cast<u64>(p >> 64)) << std::hex << a << " * " << b;
      EXPECT_EQ(lo, static_cast<u64>(p)) << std::hex << a << " * " << b;
    }
}

// Checks divide_digits and divide against the quotient and remainder of u128. Both are called here
// under two conditions: the divisor has its top bit set, and the high word is less than the
// divisor, so that the quotient fits in 64 bits.
TEST(Extended, WordDivisionAsTheFullDivision) {
  // Two words by one with the divisor's top bit set: quotient digits that are estimated too
  // large, remainders near the divisor, the largest quotient.
  using pc::detail::u128;
  using pc::detail::u64;
  // Each has bit 63 set. They differ in their 32-bit halves: an upper half at its minimum or
  // maximum, with a lower half of zeros, ones or something between, which is what decides how far
  // an estimate made from the upper half alone is off.
  const u64 divisors[] = {1ull << 63,
                          (1ull << 63) + 1,
                          0x8000000100000000ull,
                          0x80000000ffffffffull,
                          0xffffffff00000000ull,
                          0xfffffffffffffffeull,
                          ~u64{0},
                          0xc90fdaa22168c234ull};
  const u64 words[] = {0, 1, 0xffffffffull, 0x7fffffffffffffffull, 0xdeadbeefcafef00dull, ~u64{0}};
  // The high words all stay below d: 0, 1 and d >> 1 plainly, d - 1 as the largest permitted, and
  // the last because masking with d - 1 cannot exceed d - 1. A high word equal to d would already
  // make the quotient 2^64, too large for the result.
  for (const u64 d : divisors)
    for (const u64 hi : {u64{0}, u64{1}, d >> 1, d - 1, u64{0x7fffffff80000000ull} & (d - 1)})
      for (const u64 lo : words) {
        // The dividend is hi * 2^64 + lo. With hi = d - 1 and lo = 2^64 - 1 it is d * 2^64 - 1,
        // which gives the largest quotient, 2^64 - 1, with the largest remainder, d - 1.
        const u128 n = u128{hi} << 64 | lo;
        u64 rem = 0;
        // The quotient is returned and the remainder comes back through rem, so the check of rem
        // has to follow the call.
        EXPECT_EQ(pc::detail::divide_digits(hi, lo, d, rem), static_cast<u64>(n / d))
            << std::hex << hi << ":" << lo << " / " << d;
        EXPECT_EQ(rem, static_cast<u64>(n % d)) << std::hex << hi << ":" << lo << " / " << d;
        // The same dividend through divide, which must agree with divide_digits to the last bit in
        // both results.
        EXPECT_EQ(pc::detail::divide(hi, lo, d, rem), static_cast<u64>(n / d));
        EXPECT_EQ(rem, static_cast<u64>(n % d));
      }
}
#endif

// Sums and products of doubles held as exact pairs, then held to 64 bits and stored as the x87
// holds and stores them: the grid under a power of two, ties the first rounding makes, zeros.
TEST(Extended, PairsHeldAndStoredAsTheX87) {
  using pc::exact::Pair;
  // One row: an exact pair, the value after rounding to 64 bits, and the double after rounding
  // that value again. Unlike kNarrowing, the second rounding here starts from the already rounded
  // value. The exact 1 + 2^-53 + 2^-70 is first held to the 2^-63 grid, which drops the 2^-70 and
  // leaves 1 + 2^-53, a tie that goes to 1; a single rounding would have given 1 + 2^-52.
  struct PairCase {
    const char* what;
    // The sum of two doubles, hi and lo, that together carry more bits than one double can. The
    // table builds it with two_sum or two_product.
    Pair pair;
    pc::ExtBits held;      // the 64-bit value
    std::uint64_t stored;  // the bits of the double
  };
  const auto sum = pc::exact::two_sum;
  const auto product = [](double a, double b) { return pc::exact::two_product(a, b); };
  // clang-format off
  const PairCase cases[] = {
      {"1 - 3 * 2^-66: under 1 the grid is 2^-64", sum(1, -0x3p-66),           {0x3ffe, 0xffffffffffffffffull}, 0x3ff0000000000000ull},
      {"4 - 3 * 2^-64",                            sum(4, -0x3p-64),           {0x4000, 0xffffffffffffffffull}, 0x4010000000000000ull},
      {"1 + 2^-53 + 2^-70: held a tie, stays 1",   sum(1 + 0x1p-52, -0x1p-53 + 0x1p-70), {0x3fff, 0x8000000000000400ull}, 0x3ff0000000000000ull},
      {"1 + 3 * 2^-53 - 2^-70: a tie, up",         sum(1 + 0x1p-51, -0x1p-53 - 0x1p-70), {0x3fff, 0x8000000000000c00ull}, 0x3ff0000000000002ull},
      {"a product the first rounding makes a tie", product(0x1.dc9859c615141p+0, 0x1.039b9f374622dp+0), {0x3fff, 0xf1a7edbda4a8ec00ull}, 0x3ffe34fdb7b4951eull},
      {"and another, in the next binade",          product(0x1.3657a147791c7p+0, 0x1.bbe84cdc76d8cp+0), {0x4000, 0x8688d02b87a73c00ull}, 0x4000d11a0570f4e8ull},
      {"-0 * 3 is -0",                             product(-0.0, 3),           {0x8000, 0},                     0x8000000000000000ull},
      {"-0 + -0 is -0",                            sum(-0.0, -0.0),            {0x8000, 0},                     0x8000000000000000ull},
      {"0 + -0 is +0",                             sum(0.0, -0.0),             {0x0000, 0},                     0x0000000000000000ull},
      {"near the least normal double",             sum(0x1p-1020, 0x1p-1074),  {0x3c03, 0x8000000000000200ull}, 0x0030000000000000ull},
  };
  // clang-format on
  for (const PairCase& c : cases) {
    // The result is again a pair, because a 64-bit significand does not fit the 53 bits of one
    // double.
    const Pair h = pc::exact::held(c.pair);
    // Adding the halves as ext recovers the held value without another rounding when it fits 64
    // bits, so this also checks that held left nothing below the grid. For 1 - 3 * 2^-66 the grid
    // under 1 is 2^-64, and three quarters of a step rounds to a full one: 3ffe:ffffffffffffffff.
    EXPECT_EQ(show(pc::bits_of(ext(h.hi) + h.lo)), show(c.held)) << c.what;
    // Takes the original pair and not h, so stored has to do both roundings itself. The bits are
    // compared so that the rows giving -0 are told from those giving +0.
    EXPECT_EQ(double_bits(pc::exact::stored(c.pair)), c.stored) << c.what;
  }
}

// Plain numbers on the right-hand side are compared with the extended value at its full precision,
// and the cases cover NaN, the two zeros, denormals, infinity and negative operands.
TEST(Extended, ComparesAsTheX87) {
  // 0 / 0 is an invalid operation, and its result is a NaN.
  const ext nan = ext(0.0) / ext(0.0);
  EXPECT_TRUE(pc::isnan(nan));
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
  // A NaN is unordered, so the four ordered comparisons must all be false. An implementation that
  // derives <= as the negation of > would fail here.
  EXPECT_FALSE(nan < 1 || nan > 1 || nan <= 1 || nan >= 1);
  // The zeros differ in their sign bit yet compare equal, so neither is less than the other; a
  // comparison of the raw images would get both checks wrong.
  EXPECT_TRUE(ext(-0.0) == 0);
  EXPECT_FALSE(ext(-0.0) < 0);
  // The smallest denormal must count as nonzero on either side of 0, even though its exponent
  // field is the same as that of zero.
  EXPECT_TRUE(kMinDenormal > 0);
  EXPECT_TRUE(-kMinDenormal < 0);
  // One unit in the last place above 1. Converted to double the sum would be exactly 1 and the
  // comparison would fail.
  EXPECT_TRUE(ext(1) + 0x1p-63 > 1);
  // Infinity has the next exponent field after kMax, 0x7fff against 0x7ffe, and must order above
  // it.
  EXPECT_TRUE(kMax < ext(1) / ext(0.0));
  // With both operands negative, the larger magnitude is the smaller number.
  EXPECT_TRUE(ext(-3) < -2.5);
  EXPECT_TRUE(ext(0.1f) > 0.1);  // the float 0.1 lies above the double
  // Infinity is the first value past the finite range and kMax the last within it, so these two
  // checks pin the limit from both sides.
  EXPECT_FALSE(pc::isfinite(ext(1) / ext(0.0)));
  EXPECT_TRUE(pc::isfinite(kMax));
}

}  // namespace

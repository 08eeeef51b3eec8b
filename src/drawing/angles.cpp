#include "drawing/angles.h"

#include <cmath>
#include <string>

#include "pc/exit.h"
#include "pc/extended.h"

namespace {

constexpr double pi = 3.141592653589793;
constexpr float k180 = 180;  // a single-precision constant; exact

// Rounds an extended intermediate to the float it is stored in. Under round to nearest a value
// of magnitude 2^128 - 2^103 or more (half an ulp above the largest float) overflows.
float stored(ext v, const char* what) {
  if (pc::fabs(v) >= ext(0x1p128) - 0x1p103 && pc::isfinite(v))
    throw pc::FloatingPointFault(std::string("floating-point error: overflow (") + what +
                                 " does not fit in a float)");
  return static_cast<float>(v);
}

}  // namespace

float grad_rad(float gradi) { return stored(ext(gradi) * pi / k180, "grad_rad"); }

float rad_grad(float radianti) { return stored(ext(radianti) * k180 / pi, "rad_grad"); }

float distanza(float x1, float y1, float h1, float x2, float y2, float h2) {
  const ext dx = ext(x1) - x2;
  const ext dy = ext(y1) - y2;
  const ext dh = ext(h1) - h2;
  // The argument of the double sqrt is a double; with float inputs the sum is at most about
  // 1.4e78, far inside the double range.
  const double sum = static_cast<double>(dx * dx + dy * dy + dh * dh);
  return stored(std::sqrt(sum), "distanza");
}

void rotax(float x, float y, float x0, float y0, float angle, float& x1, float& y1) {
  const float angolo = grad_rad(angle);
  // cos and sin of the math library take and return doubles.
  const float alfacos = stored(std::cos(static_cast<double>(angolo)), "rotax");
  const float alfasin = stored(std::sin(static_cast<double>(angolo)), "rotax");
  const ext u = ext(x) - x0;
  const ext v = ext(y) - y0;
  // x and y are copies, so writing x1 first cannot change what y1 is computed from.
  x1 = stored(u * alfacos - v * alfasin + x0, "rotax");
  y1 = stored(u * alfasin + v * alfacos + y0, "rotax");
}

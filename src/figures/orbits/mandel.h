// The escape test of the Mandelbrot set figure (mandel), apart from the grid so that its bound
// can be tried on points of one's choosing.
#pragma once

namespace orbits {

// Whether c = a + bi survives `limit` steps of z -> z^2 + c from z = c. Each step forms the
// next iterate from the squares of the one it started from and then tests those squares:
// |z|^2 above 16 escapes, exactly 16 stays. The last new iterate is computed but not tested.
bool bounded(double a, double b, int limit);

}  // namespace orbits

// Angle, distance and rotation helpers of the drawing layer, in single precision.
//
// Parameters, results and named locals are floats; each expression is evaluated in extended
// precision (ext, the x87's 80-bit format) and rounded to float only where a
// result or a local is stored. A stored value too large for a float is a floating-point
// overflow: it throws pc::FloatingPointFault, as the platform's unmasked overflow trap ends the
// program. Infinite or NaN arguments pass through quietly.
#pragma once

// Degrees to radians: gradi * pi / 180, the product first.
float grad_rad(float gradi);
// Radians to degrees: radianti * 180 / pi, the product first.
float rad_grad(float radianti);
// Distance between (x1, y1, h1) and (x2, y2, h2); the sum of squares (x, then y, then h) goes
// to the double square root, so points whose squared distance overflows a float still work.
float distanza(float x1, float y1, float h1, float x2, float y2, float h2);
// Rotates (x, y) about (x0, y0) by `angle` degrees, counter-clockwise with y up (clockwise on
// a world window whose y grows downward), into (x1, y1). Both results come from the value
// parameters, so x1 and y1 may be the caller's x and y.
void rotax(float x, float y, float x0, float y0, float angle, float& x1, float& y1);

// The random generator of the PC stand-in.
#pragma once

// random(n): an integer in [0, n) for n > 0: the generator's next value r (0..32767) times n
// as a 32-bit signed product, divided by 32768.
int random(int n);
// Seeds the generator with the low 16 bits of the calendar time in seconds, or with the
// machine's fixed seed when its description has one.
void randomize();

namespace pc {
void seed_random(unsigned seed);
int next_random();  // 0..32767
}  // namespace pc

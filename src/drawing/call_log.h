// A recorder that keeps every world-level call in order: what tests check figures against,
// and what the SVG writer turns into paths. Attached for its lifetime.
#pragma once
#include <cstddef>
#include <vector>

#include "drawing/world.h"

namespace drawing {

struct Call {
  enum Kind { window, putpixel, line, lineto } kind;
  double x0, y0, x1, y1;  // window: kx0, ky0, kx1, ky1; putpixel: x0, y0 only
  int color;              // putpixel: its colour; line, lineto: the drawing colour
};

class CallLog : public Recorder {
 public:
  CallLog() : previous_(set_recorder(this)) {}
  ~CallLog() override { set_recorder(previous_); }
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  void window(double kx0, double ky0, double kx1, double ky1) override {
    calls.push_back({Call::window, kx0, ky0, kx1, ky1, 0});
  }
  void putpixel(double x, double y, int color) override {
    calls.push_back({Call::putpixel, x, y, x, y, color});
  }
  void line(double x0, double y0, double x1, double y1, int color) override {
    calls.push_back({Call::line, x0, y0, x1, y1, color});
  }
  void lineto(double x0, double y0, double x1, double y1, int color) override {
    calls.push_back({Call::lineto, x0, y0, x1, y1, color});
  }

  std::size_t count(Call::Kind k) const {
    std::size_t n = 0;
    for (const Call& c : calls) n += c.kind == k;
    return n;
  }

  std::vector<Call> calls;

 private:
  Recorder* previous_;
};

}  // namespace drawing

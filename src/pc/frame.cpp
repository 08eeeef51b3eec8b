/*
 * Copies a screen's picture and generation counter into an otherwise default frame.
 */
#include "pc/frame.h"

namespace pc {

Frame frame_of(const Screen& screen) {
  Frame f;
  f.pixels = screen.pixels;
  f.colors = screen.colors();
  f.generation = screen.generation;
  return f;
}

}  // namespace pc

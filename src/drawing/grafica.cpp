/*
 * Enters graphics mode, then on request loads the sixteen colour indices from a table or a
 * formula; the palette calls act on the mode in force, so grafica() runs first.
 */
#include "drawing/grafica.h"

#include <string>

#include "pc/console.h"
#include "pc/exit.h"
#include "pc/graphics.h"

void grafica() {
  int gdriver = DETECT, gmode = 0, errorcode;
  initgraph(&gdriver, &gmode, "");
  // Kept in a variable because BGI's graphresult() resets the error once read, and the message
  // below still needs it.
  errorcode = graphresult();
  if (errorcode != grOk) {
    console_write(std::string("Graphics error: ") + grapherrormsg(errorcode) + "\n");
    console_write("Press any key to halt:");
    getch();
    throw pc::ProgramExit{1};
  }
}

void grafica_palette(int iniz, int fin) {
  // The standard palette: a grey ramp to white in 1..4, dark and bright red, green, blue,
  // yellow and magenta in 5..14, and a light grey (48, not 63) in 15.
  static constexpr int standard[16][3] = {{0, 0, 0},    {20, 20, 20}, {30, 30, 30}, {42, 42, 42},
                                          {63, 63, 63}, {40, 0, 0},   {63, 0, 0},   {0, 40, 0},
                                          {0, 63, 0},   {0, 0, 40},   {0, 0, 63},   {40, 40, 0},
                                          {63, 63, 0},  {40, 0, 40},  {63, 0, 63},  {48, 48, 48}};
  if (iniz == 0 && fin == 0) {
    for (int j = 0; j < 16; ++j) setrgbpalette(j, standard[j][0], standard[j][1], standard[j][2]);
    // Points index j at register j; the default mapping sends some indices to other registers.
    for (int j = 0; j < 16; ++j) setpalette(j, j);
  }
  if (iniz == 0 && fin == 4) {
    for (int bo = 0; bo < 16; ++bo) {
      // From 3 at index 0, not quite black, to 63, the 6-bit maximum, at 15.
      setrgbpalette(bo, 4 * bo + 3, 4 * bo + 3, 4 * bo + 3);
      setpalette(bo, bo);
    }
  }
  if (iniz == 6 && fin == 8) {
    for (int bo = 1; bo < 16; ++bo) {
      // Index 1 gives (59, 7, 0), index 15 (3, 63, 0).
      setrgbpalette(bo, 63 - 4 * bo, 4 * bo + 3, 0);
      setpalette(bo, bo);
    }
  }
}

#include "drawing/sheet.h"

#include "drawing/grafica.h"
#include "drawing/widgets.h"
#include "pc/graphics.h"

void widget_sheet() {
  clearviewport();
  grafica_palette(0, 0);
  // A window that fills the screen down to just above the badge's corner.
  finestra(16, 16, 623, 439, 8, "vortaniq widgets");
  // A panel in the client area holding the two kinds of button, each with a caption.
  barra(48, 60, 591, 407);
  setcolor(4);
  outtextxy(80, 84, "Buttons, raised and pressed:");
  opzione(80, 112, 112, "Raised", 0);
  opzione(224, 112, 112, "Pressed", 1);
  setcolor(3);
  outtextxy(368, 118, "light = 0, light = 1");
  // A row as a dialog would have it.
  opzione(80, 168, 72, "OK", 0);
  opzione(168, 168, 72, "Cancel", 0);
  opzione(256, 168, 72, "Help", 1);
  // A smaller panel inside the large one: panels nest.
  barra(80, 224, 559, 375);
  setcolor(15);
  outtextxy(104, 248, "A panel: black, framed in greys 2, 3, 4.");
  outtextxy(104, 272, "The badge sits in the bottom right corner.");
  // The signature badge at its default place.
  zelmor(0, 0);
}

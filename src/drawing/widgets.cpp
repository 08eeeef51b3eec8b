#include "drawing/widgets.h"

#include "pc/graphics.h"

void barra(int x1, int y1, int x2, int y2) {
  setfillstyle(SOLID_FILL, 0);
  bar(x1, y1, x2, y2);
  setcolor(2);
  rectangle(x1, y1, x2, y2);
  setcolor(3);
  rectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  setcolor(4);
  rectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
}

void opzione(int x, int y, int lung, const char* stringa, int light) {
  const int tempcolor = getcolor();
  int col1, col3, col4;
  if (light == 0) {
    col1 = 1;  // raised: light upper left, dark lower right, white text
    col3 = 3;
    col4 = 4;
  } else {
    col1 = 3;  // pressed: dark upper left, light lower right, red text
    col3 = 1;
    col4 = 6;
  }
  // Upper and left bevel, three pixels deep.
  setcolor(col3);
  line(x + 3, y + 3, x + lung - 3, y + 3);
  line(x + 3, y + 3, x + 3, y + 17);
  line(x + 1, y + 1, x + lung - 1, y + 1);
  line(x + 1, y + 1, x + 1, y + 19);
  line(x + 2, y + 2, x + lung - 2, y + 2);
  line(x + 2, y + 2, x + 2, y + 18);
  // Lower and right bevel; drawn second, it owns the two corners where the bevels meet.
  setcolor(col1);
  line(x + lung - 3, y + 17, x + lung - 3, y + 3);
  line(x + lung - 3, y + 17, x + 3, y + 17);
  line(x + lung - 1, y + 19, x + lung - 1, y + 1);
  line(x + lung - 1, y + 19, x + 1, y + 19);
  line(x + lung - 2, y + 18, x + lung - 2, y + 2);
  line(x + lung - 2, y + 18, x + 2, y + 18);
  // The face, the text on it and the black outline.
  setfillstyle(SOLID_FILL, 2);
  bar(x + 4, y + 4, x + lung - 4, y + 16);
  setcolor(col4);
  outtextxy(x + 7, y + 7, stringa);
  setcolor(0);
  rectangle(x, y, x + lung, y + 20);
  setcolor(tempcolor);
}

void finestra(int x, int y, int x1, int y1, int lung, const char* stringa) {
  const int tempcolor = getcolor();
  setcolor(15);
  rectangle(x + 1, y + 1, x1 - 1, y1 - 1);
  rectangle(x + 2, y + 2, x1 - 2, y1 - 2);
  // Client area, then the title bar right of the box.
  setfillstyle(SOLID_FILL, 1);
  bar(x + 4, y + 19, x1 - 4, y1 - 4);
  setfillstyle(SOLID_FILL, 9);
  bar(x + 19, y + 4, x1 - 4, y + 18);
  // A black separator over the client area's top row, the outer and the inner black line.
  setcolor(0);
  line(x + 4, y + 19, x1 - 4, y + 19);
  rectangle(x, y, x1, y1);
  rectangle(x + 3, y + 3, x1 - 3, y1 - 3);
  // The box at the title bar's left end: its bevels, then its face.
  setcolor(3);
  line(x + 4, y + 4, x + 18, y + 4);
  line(x + 4, y + 4, x + 4, y + 18);
  line(x + 5, y + 5, x + 17, y + 5);
  line(x + 5, y + 5, x + 5, y + 17);
  setcolor(1);
  line(x + 18, y + 18, x + 18, y + 4);
  line(x + 18, y + 18, x + 4, y + 18);
  line(x + 17, y + 17, x + 17, y + 5);
  line(x + 17, y + 17, x + 5, y + 17);
  setfillstyle(SOLID_FILL, 2);
  bar(x + 6, y + 6, x + 16, y + 16);
  // The title, on the title bar.
  setcolor(4);
  outtextxy(x + lung + 18, y + 8, stringa);
  setcolor(tempcolor);
}

void zelmor(int x, int y) {
  if (x == 0 && y == 0) {
    x = 640;
    y = 450;
  }
  x = x - 27;
  y = y + 12;
  // Three concentric disks: rings in 8 and 7 about a black disk of radius 10.
  setfillstyle(SOLID_FILL, 8);
  setcolor(8);
  pieslice(x + 10, y + 5, 0, 360, 12);
  setfillstyle(SOLID_FILL, 7);
  setcolor(7);
  pieslice(x + 10, y + 5, 0, 360, 11);
  setfillstyle(SOLID_FILL, 0);
  setcolor(0);
  pieslice(x + 10, y + 5, 0, 360, 10);
  // Seven strokes that outline two slanted four-sided shapes ...
  setcolor(8);
  line(x, y + 10, x + 10, y);
  line(x + 7, y + 10, x + 17, y);
  line(x + 10, y, x + 10, y + 7);
  line(x + 7, y + 10, x + 7, y + 3);
  line(x + 17, y, x + 17, y + 10);
  line(x + 14, y + 3, x + 14, y + 10);
  line(x + 14, y + 10, x + 17, y + 10);
  // ... which the flood fills paint from inside.
  setfillstyle(SOLID_FILL, 7);
  floodfill(x + 9, y + 2, 8);
  floodfill(x + 16, y + 2, 8);
}

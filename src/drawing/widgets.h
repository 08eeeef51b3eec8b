// Bevelled interface widgets and the signature badge, drawn straight in pixel coordinates
// through the graphics library (not through the world window). Colours are indices; under the
// standard palette 0 is black, 1 to 4 greys from dark to white, 6 bright red, 7 dark green,
// 8 bright green, 9 dark blue and 15 light grey. The gallery itself draws none of them.
#pragma once

// Dark panel from (x1, y1) top left to (x2, y2) bottom right: filled in 0, framed by three
// rectangles in 2, 3 and 4 from the outside in. Leaves the drawing colour at 4 and the fill at
// solid 0.
void barra(int x1, int y1, int x2, int y2);
// Button with its black outline from (x, y) to (x + lung, y + 20) and `stringa` at (x + 7,
// y + 7). light == 0 draws it raised (light upper left, white text), any other value pressed
// (dark upper left, red text). Restores the drawing colour; leaves the fill at solid 2.
void opzione(int x, int y, int lung, const char* stringa, int light);
// Window frame from (x, y) to (x1, y1): from the outside in a black line, two light-grey
// lines and a black line; then a dark-blue title bar with a bevelled box at its left end
// (columns x + 4 to x + 18) and the dark-grey client area below it. The title `stringa` starts
// at (x + lung + 18, y + 8). Restores the drawing colour; leaves the fill at solid 2.
void finestra(int x, int y, int x1, int y1, int lung, const char* stringa);
// Round badge: disks centred at (x - 17, y + 17) (rings in 8 and 7 about a black disk of
// radius 10) with two slanted shapes in 7 outlined in 8. (0, 0) stands for (640, 450), the
// bottom right corner of the screen. Leaves the drawing colour at 8 and the fill at solid 7.
void zelmor(int x, int y);

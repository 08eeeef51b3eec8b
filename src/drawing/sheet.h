// A sample sheet of the bevelled widgets, for people who build screens on the drawing layer.
#pragma once

// Clears the screen (clearviewport), loads the standard palette (grafica_palette(0, 0)) and draws
// on the current machine, which must be in graphics mode: a finestra with a title, a barra panel
// inside it, one opzione raised and one pressed with their texts, and zelmor(0, 0) in the bottom
// right corner. Leaves the drawing colour at 8 and the fill at solid colour 7 (zelmor's).
void widget_sheet();

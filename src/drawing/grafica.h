// Graphics start-up and the three palettes of the gallery.
#pragma once

// Enters graphics mode through auto-detection. On failure writes "Graphics error: <message>",
// then "Press any key to halt:", reads one key without echo and ends the program with status 1
// (throws pc::ProgramExit{1}).
void grafica();

// Loads a palette scheme: (0, 0) the standard palette, (0, 4) a grey ramp, (6, 8) a red to
// green ramp that leaves index 0 alone. Any other pair changes nothing.
void grafica_palette(int iniz, int fin);

// The e-map's own fonts in a paint manager's font table of the current language.
#pragma once

class CPaintManagerUI;

// The index of a font of this face, height and weight (not underlined, not italic) in the
// paint manager's table of the current language's code page, added when none is there yet;
// -1 when it cannot be made.
int EMapFontIndex(CPaintManagerUI* pm, const char* face, int height, bool bold);

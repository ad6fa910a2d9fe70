/*
 * Searches the table before adding, so repeated calls with the same values share one entry.
 */
#include "client/emap/emap_font.h"

#include "compat/uitk/paint_manager.h"

int EMapFontIndex(CPaintManagerUI* pm, const char* face, int height, bool bold) {
    if (!pm || !face) return -1;
    const int cp = CPaintManagerUI::GetLangCodePage();
    const int count = pm->GetFontCount(cp);
    for (int i = 0; i < count; ++i) {
        const TFontInfo* f = pm->GetFontInfo(i);
        if (f && f->sFontName == face && f->iSize == height && f->bBold == bold && !f->bUnderline && !f->bItalic)
            return i;
    }
    // The count taken before the insertion serves as the new font's index.
    return pm->AddFont(face, height, bold, false, false, cp) ? count : -1;
}

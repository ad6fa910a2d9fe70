/*
 * Answers to its interface name in either letter case, measures the text as double-byte characters
 * and leaves the drawing to the inherited PaintMeasuredText.
 */
#include "client/uikit/show_text_label.h"

#include <strings.h>

#include "compat/uitk/paint_manager.h"

LPVOID CShowTextLabel::GetInterface(const char* name) {
    if (name && strcasecmp(name, "showtextlabel") == 0) return this;
    return CLabelUI::GetInterface(name);
}

int CShowTextLabel::MeasureFixLength() { return MeasureDoubleByteText(m_pManager, m_iFont, m_sText.Str()); }

void CShowTextLabel::PaintText(CUiCanvas* dc) { PaintMeasuredText(dc, m_uTextStyle); }

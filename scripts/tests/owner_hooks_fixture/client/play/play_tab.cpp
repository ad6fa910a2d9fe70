#include "client/play/play_env.h"

void CPlayTab::Run() {
    if (m_env.fnAsk && !m_env.fnAsk()) return;
    if (m_env.fnSelect) m_env.fnSelect(1);
    if (m_env.fnZoom) m_env.fnZoom(2);
    if (m_env.fnQuiet) m_env.fnQuiet();
    if (m_env.fnBare) m_env.fnBare();
    (m_env.fnListed ? m_env.fnListed : m_fnDone)();
    if (m_fnDone) m_fnDone();
    if (m_fnDrag) m_fnDrag();
    if (m_fnScroll) m_fnScroll();
    if (m_fnCount) m_fnCount();
    if (m_fnTested) m_fnTested();
}

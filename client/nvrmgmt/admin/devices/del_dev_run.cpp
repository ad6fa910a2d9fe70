/*
 * Runs the deletions as a small state machine driven by replies and timers. Start locks the page
 * and sends the first request; each success removes a row and sets the pause timer, whose tick
 * sends the next. A row leaves the list only when its device is deleted or gone, so the first
 * checked row is the one being worked on. Endings after Start go through EndRemoving, which
 * unlocks the page.
 */
#include "client/nvrmgmt/admin/devices/del_dev_run.h"

#include "client/nvrmgmt/admin/devices/del_dev_rows.h"

size_t CDelDevRun::CheckedCount() const {
    size_t n = 0;
    for (const TDelRunRow& r : m_vecRows) n += r.bChecked ? 1 : 0;
    return n;
}

int CDelDevRun::FindFirstCheckDev() const {
    for (size_t i = 0; i < m_vecRows.size(); i++)
        if (m_vecRows[i].bChecked) return int(i);
    return -1;
}

void CDelDevRun::RemoveFirstChecked() {
    const int row = FindFirstCheckDev();
    if (row >= 0) m_vecRows.erase(m_vecRows.begin() + row);
}

void CDelDevRun::Start() {
    m_bIsRemoving = true;
    // With nothing checked the run is not busy, and DeleteNext unlocks the page at once.
    m_bBusy = CheckedCount() > 0;
    m_host.Lock(true);
    DeleteNext();
}

void CDelDevRun::DeleteNext() {
    if (!m_bIsRemoving) {
        m_bBusy = false;
        return;
    }
    const int row = FindFirstCheckDev();
    if (row < 0) {
        EndRemoving();
        return;
    }
    const uint8_t devId = m_vecRows[size_t(row)].byDevId;
    // Answering no ends the whole run, and the remaining checked rows stay.
    if (devId > DECODER_BASE_ID && m_host.DecoderInUse(devId) && !m_host.Ask(kDelTxtDecoderInUse)) {
        EndRemoving();
        return;
    }
    switch (m_host.SendDelete(devId)) {
        case kDelSent: m_host.SetTimer(ID_TIMER_DEL_TIMEOUT, kDelReplyWaitMs); break;
        case kDelGone:
            // No reply will come for this device, so the row is removed here and the pause timer
            // carries the run on.
            RemoveFirstChecked();
            m_host.SetTimer(ID_TIMER_DEL_DEVICE, m_nDelInterval);
            break;
        case kDelNotSent:
            // Nothing can answer a request that never left: the page is given back.
            EndRemoving();
            break;
    }
}

void CDelDevRun::OnNvrDelDvsRes(uint16_t result, uint32_t code) {
    m_host.KillTimer(ID_TIMER_DEL_TIMEOUT);
    // A reply that arrives after the run has ended changes no rows.
    if (!m_bIsRemoving) return;
    if (result == kDelResDeleted) {
        RemoveFirstChecked();
        m_host.SetTimer(ID_TIMER_DEL_DEVICE, m_nDelInterval);
        return;
    }
    if (result == kDelResTimeout) {
        m_host.Tell(kDelTxtNoReply, 0);
    } else if (result == kDelResRefused && code == kDelCodeRestorePolicy) {
        // Once the policy lets go of the device the same device is sent again.
        if (m_host.Ask(kDelTxtRestorePolicy) && m_host.ClearRestoreSwitch()) {
            m_host.SetTimer(ID_TIMER_DEL_DEVICE, m_nDelInterval);
            return;
        }
    } else {
        m_host.Tell(kDelTxtRefused, code);
    }
    EndRemoving();
}

void CDelDevRun::OnTimer(int id) {
    // Window timers repeat until killed, so each is stopped at its first tick.
    m_host.KillTimer(id);
    if (id == ID_TIMER_DEL_DEVICE) {
        DeleteNext();
    } else if (id == ID_TIMER_DEL_TIMEOUT && m_bIsRemoving) {
        m_host.Tell(kDelTxtNoReply, 0);
        EndRemoving();
    }
}

void CDelDevRun::EndRemoving() {
    // Both flags fall before the unlock, so a host that asks for the state while unlocking finds
    // the run over.
    m_bIsRemoving = false;
    m_bBusy = false;
    m_host.Lock(false);
}

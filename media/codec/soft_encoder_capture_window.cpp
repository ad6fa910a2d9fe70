/*
 * Connects a capture window to one driver obtained from a replaceable source and passes its frames
 * to the window's callback. Calls to the driver go through m_lock, except during disconnection;
 * without a driver they fail or do nothing. Frames take no lock and read the callback atomically.
 */
#include "media/codec/soft_encoder_capture_window.h"

namespace {

std::unique_ptr<ICapDriver> NoDrivers(int) { return nullptr; }

std::atomic<PCAPDRIVERSOURCE> g_pfDriverSource{&NoDrivers};

}  // namespace

// Null brings back the source without drivers. Windows already connected keep their driver.
void CapSetDriverSource(PCAPDRIVERSOURCE pfSource) { g_pfDriverSource = pfSource ? pfSource : &NoDrivers; }

CCapWindow::~CCapWindow() { DriverDisconnect(); }

void CCapWindow::SetVideoStreamCallback(PCAPVIDEOSTREAMPROC pf) { m_pfCallback = pf; }

void CCapWindow::Deliver(void* ctx, VIDEOHDR* hdr) {
    auto* self = static_cast<CCapWindow*>(ctx);
    // Read once into a local, so the pointer tested is the pointer called even if it is cleared
    // meanwhile.
    if (PCAPVIDEOSTREAMPROC pf = self->m_pfCallback) pf(self, hdr);
}

bool CCapWindow::DriverConnect(int nIndex) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_pcDriver) return false;
    m_pcDriver = g_pfDriverSource.load()(nIndex);
    if (!m_pcDriver) return false;
    m_pcDriver->SetFrameSink(&CCapWindow::Deliver, this);
    return true;
}

void CCapWindow::DriverDisconnect() {
    std::unique_ptr<ICapDriver> d;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Moved out so that stopping runs without m_lock: a frame callback that queries the window
        // meanwhile does not block on it.
        d = std::move(m_pcDriver);
    }
    if (d) {
        d->StopStreaming();
        d->SetFrameSink(nullptr, nullptr);
    }
}

bool CCapWindow::GetSequenceSetup(CAPTUREPARMS* p) {
    std::lock_guard<std::mutex> g(m_lock);
    return m_pcDriver && p && m_pcDriver->GetSequenceSetup(p);
}

bool CCapWindow::SetSequenceSetup(const CAPTUREPARMS& t) {
    std::lock_guard<std::mutex> g(m_lock);
    return m_pcDriver && m_pcDriver->SetSequenceSetup(t);
}

bool CCapWindow::IsCapturing() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_pcDriver && m_pcDriver->IsCapturing();
}

bool CCapWindow::CaptureSequenceNoFile() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_pcDriver && m_pcDriver->StartStreaming();
}

void CCapWindow::CaptureStop() {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_pcDriver) m_pcDriver->StopStreaming();
}

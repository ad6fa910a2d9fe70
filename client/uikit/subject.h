// The client's plain observer pair, and the scoped guard of a critical section.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

class CObserver {
public:
    virtual ~CObserver() = default;
    virtual void Update(CObserver* sender, uint32_t event, uint32_t value1, uint32_t value2) = 0;
};

// Tells its observers, in attachment order, of events; it does not own them.
class CSubject {
public:
    virtual ~CSubject() = default;
    virtual void Attach(CObserver* observer);
    virtual void Detach(CObserver* observer);
    void DetachAll() { m_aObservers.clear(); }
    // Every observer but the sender hears the event.
    void NotifyObservers(CObserver* sender, uint32_t event, uint32_t value1, uint32_t value2);

protected:
    std::vector<CObserver*> m_aObservers;
};

// A critical section: the same thread may enter again.
using CRITICAL_SECTION_UI = std::recursive_mutex;

class CCriticalLock {
public:
    explicit CCriticalLock(CRITICAL_SECTION_UI* section) : m_pSection(section) {
        if (m_pSection) m_pSection->lock();
    }
    virtual ~CCriticalLock() {
        if (m_pSection) m_pSection->unlock();
    }
    CCriticalLock(const CCriticalLock&) = delete;
    CCriticalLock& operator=(const CCriticalLock&) = delete;

private:
    CRITICAL_SECTION_UI* m_pSection;
};

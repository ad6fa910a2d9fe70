/*
 * Keeps bare observer pointers in a vector: null is ignored, an observer attached twice hears each
 * event twice, and Detach takes out only its first entry.
 */
#include "client/uikit/subject.h"

#include <algorithm>

void CSubject::Attach(CObserver* observer) {
    if (observer) m_aObservers.push_back(observer);
}

void CSubject::Detach(CObserver* observer) {
    if (!observer) return;
    auto it = std::find(m_aObservers.begin(), m_aObservers.end(), observer);
    if (it != m_aObservers.end()) m_aObservers.erase(it);
}

void CSubject::NotifyObservers(CObserver* sender, uint32_t event, uint32_t value1, uint32_t value2) {
    for (CObserver* o : m_aObservers)
        if (o != sender) o->Update(sender, event, value1, value2);
}

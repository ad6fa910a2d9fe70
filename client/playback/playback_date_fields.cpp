#include "client/playback/playback_date_fields.h"

#include <ctime>

#include "client/uikit/calendar.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/date_time_ctrl.h"
#include "compat/uitk/paint_manager.h"

int64_t ComposeLocal(CPaintManagerUI& pm, const char* date, const char* time) {
    int y = 1970, mo = 1, d = 1;
    if (CControlUI* c = pm.FindControl(date))
        if (auto* m = static_cast<CCMonthUI*>(c->GetInterface("CMonth")))
            y = m->GetYear(), mo = m->GetMonth(), d = m->GetDay();
    std::tm t{};
    if (CControlUI* c = pm.FindControl(time))
        if (auto* tc = static_cast<CDuiTimeCtrl*>(c->GetInterface("duiTimeCtrl"))) t = TimeGetLocalTm(tc->GetTime());
    return MakeTime64(y, mo, d, t.tm_hour, t.tm_min, t.tm_sec);
}

void PutLocal(CPaintManagerUI& pm, const char* date, const char* time, int64_t t) {
    if (CControlUI* c = pm.FindControl(date))
        if (auto* m = static_cast<CCMonthUI*>(c->GetInterface("CMonth"))) {
            m->SetTimeSilent(t);
            m->Invalidate();
        }
    if (CControlUI* c = pm.FindControl(time))
        if (auto* tc = static_cast<CDuiTimeCtrl*>(c->GetInterface("duiTimeCtrl"))) {
            tc->SetTime(t);
            tc->Invalidate();
        }
}

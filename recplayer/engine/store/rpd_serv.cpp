// The block manager's service thread ("BlkmgrServThread"): released partitions are handed
// to it so that closing their files never holds up the thread that dropped the last
// reference.
#include "rpd_log.h"
#include "rpd_store_internal.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include "platform/osapi/osapi_task.h"

namespace {
class CBlkServ {
public:
    CBlkServ() {
        m_th.Start("BlkmgrServThread", 60, 0, [this] {
            pthread_setname_np(pthread_self(), "BlkmgrServThrea");
            Run();
        });
    }
    ~CBlkServ() {
        {
            std::lock_guard<std::mutex> lk(m_mtx);
            m_bQuit = true;
        }
        m_cv.notify_all();
        m_th.Join();
    }
    void Put(std::unique_ptr<CRpdPartition> p) {
        {
            std::lock_guard<std::mutex> lk(m_mtx);
            m_queue.push_back(std::move(p));
        }
        m_cv.notify_one();
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lk(m_mtx);
        for (;;) {
            m_cv.wait(lk, [this] { return m_bQuit || !m_queue.empty(); });
            while (!m_queue.empty()) {
                std::unique_ptr<CRpdPartition> p = std::move(m_queue.front());
                m_queue.pop_front();
                lk.unlock();
                p.reset();  // closes the partition's files
                lk.lock();
            }
            if (m_bQuit) return;
        }
    }
    std::mutex m_mtx;
    std::condition_variable m_cv;
    std::deque<std::unique_ptr<CRpdPartition>> m_queue;
    bool m_bQuit = false;
    COsApiTask m_th;
};

CBlkServ& Serv() {
    static CBlkServ s_serv;
    return s_serv;
}
}  // namespace

void blk_fds_put2close(std::unique_ptr<CRpdPartition> pPart) { Serv().Put(std::move(pPart)); }

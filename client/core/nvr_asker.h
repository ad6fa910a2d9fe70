// Asks an NVR away from the thread that runs the windows. A question is a function that may
// wait for the NVR's answers (the library's synchronous requests); the questions of one
// asker run one after the other, in the order asked, on a thread of their own (a dispatcher
// takes one synchronous request at a time), and each returns what is to be done with its
// answer, which runs later on the thread that made the asker, handed over through a hidden
// window. While questions are out the owner
// shows that it waits. An asker that ends first drops the answers still to come: their
// questions finish on their threads and only free what they hold. Askers given the same
// lane (an NVR's index) run their questions one at a time between them, since an NVR's
// dispatcher refuses a synchronous request while another one waits.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

class CNvrAsker {
public:
    // What the window thread does with an answer.
    using Answer = std::function<void()>;
    // Runs away from the window thread; returns the answer's handling (empty for none).
    using Question = std::function<Answer()>;

    static constexpr int kNoLane = -1;
    explicit CNvrAsker(int lane = kNoLane);
    ~CNvrAsker();
    CNvrAsker(const CNvrAsker&) = delete;
    CNvrAsker& operator=(const CNvrAsker&) = delete;

    // Starts the question; false when the hand-over window cannot be made (nothing runs).
    bool Ask(Question question);
    // Questions whose answers have not been handled yet.
    int Outstanding() const;
    bool Busy() const { return Outstanding() > 0; }
    // Handles the answers that came (the hand-over window does this by itself).
    void DeliverAnswers();

    // The lane's turn for a request made outside the askers (a save that waits on the window
    // thread): held while the request waits, it meets no question of that lane, which would
    // have the NVR's dispatcher refuse it. Waits for the question running, if any; no lock
    // for kNoLane. A thread that holds the lane (a question of it, or a turn taken already)
    // takes it again at once.
    static std::unique_lock<std::recursive_mutex> TakeTurn(int lane);

    struct TShared;

private:
    class CHandoverWnd;
    std::shared_ptr<TShared> m_shared;
    std::unique_ptr<CHandoverWnd> m_pWnd;
    int m_nOutstanding = 0;
};

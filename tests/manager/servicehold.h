#ifndef SERVICEHOLD_H
#define SERVICEHOLD_H

// Requests held at the stateful local service: the chosen requests of one
// path wait on the service's worker thread until released, and are then
// applied and answered as usual; or they are answered by a reply of the
// test's own. The order in which the watched requests were applied is kept.

#include <QAtomicInt>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "statefulwritingservice.h"

class ServiceHold
{
public:
    // Which requests of the path are held; all of them when none is given.
    using Choice = std::function<bool(const FakeRequest &)>;
    // What a held request gets once released; none lets the state answer it.
    using Answer = std::function<std::optional<FakeReply>(const FakeRequest &)>;

    ServiceHold(StatefulWritingService &service, const QString &path, int count, Choice choose = nullptr)
        : m_service(service), m_state(std::make_shared<State>())
    {
        m_state->left = count;
        watch(path, std::move(choose));
    }

    ~ServiceHold()
    {
        release();
        for (const QString &path : qAsConst(m_watched))
            m_service.setComputedReply(path, nullptr);
    }
    ServiceHold(const ServiceHold &) = delete;
    ServiceHold &operator=(const ServiceHold &) = delete;

    // Another path whose requests only count in the applied order.
    void alsoWatch(const QString &path) { watch(path, [](const FakeRequest &) { return false; }); }

    int held() const { return m_state->held.loadAcquire(); }
    void release(Answer answer = nullptr)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->answer = std::move(answer);
        m_state->released = true;
        m_state->wake.notify_all();
    }
    // The watched paths in the order their requests were applied.
    QStringList appliedOrder() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->applied;
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable wake;
        int left = 0;
        bool released = false;
        Answer answer;
        QAtomicInt held;
        QStringList applied;
    };

    void watch(const QString &path, Choice choose)
    {
        m_watched << path;
        const std::shared_ptr<State> state = m_state;
        m_service.setComputedReply(path, [state, path, choose](const FakeRequest &request) {
            std::unique_lock<std::mutex> lock(state->mutex);
            if (!state->released && state->left > 0 && (!choose || choose(request))) {
                --state->left;
                state->held.ref();
                state->wake.wait(lock, [&state] { return state->released; });
                if (const std::optional<FakeReply> own = state->answer ? state->answer(request) : std::nullopt)
                    return own;
            }
            state->applied << path;
            return std::optional<FakeReply>();
        });
    }

    StatefulWritingService &m_service;
    std::shared_ptr<State> m_state;
    QStringList m_watched;
};

#endif

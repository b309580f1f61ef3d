/*
 * Steps added with then run in order: a QTimer polls the current step's condition every PollMs,
 * and waiting_ times how long that step has waited. A timeout or the last action stops the timer
 * and emits finished.
 */
#include "Scenario.h"

namespace {
constexpr int PollMs = 20;
}

Scenario::Scenario(int stepTimeoutMs, QObject *parent)
    : QObject(parent)
    , stepTimeoutMs_(stepTimeoutMs)
{
    poll_.setInterval(PollMs);
    connect(&poll_, &QTimer::timeout, this, &Scenario::poll);
}

void Scenario::then(const QString &what, Condition ready, Action action)
{
    steps_.append({what, std::move(ready), std::move(action)});
}

void Scenario::start()
{
    next_ = 0;
    waiting_.start();
    poll_.start();
}

void Scenario::poll()
{
    if (next_ >= steps_.size())
        return;
    const Step &step = steps_[next_];
    if (!step.ready()) {
        if (waiting_.elapsed() > stepTimeoutMs_) {
            poll_.stop();
            emit finished(QStringLiteral("timed out waiting for: %1").arg(step.what));
        }
        return;
    }
    // Move on before acting, so that the action may itself look at the
    // state without this step being polled again.
    const Action action = step.action;
    ++next_;
    waiting_.restart();
    action();
    if (next_ >= steps_.size()) {
        poll_.stop();
        emit finished(QString());
    }
}

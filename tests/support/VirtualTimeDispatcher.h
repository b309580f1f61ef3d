#pragma once

#include <QAbstractEventDispatcher>

#include <functional>
#include <map>

// An event loop whose clock only moves when the test says so. Timers wait
// on a virtual clock: advance() runs every timer that falls due within the
// time given, in the order they fall due, with the clock standing at each
// one's moment. A timeout of seconds then costs nothing, and a run is the
// same run every time for the same inputs.
//
// Install it before the application object exists:
//     QCoreApplication::setEventDispatcher(new VirtualTimeDispatcher);
// There are no sockets in such a test: a socket notifier is refused.
class VirtualTimeDispatcher : public QAbstractEventDispatcher
{
    Q_OBJECT
public:
    explicit VirtualTimeDispatcher(QObject *parent = nullptr);
    ~VirtualTimeDispatcher() override;

    // The one installed on the main thread, if any.
    static VirtualTimeDispatcher *instance();

    // Virtual milliseconds since the last reset().
    qint64 now() const { return now_; }
    // Delivers posted events and runs every timer due up to now + ms, each
    // at its own moment; the clock then stands at now + ms.
    void advance(qint64 ms);
    // The clock back to 0; timers still registered keep their distance.
    void reset();
    // Called after every timer event and every round of posted events, so
    // a test can look at the program between two of its events.
    void setAfterEvent(std::function<void()> afterEvent) { afterEvent_ = std::move(afterEvent); }
    int timerCount() const { return static_cast<int>(timers_.size()); }

    // Posted events and the timers due now; the clock does not move.
    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;

    void registerSocketNotifier(QSocketNotifier *notifier) override;
    void unregisterSocketNotifier(QSocketNotifier *notifier) override;

    using QAbstractEventDispatcher::registerTimer;
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject *object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject *object) override;
    QList<TimerInfo> registeredTimers(QObject *object) const override;
    int remainingTime(int timerId) override;

    void wakeUp() override { posted_ = true; }
    void interrupt() override { }

private:
    struct Timer
    {
        QObject *object = nullptr;
        qint64 interval = 0;
        Qt::TimerType type = Qt::CoarseTimer;
        qint64 due = 0;
        // Timers due at the same moment run in the order they were set.
        quint64 order = 0;
    };

    bool deliverPosted();
    // The timer due first, if it is due by `until`; 0 for none.
    int nextDue(qint64 until) const;
    void fire(int timerId);
    void afterEvent();

    qint64 now_ = 0;
    quint64 order_ = 0;
    bool posted_ = false;
    std::map<int, Timer> timers_;
    std::function<void()> afterEvent_;
    // Events run at one moment without the clock moving, against a timer
    // that keeps itself due for ever.
    int firedAtNow_ = 0;
};

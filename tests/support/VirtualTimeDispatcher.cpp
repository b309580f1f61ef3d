/*
 * Timers live in a map keyed by id, each holding its due time on the virtual clock and a sequence
 * number that breaks ties. advance() alternates between draining posted events and firing the
 * earliest timer due by the target time, moving now_ to each timer's moment. processEvents()
 * drains posted events and runs only timers already due. wakeUp() sets the flag that
 * deliverPosted() loops on. The after-event hook runs after each timer and each drained batch of
 * posted events, and firedAtNow_ and the round counter end a run whose clock can no longer move.
 */
#include "VirtualTimeDispatcher.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>

namespace {
// More events than this at one moment is a loop, not a program.
constexpr int MostEventsAtOneMoment = 1000000;
} // namespace

VirtualTimeDispatcher::VirtualTimeDispatcher(QObject *parent)
    : QAbstractEventDispatcher(parent)
{ }

VirtualTimeDispatcher::~VirtualTimeDispatcher() = default;

VirtualTimeDispatcher *VirtualTimeDispatcher::instance()
{
    return qobject_cast<VirtualTimeDispatcher *>(QAbstractEventDispatcher::instance());
}

void VirtualTimeDispatcher::reset()
{
    // Due times are rebased so each timer keeps its distance from the clock: a timer due at 1500
    // with now at 1000 is due at 500 after the reset.
    for (auto &[id, timer] : timers_)
        timer.due -= now_;
    now_ = 0;
    firedAtNow_ = 0;
}

bool VirtualTimeDispatcher::deliverPosted()
{
    bool delivered = false;
    // An event posted while others are delivered wakes the dispatcher
    // again, and goes in the next round.
    for (int round = 0; posted_; ++round) {
        if (round > MostEventsAtOneMoment)
            qFatal("posted events keep posting more at %lld ms", now_);
        // Cleared before sending, so a post made during delivery sets it again through wakeUp()
        // and forces another round.
        posted_ = false;
        QCoreApplication::sendPostedEvents();
        // The plain call leaves DeferredDelete events out, so deleteLater() requests are run by
        // this second call in the same round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delivered = true;
    }
    if (delivered)
        afterEvent();
    return delivered;
}

int VirtualTimeDispatcher::nextDue(qint64 until) const
{
    int found = 0;
    const Timer *first = nullptr;
    for (const auto &[id, timer] : timers_) {
        if (timer.due > until)
            continue;
        // Earliest due wins, and on equal due times the lower order wins: timers due at 50 with
        // orders 3 and 7 fire order 3 first.
        if (!first || timer.due < first->due || (timer.due == first->due && timer.order < first->order)) {
            first = &timer;
            found = id;
        }
    }
    return found;
}

void VirtualTimeDispatcher::fire(int timerId)
{
    const auto it = timers_.find(timerId);
    if (it == timers_.end())
        return;
    Timer &timer = it->second;
    // The clock only moves forward, and each new moment starts the runaway count again.
    if (timer.due > now_) {
        now_ = timer.due;
        firedAtNow_ = 0;
    }
    if (++firedAtNow_ > MostEventsAtOneMoment)
        qFatal("timers keep firing at %lld ms", now_);
    // Due again one interval on, unless the event stops or restarts it.
    timer.due += std::max<qint64>(timer.interval, 0);
    // A fresh order puts a re-armed timer behind others due at the same moment, so two
    // zero-interval timers take turns instead of one starving the other.
    timer.order = ++order_;
    // Copied out before sending, because the handler may unregister the timer and erase the entry
    // that timer refers to.
    QObject *object = timer.object;
    QTimerEvent event(timerId);
    QCoreApplication::sendEvent(object, &event);
    afterEvent();
}

void VirtualTimeDispatcher::afterEvent()
{
    if (afterEvent_)
        afterEvent_();
}

void VirtualTimeDispatcher::advance(qint64 ms)
{
    // A negative ms counts as zero, so the target is never behind the clock.
    const qint64 until = now_ + std::max<qint64>(ms, 0);
    for (;;) {
        deliverPosted();
        const int next = nextDue(until);
        // Each pass drains posted events before choosing a timer, so an event posted by one timer
        // runs before the next timer fires.
        if (next == 0)
            break;
        fire(next);
    }
    // The last timer may have fired before until; the clock then jumps there. With now at 100 and
    // one timer due at 200, advance(250) fires it at 200 and leaves the clock at 350.
    if (until > now_) {
        now_ = until;
        firedAtNow_ = 0;
    }
    deliverPosted();
}

bool VirtualTimeDispatcher::processEvents(QEventLoop::ProcessEventsFlags)
{
    emit awake();
    bool worked = deliverPosted();
    // Each timer due now runs once: a zero-interval timer that stays
    // registered runs again on the next call.
    QList<int> due;
    for (const auto &[id, timer] : timers_) {
        if (timer.due <= now_)
            due.append(id);
    }
    std::sort(due.begin(), due.end(), [this](int a, int b) { return timers_.at(a).order < timers_.at(b).order; });
    for (int id : std::as_const(due)) {
        // An earlier timer's event may have stopped or restarted this one; it is skipped then
        // rather than fired late or twice.
        if (timers_.count(id) == 0 || timers_.at(id).due > now_)
            continue;
        fire(id);
        worked = true;
    }
    worked = deliverPosted() || worked;
    return worked;
}

void VirtualTimeDispatcher::registerSocketNotifier(QSocketNotifier *)
{
    // The notifier is not stored, so unregisterSocketNotifier() has nothing to remove.
    qWarning("VirtualTimeDispatcher: socket notifiers are not served on a virtual clock");
}

void VirtualTimeDispatcher::unregisterSocketNotifier(QSocketNotifier *)
{ }

void VirtualTimeDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject *object)
{
    // Registering an id again replaces its entry; due counts from the current virtual time, a
    // negative interval as zero.
    timers_[timerId] = Timer {object, interval, timerType, now_ + std::max<qint64>(interval, 0), ++order_};
}

bool VirtualTimeDispatcher::unregisterTimer(int timerId)
{
    return timers_.erase(timerId) > 0;
}

bool VirtualTimeDispatcher::unregisterTimers(QObject *object)
{
    return std::erase_if(timers_, [object](const auto &entry) { return entry.second.object == object; }) > 0;
}

QList<QAbstractEventDispatcher::TimerInfo> VirtualTimeDispatcher::registeredTimers(QObject *object) const
{
    QList<TimerInfo> infos;
    for (const auto &[id, timer] : timers_) {
        if (timer.object == object)
            infos.append(TimerInfo(id, static_cast<int>(timer.interval), timer.type));
    }
    return infos;
}

int VirtualTimeDispatcher::remainingTime(int timerId)
{
    const auto it = timers_.find(timerId);
    if (it == timers_.end())
        return -1;
    // An overdue timer reports 0 rather than a negative time; an unknown id reports -1.
    return static_cast<int>(std::max<qint64>(it->second.due - now_, 0));
}

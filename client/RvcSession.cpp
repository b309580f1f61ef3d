#include "RvcSession.h"

#include "ExitStatus.h"
#include "PortChoice.h"

#include <link/Protocol.h>
#include <platform/PortKinds.h>
#include <platform/RoutingPortService.h>

namespace {
QString secondsText(int milliseconds)
{
    return QString::number(milliseconds / 1000.0);
}
} // namespace

RvcSession::RvcSession(const Options &options, std::unique_ptr<SerialPortService> port, QObject *parent)
    : QObject(parent)
    , options_(options)
    , link_(port ? std::move(port) : std::make_unique<RoutingPortService>(), recorder_)
{
    for (QTimer *timer : {&greeting_, &answerTimer_, &reportTimer_})
        timer->setSingleShot(true);
    greeting_.setInterval(Protocol::GreetingDelayMs);
    answerTimer_.setInterval(options_.answerTimeoutMs);
    reportTimer_.setInterval(options_.reportTimeoutMs);
    connect(&greeting_, &QTimer::timeout, this, &RvcSession::greet);
    connect(&answerTimer_, &QTimer::timeout, this, &RvcSession::answerOverdue);
    connect(&reportTimer_, &QTimer::timeout, this, &RvcSession::reportOverdue);

    connect(&link_.port(), &SerialPortService::dataAvailable, &link_, &DeviceLink::readAvailable);
    // Whoever watches every datagram sees the state it brought before an
    // answered command runs on.
    connect(&link_, &DeviceLink::datagramProcessed, this, &RvcSession::datagram);
    connect(&link_, &DeviceLink::datagramProcessed, this, &RvcSession::onDatagram);
    connect(&link_, &DeviceLink::closed, this, &RvcSession::onClosed);
    connect(&link_, &DeviceLink::opened, this, &RvcSession::onOpened);
    connect(&link_, &DeviceLink::openFailed, this, &RvcSession::onOpenFailed);
}

RvcSession::~RvcSession() = default;

void RvcSession::start(std::function<void()> ready)
{
    const std::optional<PortEntry> port = PortChoice::resolve(options_.port, PortKinds::availablePorts());
    if (!port) {
        const PortChoice::Problem problem = PortChoice::unknownName(shownName());
        abort(problem.status, problem.message);
        return;
    }
    phase_ = Phase::Opening;
    ready_ = std::move(ready);
    PortOpenFailure failure;
    if (!link_.open(port->systemLocation, &failure))
        onOpenFailed(failure);
}

void RvcSession::onOpened()
{
    if (phase_ != Phase::Opening)
        return;
    phase_ = Phase::Greeting;
    greeting_.start();
}

void RvcSession::onOpenFailed(const PortOpenFailure &failure)
{
    if (phase_ != Phase::Opening)
        return;
    const PortChoice::Problem problem = PortChoice::openFailed(shownName(), failure);
    abort(problem.status, problem.message);
}

void RvcSession::greet()
{
    if (phase_ != Phase::Greeting || !state().CommOpen)
        return;
    send({{Protocol::CmdVerbinden}}, Protocol::CmdVerbinden, [this] {
        phase_ = Phase::Talking;
        const std::function<void()> ready = std::move(ready_);
        ready();
    });
}

void RvcSession::send(std::span<const CommandQueue::Command> commands, int last, std::function<void()> answered)
{
    if (phase_ == Phase::Done)
        return;
    // Nothing waits between the steps of a command, so only an RVC that has
    // stopped answering can leave the queue too full.
    if (!state().BufferUit.appendTogether(commands)) {
        retriesLeft_ = 0;
        answerOverdue();
        return;
    }
    await(last, std::move(answered));
    link_.sendNext();
}

void RvcSession::sendAtOnce(int code, std::initializer_list<int> payload, std::function<void()> answered)
{
    if (phase_ == Phase::Done)
        return;
    // What waited to follow the overtaken answer goes with it: it would
    // leave on the next datagram from the RVC, whatever that is, and be
    // the one written again if this answer were lost.
    state().BufferUit.clear();
    await(code, std::move(answered));
    link_.sendAtOnce(code, payload);
}

void RvcSession::writeAtOnce(int code, std::initializer_list<int> payload)
{
    if (!isOpen())
        return;
    link_.sendAtOnce(code, payload);
}

void RvcSession::await(int code, std::function<void()> answered)
{
    awaited_ = code;
    retriesLeft_ = options_.answerRetries;
    answered_ = std::move(answered);
    answerTimer_.start();
}

void RvcSession::follow(std::function<bool()> report)
{
    report_ = std::move(report);
    reportTimer_.start();
}

void RvcSession::onDatagram(int code)
{
    if (phase_ == Phase::Done)
        return;
    if (code == Protocol::CmdPositieMelding) {
        if (!report_)
            return;
        reportTimer_.start();
        // The handler may end the talk, which drops it: it runs from a copy.
        const std::function<bool()> report = report_;
        if (report()) {
            report_ = {};
            reportTimer_.stop();
        }
        return;
    }
    if (awaited_ == 0)
        return;
    // Each answer has its own time and its own retries; a fetch of three
    // gets three timeouts.
    answerTimer_.start();
    retriesLeft_ = options_.answerRetries;
    if (code != awaited_)
        return;
    awaited_ = 0;
    answerTimer_.stop();
    const std::function<void()> answered = std::move(answered_);
    answered_ = {};
    if (answered)
        answered();
}

void RvcSession::end(int status)
{
    if (phase_ == Phase::Done || phase_ == Phase::Ending)
        return;
    report_ = {};
    reportTimer_.stop();
    greeting_.stop();
    if (!state().CommOpen) {
        finish(status);
        return;
    }
    phase_ = Phase::Ending;
    endStatus_ = status;
    // The goodbye goes out now, not behind whatever a command left unsent.
    state().BufferUit.clear();
    state().BufferUit.append(Protocol::CmdVerbreken);
    await(Protocol::CmdVerbreken, {});
    link_.sendNext();
}

void RvcSession::onClosed()
{
    if (phase_ == Phase::Done)
        return;
    if (phase_ == Phase::Ending) {
        finish(endStatus_);
        return;
    }
    const PortChoice::Problem problem = PortChoice::lost(shownName(), link_.port().lossReason());
    abort(problem.status, problem.message);
}

void RvcSession::answerOverdue()
{
    if (retriesLeft_ > 0 && phase_ != Phase::Ending && state().CommOpen) {
        --retriesLeft_;
        link_.repeatLast();
        answerTimer_.start();
        return;
    }
    abort(ExitStatus::NoAnswer,
          QStringLiteral("no answer from the RVC within %1 s on %2 \u2014 is it switched on?")
              .arg(secondsText(options_.answerTimeoutMs), shownName()));
}

void RvcSession::reportOverdue()
{
    emit problem(QStringLiteral("no position report from the RVC within %1 s on %2 \u2014 is the bridge blocked?")
                     .arg(secondsText(options_.reportTimeoutMs), shownName()));
    end(ExitStatus::NoAnswer);
}

void RvcSession::abort(int status, const QString &message)
{
    if (phase_ == Phase::Done)
        return;
    emit problem(message);
    finish(status);
}

void RvcSession::finish(int status)
{
    if (phase_ == Phase::Done)
        return;
    phase_ = Phase::Done;
    for (QTimer *timer : {&greeting_, &answerTimer_, &reportTimer_})
        timer->stop();
    report_ = {};
    answered_ = {};
    if (link_.port().isOpen() || link_.isOpening())
        link_.close();
    emit finished(status);
}

#include "Conversation.h"

#include "Console.h"
#include "ExitStatus.h"
#include "PortChoice.h"

#include <link/Protocol.h>
#include <platform/PortList.h>
#include <platform/QtSerialPortService.h>

namespace {
// As the desktop tool's TimerStart: the RVC needs a moment after the port opens.
constexpr int GreetingDelayMs = 750;

QString secondsText(double seconds)
{
    return QString::number(seconds);
}
} // namespace

Conversation::Conversation(const CtlOptions &options, Console &console, std::unique_ptr<SerialPortService> port,
                           QObject *parent)
    : QObject(parent)
    , options_(options)
    , console_(console)
    , link_(port ? std::move(port) : std::make_unique<QtSerialPortService>(), recorder_)
{
    for (QTimer *timer : {&greeting_, &answerTimer_, &reportTimer_})
        timer->setSingleShot(true);
    greeting_.setInterval(GreetingDelayMs);
    answerTimer_.setInterval(options_.timeoutMs());
    reportTimer_.setInterval(options_.turnTimeoutMs());
    connect(&greeting_, &QTimer::timeout, this, &Conversation::greet);
    connect(&answerTimer_, &QTimer::timeout, this, &Conversation::answerOverdue);
    connect(&reportTimer_, &QTimer::timeout, this, &Conversation::reportOverdue);

    connect(&link_.port(), &SerialPortService::dataAvailable, &link_, &DeviceLink::readAvailable);
    connect(&link_, &DeviceLink::datagramProcessed, this, &Conversation::onDatagram);
    connect(&link_, &DeviceLink::closed, this, &Conversation::onClosed);
}

Conversation::~Conversation() = default;

void Conversation::start(std::function<void()> ready)
{
    const std::optional<PortEntry> port = PortChoice::resolve(options_.port, PortList::availablePorts());
    if (!port) {
        const PortChoice::Problem problem = PortChoice::unknownName(options_.port);
        abort(problem.status, problem.message);
        return;
    }
    PortOpenFailure failure;
    if (!link_.open(port->systemLocation, &failure)) {
        const PortChoice::Problem problem = PortChoice::openFailed(options_.port, failure);
        abort(problem.status, problem.message);
        return;
    }
    phase_ = Phase::Greeting;
    ready_ = std::move(ready);
    greeting_.start();
}

void Conversation::greet()
{
    if (phase_ != Phase::Greeting || !state().CommOpen)
        return;
    send({{Protocol::CmdVerbinden}}, Protocol::CmdVerbinden, [this] {
        phase_ = Phase::Talking;
        const std::function<void()> ready = std::move(ready_);
        ready();
    });
}

void Conversation::send(std::initializer_list<CommandQueue::Command> commands, int last, std::function<void()> answered)
{
    if (phase_ == Phase::Done)
        return;
    // Nothing waits between the steps of a command, so only an RVC that has
    // stopped answering can leave the queue too full.
    if (!state().BufferUit.appendTogether(commands)) {
        answerOverdue();
        return;
    }
    await(last, std::move(answered));
    link_.sendNext();
}

void Conversation::sendAtOnce(int code, std::initializer_list<int> payload, std::function<void()> answered)
{
    if (phase_ == Phase::Done)
        return;
    await(code, std::move(answered));
    link_.sendAtOnce(code, payload);
}

void Conversation::await(int code, std::function<void()> answered)
{
    awaited_ = code;
    answered_ = std::move(answered);
    answerTimer_.start();
}

void Conversation::follow(std::function<bool()> report)
{
    report_ = std::move(report);
    reportTimer_.start();
}

void Conversation::onDatagram(int code)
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
    // Each answer has its own time; a fetch of three gets three timeouts.
    answerTimer_.start();
    if (code != awaited_)
        return;
    awaited_ = 0;
    answerTimer_.stop();
    const std::function<void()> answered = std::move(answered_);
    answered_ = {};
    if (answered)
        answered();
}

void Conversation::end(int status)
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

void Conversation::onClosed()
{
    if (phase_ == Phase::Done)
        return;
    if (phase_ == Phase::Ending) {
        finish(endStatus_);
        return;
    }
    const PortChoice::Problem problem = PortChoice::lost(options_.port);
    abort(problem.status, problem.message);
}

void Conversation::answerOverdue()
{
    abort(ExitStatus::NoAnswer,
          QStringLiteral("no answer from the RVC within %1 s on %2 \u2014 is it switched on?")
              .arg(secondsText(options_.timeoutSeconds), options_.port));
}

void Conversation::reportOverdue()
{
    console_.error(QStringLiteral("no position report from the RVC within %1 s on %2 \u2014 is the bridge blocked?")
                       .arg(secondsText(options_.turnTimeoutSeconds), options_.port));
    end(ExitStatus::NoAnswer);
}

void Conversation::abort(int status, const QString &message)
{
    if (phase_ == Phase::Done)
        return;
    console_.error(message);
    finish(status);
}

void Conversation::finish(int status)
{
    if (phase_ == Phase::Done)
        return;
    phase_ = Phase::Done;
    for (QTimer *timer : {&greeting_, &answerTimer_, &reportTimer_})
        timer->stop();
    report_ = {};
    answered_ = {};
    if (link_.port().isOpen())
        link_.close();
    emit finished(status);
}

#include "Conversation.h"

#include "Console.h"

namespace {
RvcSession::Options sessionOptions(const CtlOptions &options)
{
    return {options.port, options.timeoutMs(), options.turnTimeoutMs()};
}
} // namespace

Conversation::Conversation(const CtlOptions &options, Console &console, std::unique_ptr<SerialPortService> port,
                           QObject *parent)
    : RvcSession(sessionOptions(options), std::move(port), parent)
    , ctlOptions_(options)
    , console_(console)
{
    connect(this, &RvcSession::problem, this, [this](const QString &message) { console_.error(message); });
}

#include "Conversation.h"

#include "Console.h"
#include "CtlBroker.h"

namespace {
RvcSession::Options sessionOptions(const CtlOptions &options)
{
    // Through a broker, the turntable's own row: a port of this computer
    // under the same name must never be opened in its place.
    const QString port = options.broker.isEmpty() ? options.port : CtlBroker::portName(options);
    RvcSession::Options session {port, options.timeoutMs(), options.turnTimeoutMs()};
    session.shownName = options.port;
    return session;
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

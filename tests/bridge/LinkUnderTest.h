#pragma once

#include "LinkTerms.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class SerialPortService;
class TurntableLink;

// The one place that knows TurntableLink's interface: the random test
// drives the link and reads it through this and nothing else, so a link
// with another interface needs only this file changed.
class LinkUnderTest : public QObject
{
    Q_OBJECT
public:
    using PortFactory = std::function<std::unique_ptr<SerialPortService>()>;

    explicit LinkUnderTest(PortFactory ports, QObject *parent = nullptr);
    ~LinkUnderTest() override;

    // The first try at the port.
    void start();
    // The RVC has answered and the network may command it.
    bool isOnline() const;

    // A command from the network: nothing when taken, otherwise why it was
    // refused. target: the position of a turn. ticket: the command's own
    // number, for commandEnded().
    std::optional<QString> submit(NetworkCommand command, int target, int ticket);

    // A configuration session asks for the line: relayStarted() follows
    // when it is granted. False: refused, nothing changes.
    bool lend();
    // The session's bytes, as they come from the network.
    void relay(const QByteArray &bytes);
    // The session ended (its goodbye, or the desk's silence timeout).
    void takeBack();

    PublishedState published() const;
    // Bytes the link holds for the line and has not handed to the port.
    qint64 bytesHeld() const;
    // The most bytes the link and the port together may hold for the line.
    static qint64 heldBound();
    // The link tells how each command it took ended (commandEnded()).
    static bool reportsOutcomes();
    // The problem tells that the RVC did not confirm an emergency stop and
    // the link has given it up.
    static bool givesUpStop(const QString &problem);

signals:
    void stateChanged();
    void problem(const QString &message);
    void relayStarted();
    // The session lost the line without having given it back.
    void relayLost();
    void commandEnded(int ticket, CommandOutcome ending, const QString &reason);

private:
    std::unique_ptr<TurntableLink> link_;
};

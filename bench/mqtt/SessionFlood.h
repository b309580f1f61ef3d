#pragma once

#include <link/DatagramReceiver.h>
#include <mqtt/BrokerAddress.h>

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class BrokerPort;

// A configuration session that keeps rvc-mqtt's relay as full as its bound
// allows: status requests, each one answered replaced at once, so that
// always as many are unanswered as SessionRelay::MaxHeld bytes hold. The
// relay holds only what has not gone to the line yet, and nothing can be
// answered before it went, so the relay never holds more than is
// unanswered here and the bridge never ends the session for it; and it is
// short of full only by the few requests whose answers are on their way.
// Bursts timed by the clock would do worse: the bridge paces the line below
// the bound's rate, so the relay either runs empty before each burst or a
// burst lands on what is still held from the last and passes the bound.
//
// An emergency stop drops whatever the relay holds, and those requests are
// never answered. release() writes a release of the stop and nothing more
// until its answer: every request written before it has been answered or
// dropped by then, so the count starts again from nothing.
class SessionFlood : public QObject
{
    Q_OBJECT
public:
    // Turntable id under root, as rvc-mqtt serves it.
    SessionFlood(const BrokerAddress &broker, const QString &root, const QString &id, QObject *parent = nullptr);
    ~SessionFlood() override;

    // opened() once the bridge has granted the session and the flood runs.
    void open();
    // Says goodbye; the bridge takes the line back.
    void close();
    // Lifts an emergency stop from inside the session, which holds the line
    // (the network's release is refused meanwhile); released() follows.
    void release();

    // Requests written and neither answered nor known to be dropped: an
    // upper bound of what the relay holds.
    int unanswered() const { return unanswered_; }
    // The most there may be.
    int window() const { return window_; }
    // Bytes of one request.
    qsizetype requestSize() const { return request_.size(); }

signals:
    void opened();
    // The RVC has answered the release.
    void released();
    // The session did not open, or ended: the bridge ends a session that
    // sends more than its relay holds, as a lost port.
    void failed(const QString &why);

private:
    void onData();
    void onAnswer(int code);
    void fill();

    BrokerAddress broker_;
    QString root_;
    QString location_;
    std::unique_ptr<BrokerPort> port_;
    DatagramReceiver receiver_;
    QByteArray request_;
    int window_ = 0;
    int unanswered_ = 0;
    // A release is on its way: nothing more is written until its answer.
    bool releasing_ = false;
};

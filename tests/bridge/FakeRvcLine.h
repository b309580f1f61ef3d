#pragma once

#include "LineDatagram.h"

#include <sim/TurntableModel.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class FakeRvcPort;
class SerialPortService;

// An RVC at the far end of a serial line, on the test's clock: the
// simulator's model behind a port the link opens through its port factory.
//
// Towards the RVC the line carries 19200 baud: what the link writes waits
// in the port's buffer and drains at about two bytes a millisecond before
// the RVC reads it, so a writer faster than the line is seen to hold bytes.
// The RVC reads the line whenever bytes come, also while the deck turns;
// it answers each datagram AnswerDelayMs later, answers and reports in
// order, and reports the deck's positions every PositionPeriodMs while it
// turns. The test draws the faults: answers lost or late, the RVC's own
// emergency button, the adapter pulled and plugged in again.
//
// Every datagram the link wrote, every one that reached the RVC and every
// one the link read is told by signal and kept with its virtual time.
class FakeRvcLine : public QObject
{
    Q_OBJECT
public:
    static constexpr int AnswerDelayMs = 5;
    static constexpr int PositionPeriodMs = 30;
    // 19200 baud, ten bits a byte.
    static constexpr int BytesPerSecond = 1920;

    struct Entry
    {
        enum class Kind { Written, Reached, Delivered, Event };
        qint64 ms = 0;
        Kind kind = Kind::Event;
        QString text;
    };

    explicit FakeRvcLine(int position, QObject *parent = nullptr);
    ~FakeRvcLine() override;

    // A closed port on this line, for the link's port factory.
    std::unique_ptr<SerialPortService> makePort();

    // The next count answers are lost on the line; reports still come.
    void loseAnswers(int count);
    // The next answer, and everything behind it, comes ms later than it
    // would.
    void delayNextAnswer(int ms);
    // The emergency button on the RVC itself: it stops and reports so,
    // with no answer, since nothing asked.
    void pressOwnButton();
    // The adapter pulled: the open port goes away, and none opens until
    // it is plugged in again.
    void pull();
    void plugIn();
    bool isPresent() const { return present_; }

    // What the open port holds that the line has not carried yet.
    qint64 bytesToWrite() const;
    const TurntableModel &model() const { return model_; }
    const QList<Entry> &record() const { return record_; }
    // A line of the test's own in the record, such as the step it takes.
    void mark(const QString &text) { note(Entry::Kind::Event, text); }
    // The count entries of the record before entry `end`, one a line.
    QString recordTail(qsizetype end, int count) const;

signals:
    // A whole datagram handed to the port by the link: it is on the line.
    void written(const LineDatagram &datagram);
    // A datagram the RVC read.
    void reached(const LineDatagram &datagram);
    // A datagram the link read from the port.
    void delivered(const LineDatagram &datagram);

private:
    friend class FakeRvcPort;

    void note(Entry::Kind kind, const QString &text);
    void portWrote(QByteArrayView bytes);
    void portRead(QByteArrayView bytes);
    void portOpened(FakeRvcPort *port);
    void portClosed(FakeRvcPort *port);
    void rvcReads(QByteArrayView bytes);
    void act(const LineDatagram &datagram);
    void queue(const TurntableModel::Outputs &outputs, qint64 delay);
    void sendDue();
    void stepDeck();
    void keepTurning();

    TurntableModel model_;
    bool present_ = true;
    QPointer<FakeRvcPort> open_;
    LineParser written_;
    LineParser atRvc_;
    LineParser read_;
    struct Outgoing
    {
        qint64 due = 0;
        QByteArray bytes;
    };
    QList<Outgoing> outgoing_;
    QTimer sender_;
    QTimer deck_;
    int answersToLose_ = 0;
    int nextAnswerDelay_ = 0;
    QList<Entry> record_;
};

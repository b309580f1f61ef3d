/*
 * Simulates the RVC end of a serial line on virtual time. FakeRvcPort is the side the link sees:
 * write() parks bytes in buffer_, and a 1 ms timer drains them at BytesPerSecond into
 * FakeRvcLine::rvcReads. There a parser hands each whole datagram through act() to the
 * TurntableModel. The model's outputs wait in outgoing_ with due times until sender_ moves them
 * into the open port's unread_, and the link's readAll() passes them through a third parser. The
 * line refuses a second open port while one is open, and it appends each write, each arrival at
 * the RVC and each read to record_ with its virtual time.
 */
#include "FakeRvcLine.h"

#include <platform/SerialPortService.h>
#include <tests/support/VirtualTimeDispatcher.h>

#include <QStringList>

#include <algorithm>

namespace {

// Virtual milliseconds from the test's dispatcher; the record, the drain and the answer queue all
// measure time on it.
qint64 now()
{
    return VirtualTimeDispatcher::instance()->now();
}

TurntableModel::Setup setupAt(int position)
{
    TurntableModel::Setup setup;
    setup.position = position;
    return setup;
}

} // namespace

// The link's end of the line: the serial driver with its write buffer.
class FakeRvcPort : public SerialPortService
{
public:
    // The port reaches its line through a QPointer, so once the line is destroyed write() and
    // drain() stop passing bytes on, readAll() stops recording, and open() fails as not found.
    explicit FakeRvcPort(FakeRvcLine &line)
        : line_(&line)
    {
        // Each millisecond the line carries what 19200 baud carries in it.
        drain_.setInterval(1);
        connect(&drain_, &QTimer::timeout, this, &FakeRvcPort::drain);
    }
    ~FakeRvcPort() override { close(); }

    // A second open() of an open port succeeds without change; otherwise the adapter must be
    // present and no other port open on this line, failing as NotFound or Busy.
    bool open(const QString &, PortOpenFailure *failure) override
    {
        if (open_)
            return true;
        const bool busy = line_ && line_->present_ && line_->open_;
        if (!line_ || !line_->present_ || busy) {
            if (failure)
                *failure = {busy ? PortOpenFailure::Kind::Busy : PortOpenFailure::Kind::NotFound, {}};
            return false;
        }
        open_ = true;
        line_->portOpened(this);
        return true;
    }
    void close() override
    {
        if (!open_)
            return;
        open_ = false;
        // Closing drops what the driver still held, as a real port does.
        buffer_.clear();
        unread_.clear();
        drain_.stop();
        if (line_)
            line_->portClosed(this);
    }
    bool isOpen() const override { return open_; }
    void write(const QByteArray &bytes) override
    {
        if (!open_ || !line_ || bytes.isEmpty())
            return;
        // A write into an empty buffer starts a new busy stretch. A write while bytes still wait
        // joins the current stretch, so the rate holds over the whole burst.
        if (buffer_.isEmpty()) {
            busySince_ = now();
            carried_ = 0;
            drain_.start();
        }
        buffer_.append(bytes);
        // The record sees the bytes when the link hands them over, before the line carries them.
        line_->portWrote(bytes);
    }
    QByteArray readAll() override
    {
        // Takes everything that arrived since the last read and leaves unread_ empty; the line
        // parses it as what the link read.
        const QByteArray bytes = std::exchange(unread_, {});
        if (line_ && !bytes.isEmpty())
            line_->portRead(bytes);
        return bytes;
    }
    qint64 bytesToWrite() const { return buffer_.size(); }

    void arrive(const QByteArray &bytes)
    {
        if (!open_)
            return;
        unread_.append(bytes);
        emit dataAvailable();
    }
    void lose()
    {
        // close() runs before deviceLost is emitted, so the line has already dropped this port
        // when the link hears of the loss.
        close();
        emit deviceLost();
    }

private:
    void drain()
    {
        // Bytes due since the stretch began, less those already carried: 7 ms in, 7 * 1920 / 1000
        // = 13 are due, and with 9 carried, 4 go now. Integer division rounds down.
        const qint64 due = (now() - busySince_) * FakeRvcLine::BytesPerSecond / 1000 - carried_;
        // Clamped to 0 and to what the buffer holds, so a late tick carries at most the whole
        // buffer.
        const qsizetype count = std::min<qsizetype>(std::max<qint64>(due, 0), buffer_.size());
        if (count == 0)
            return;
        const QByteArray carried = buffer_.first(count);
        buffer_.remove(0, count);
        carried_ += count;
        // The next write into the empty buffer restarts both the stretch and the timer.
        if (buffer_.isEmpty())
            drain_.stop();
        if (line_)
            line_->rvcReads(carried);
    }

    QPointer<FakeRvcLine> line_;
    bool open_ = false;
    QByteArray buffer_;
    QByteArray unread_;
    // The line has carried bytes without a pause since busySince_.
    qint64 busySince_ = 0;
    // Bytes carried in the current stretch, reset together with busySince_.
    qint64 carried_ = 0;
    QTimer drain_;
};

FakeRvcLine::FakeRvcLine(int position, QObject *parent)
    : QObject(parent)
    , model_(setupAt(position))
{
    // sender_ is started again for each next due time; deck_ fires every PositionPeriodMs while
    // the model turns.
    sender_.setSingleShot(true);
    connect(&sender_, &QTimer::timeout, this, &FakeRvcLine::sendDue);
    deck_.setInterval(PositionPeriodMs);
    connect(&deck_, &QTimer::timeout, this, &FakeRvcLine::stepDeck);
}

FakeRvcLine::~FakeRvcLine()
{
    // Closing here calls back into portClosed while the line is still whole, so the record ends
    // with the close.
    if (open_)
        open_->close();
}

std::unique_ptr<SerialPortService> FakeRvcLine::makePort()
{
    return std::make_unique<FakeRvcPort>(*this);
}

void FakeRvcLine::note(Entry::Kind kind, const QString &text)
{
    record_.append({now(), kind, text});
}

QString FakeRvcLine::recordTail(qsizetype end, int count) const
{
    static const char *const words[] = {"link wrote", "RVC read  ", "link read ", "          "};
    QStringList lines;
    end = std::min(end, record_.size());
    for (qsizetype i = std::max<qsizetype>(0, end - count); i < end; ++i) {
        const Entry &entry = record_.at(i);
        lines << QStringLiteral("%1 ms  %2  %3")
                     .arg(entry.ms, 7)
                     .arg(QLatin1String(words[static_cast<int>(entry.kind)]), entry.text);
    }
    return lines.join(QLatin1Char('\n'));
}

qint64 FakeRvcLine::bytesToWrite() const
{
    return open_ ? open_->bytesToWrite() : 0;
}

void FakeRvcLine::portOpened(FakeRvcPort *port)
{
    open_ = port;
    // A new port starts reading afresh, so a partial datagram left by an earlier port is not
    // joined to new bytes.
    read_.reset();
    note(Entry::Kind::Event, QStringLiteral("port opened"));
}

void FakeRvcLine::portClosed(FakeRvcPort *port)
{
    // A close from a port other than the one on record changes nothing.
    if (open_ != port)
        return;
    open_ = nullptr;
    written_.reset();
    note(Entry::Kind::Event, QStringLiteral("port closed"));
}

void FakeRvcLine::portWrote(QByteArrayView bytes)
{
    // written_ sees bytes as written, so written() fires when a datagram's last byte reaches the
    // port, not when the line carries it.
    written_.feed(bytes, [this](const LineDatagram &datagram) {
        note(Entry::Kind::Written, datagram.text());
        emit written(datagram);
    });
}

void FakeRvcLine::portRead(QByteArrayView bytes)
{
    read_.feed(bytes, [this](const LineDatagram &datagram) {
        note(Entry::Kind::Delivered, datagram.text());
        emit delivered(datagram);
    });
}

void FakeRvcLine::rvcReads(QByteArrayView bytes)
{
    // atRvc_ sees only what the drain has carried, so a datagram reaches the RVC only after the
    // line has carried its last byte.
    atRvc_.feed(bytes, [this](const LineDatagram &datagram) { act(datagram); });
}

void FakeRvcLine::act(const LineDatagram &datagram)
{
    note(Entry::Kind::Reached, datagram.text());
    emit reached(datagram);
    TurntableModel::Outputs outputs = model_.receive(datagram.code, datagram.payload);
    // A lost answer removes the first of the model's outputs; any further outputs are still
    // queued.
    if (answersToLose_ > 0 && !outputs.isEmpty()) {
        --answersToLose_;
        outputs.removeFirst();
        note(Entry::Kind::Event, QStringLiteral("answer %1 lost").arg(datagram.code));
    }
    // The extra delay is used once and then reset: after delayNextAnswer(500) this output is due
    // in 505 ms, and the next datagram's in 5.
    queue(outputs, AnswerDelayMs + std::exchange(nextAnswerDelay_, 0));
    keepTurning();
}

void FakeRvcLine::queue(const TurntableModel::Outputs &outputs, qint64 delay)
{
    for (const TurntableModel::Output &output : outputs) {
        // In order: nothing overtakes what the RVC sent before.
        const qint64 due = std::max(now() + delay, outgoing_.isEmpty() ? 0 : outgoing_.constLast().due);
        // Example: a report queued with delay 0 behind an answer due at now + 505 also gets now +
        // 505, and it stays behind that answer.
        outgoing_.append({due, LineDatagram {output.code, output.payload}.bytes()});
    }
    // An active sender already waits for the head, which is due no later than anything appended,
    // so it is not restarted.
    if (!outgoing_.isEmpty() && !sender_.isActive())
        sender_.start(static_cast<int>(std::max<qint64>(outgoing_.constFirst().due - now(), 0)));
}

void FakeRvcLine::sendDue()
{
    QByteArray bytes;
    // Everything due by now leaves as one piece, so the link may read several datagrams in one
    // readAll().
    while (!outgoing_.isEmpty() && outgoing_.constFirst().due <= now())
        bytes += outgoing_.takeFirst().bytes;
    // With no port open the RVC talks into nothing.
    if (open_ && !bytes.isEmpty())
        open_->arrive(bytes);
    if (!outgoing_.isEmpty())
        sender_.start(static_cast<int>(std::max<qint64>(outgoing_.constFirst().due - now(), 0)));
}

void FakeRvcLine::keepTurning()
{
    if (model_.isTurning() && !deck_.isActive())
        deck_.start();
}

void FakeRvcLine::stepDeck()
{
    // Reports join the queue with no delay but still behind any answer that is waiting.
    queue(model_.step(), 0);
    if (!model_.isTurning())
        deck_.stop();
}

void FakeRvcLine::loseAnswers(int count)
{
    // Counts add up; a datagram whose outputs are empty uses none of them.
    answersToLose_ += count;
}

void FakeRvcLine::delayNextAnswer(int ms)
{
    // Replaces any delay not yet used rather than adding to it.
    nextAnswerDelay_ = ms;
}

void FakeRvcLine::pressOwnButton()
{
    // Feeds the model the code and payload of a session's emergency stop datagram, although
    // nothing crossed the line.
    TurntableModel::Outputs outputs = model_.receive(8, {1});
    note(Entry::Kind::Event, QStringLiteral("the RVC's own emergency button"));
    // The answer is for a datagram; the button sends only the report.
    if (!outputs.isEmpty())
        outputs.removeFirst();
    queue(outputs, 0);
    deck_.stop();
}

void FakeRvcLine::pull()
{
    present_ = false;
    note(Entry::Kind::Event, QStringLiteral("adapter pulled"));
    // The port closes and emits deviceLost; queued outputs that come due then are discarded in
    // sendDue.
    if (open_)
        open_->lose();
}

void FakeRvcLine::plugIn()
{
    // Plugging in opens nothing; the link must open a port again.
    present_ = true;
    note(Entry::Kind::Event, QStringLiteral("adapter plugged in"));
}

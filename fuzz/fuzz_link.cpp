// Arbitrary byte streams through the link as the serial port delivers them,
// with the window effects and the port replaced by checks of what the link
// promises.
//
// Input bytes 0xF0..0xFF never occur in a datagram the receiver accepts
// (bar the start byte 0xC1), so they steer the run instead: 0xFF queues a
// turn as a window would, 0xFE opens the port again after an end, and every
// other byte of 0xF0..0xFD ends the current read.
#include <link/Datagram.h>
#include <link/DeviceLink.h>
#include <link/Protocol.h>
#include <link/ReplyEffects.h>
#include <platform/SerialPortService.h>

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

class CheckingEffects : public ReplyEffects
{
public:
    void setRvcIndicator(bool) override { }
    void setCommIndicator(bool) override { }
    void setPortSelectorEnabled(bool) override { }
    void setConnectCaption(const QString &) override { }
    void showCurrentPosition(int) override { }
    void setStatus(const std::optional<QString> &, StatusBackground) override { }
    bool polarityFieldIsRed() override { return red_; }
    void setPolarityFieldRed(bool red) override { red_ = red; }
    void repaintDisc() override { }
    void markSensor(int position) override { check(position >= 1 && position <= Protocol::PositionCount); }
    void showVersion(const QString &) override { }
    void applySettingsBlockA(const std::array<int, 8> &) override { }
    void applySettingsBlockB(const std::array<int, 5> &) override { }
    void beep() override { }

private:
    bool red_ = false;
};

// Every write must be one whole, well-formed datagram.
class CheckingPort : public SerialPortService
{
public:
    bool open(const QString &, PortOpenFailure *) override
    {
        open_ = true;
        return true;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void write(const QByteArray &bytes) override
    {
        check(bytes.size() >= 4 && bytes.size() <= 12);
        check(static_cast<unsigned char>(bytes[0]) == Protocol::StartByte);
        check(bytes[2] == bytes.size() - 4);
        check(Datagram::checksum(bytes.first(bytes.size() - 1)) == bytes.back());
    }
    QByteArray readAll() override { return {}; }

private:
    bool open_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CheckingEffects effects;
    DeviceLink link(std::make_unique<CheckingPort>(), effects);
    SharedState &state = link.state();
    link.open(QStringLiteral("fuzz"));
    QObject::connect(&link, &DeviceLink::closed, [&state] {
        check(!state.CommOpen && !state.RvcOpen);
        check(state.BufferUit.isEmpty());
        check(state.Receiver.DatagramInFase() == DatagramReceiver::WaitingForStart);
    });

    QByteArray read;
    const auto deliver = [&] {
        link.receive(read);
        read.clear();
        check(state.Receiver.DatagramInFase() >= DatagramReceiver::WaitingForStart
              && state.Receiver.DatagramInFase() <= DatagramReceiver::ExpectingChecksum);
        check(state.BufferUit.BufferUitTeller() >= 0 && state.BufferUit.BufferUitTeller() <= 10);
    };
    for (size_t i = 0; i < size; ++i) {
        switch (data[i]) {
        case 0xFF:
            // A full queue must refuse the row without harm.
            state.BufferUit.append(Protocol::CmdDraaiNaar, {1, int(i % 48) + 1, 0});
            break;
        case 0xFE:
            deliver();
            link.open(QStringLiteral("fuzz"));
            break;
        default:
            if (data[i] >= 0xF0)
                deliver();
            else
                read.append(static_cast<char>(data[i]));
            break;
        }
    }
    deliver();
    return 0;
}

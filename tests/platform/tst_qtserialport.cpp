#include <platform/QtSerialPortService.h>
#include <tests/support/PseudoTerminal.h>

#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

class TestQtSerialPort : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensAPseudoTerminal();
    void appliesLineSettings();
    void datagramArrivesIntact();
    void peerBytesRaiseDataAvailable();
    void reopensAfterClose();
    void missingDeviceFailsWithAReason();
    void portHeldByAnotherIsBusy();

private:
    // Reads until `count` bytes have come in; a burst may need several reads.
    QByteArray readAtLeast(qsizetype count);

    PseudoTerminal *peer_ = nullptr;
    QtSerialPortService *port_ = nullptr;
};

void TestQtSerialPort::init()
{
    peer_ = new PseudoTerminal(this);
    QVERIFY(peer_->open());
    port_ = new QtSerialPortService(this);
}

void TestQtSerialPort::cleanup()
{
    delete port_;
    port_ = nullptr;
    delete peer_;
    peer_ = nullptr;
}

QByteArray TestQtSerialPort::readAtLeast(qsizetype count)
{
    QByteArray bytes;
    auto collect = [&] {
        bytes += port_->readAll();
        return bytes.size();
    };
    [&] { QTRY_VERIFY(collect() >= count); }();
    return bytes;
}

void TestQtSerialPort::opensAPseudoTerminal()
{
    // A pseudo-terminal has no DTR line; opening must not depend on it.
    QSignalSpy lost(port_, &SerialPortService::deviceLost);
    PortOpenFailure failure;
    QVERIFY2(port_->open(peer_->devicePath(), &failure), qPrintable(failure.systemText));
    QVERIFY(port_->isOpen());
    QVERIFY(lost.isEmpty());
}

void TestQtSerialPort::appliesLineSettings()
{
    QVERIFY(port_->open(peer_->devicePath()));
    const int fd = ::open(peer_->devicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(fd >= 0);
    termios settings {};
    const int got = ::tcgetattr(fd, &settings);
    ::close(fd);
    QCOMPARE(got, 0);
    QCOMPARE(::cfgetospeed(&settings), speed_t(B19200));
    QCOMPARE(::cfgetispeed(&settings), speed_t(B19200));
    QCOMPARE(settings.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(settings.c_iflag & (IXON | IXOFF), tcflag_t(0));
}

void TestQtSerialPort::datagramArrivesIntact()
{
    QVERIFY(port_->open(peer_->devicePath()));
    const QByteArray datagram = QByteArray::fromHex("C133083232031403320A0F59");
    port_->write(datagram);
    QTRY_COMPARE(peer_->received().toHex(' '), datagram.toHex(' '));
}

void TestQtSerialPort::peerBytesRaiseDataAvailable()
{
    QVERIFY(port_->open(peer_->devicePath()));
    QSignalSpy available(port_, &SerialPortService::dataAvailable);

    // Every byte value, start bytes and 0x80.. included, must come through
    // without any terminal translation.
    QByteArray burst;
    for (int round = 0; round < 8; ++round)
        for (int value = 0; value < 256; ++value)
            burst.append(static_cast<char>(value));
    peer_->write(burst);

    QVERIFY(available.wait());
    QCOMPARE(readAtLeast(burst.size()).toHex(), burst.toHex());
    QVERIFY(port_->readAll().isEmpty());
}

void TestQtSerialPort::reopensAfterClose()
{
    QVERIFY(port_->open(peer_->devicePath()));
    port_->close();
    QVERIFY(!port_->isOpen());
    // Writing to a closed port is harmless and sends nothing.
    port_->write(QByteArray::fromHex("C1140055"));

    QVERIFY(port_->open(peer_->devicePath()));
    QVERIFY(port_->isOpen());
    port_->write(QByteArray::fromHex("C1010040"));
    QTRY_COMPARE(peer_->received().toHex(' '), QByteArray("c1 01 00 40"));

    peer_->write(QByteArray::fromHex("C10A02010C44"));
    QCOMPARE(readAtLeast(6).toHex(' '), QByteArray("c1 0a 02 01 0c 44"));
}

void TestQtSerialPort::missingDeviceFailsWithAReason()
{
    PortOpenFailure failure;
    QVERIFY(!port_->open(QStringLiteral("/dev/rvc-no-such-port"), &failure));
    QVERIFY(!port_->isOpen());
    QCOMPARE(failure.kind, PortOpenFailure::Kind::NotFound);
    QVERIFY(!failure.systemText.isEmpty());
    // The service still works afterwards.
    QVERIFY(port_->open(peer_->devicePath()));
}

void TestQtSerialPort::portHeldByAnotherIsBusy()
{
    QVERIFY(port_->open(peer_->devicePath()));
    QtSerialPortService second;
    PortOpenFailure failure;
    QVERIFY(!second.open(peer_->devicePath(), &failure));
    // The device's rights would let this user in: someone else has it.
    QCOMPARE(failure.kind, PortOpenFailure::Kind::Busy);
    port_->close();
    QVERIFY2(second.open(peer_->devicePath(), &failure), qPrintable(failure.systemText));
}

QTEST_GUILESS_MAIN(TestQtSerialPort)
#include "tst_qtserialport.moc"

#include "FakeMainWindow.h"

#include "FakeSerialPort.h"

#include <operation/WindowBedienen.h>
#include <sensortest/WindowTestRVS.h>
#include <settings/WindowRVCInstellen.h>

namespace {
QByteArray hex(const QByteArray &bytes)
{
    return bytes.toHex(' ').toUpper();
}
} // namespace

FakeMainWindow::FakeMainWindow()
    : port_(new FakeSerialPort)
    , link_(std::unique_ptr<SerialPortService>(port_), routing_)
{
    registry.registerFactory<WindowBedienen>([this] { return new WindowBedienen(*this); });
    registry.registerFactory<WindowRVCInstellen>([this] { return new WindowRVCInstellen(*this); });
    registry.registerFactory<WindowTestRVS>([this] { return new WindowTestRVS(*this); });
}

FakeMainWindow::~FakeMainWindow()
{
    registry.close<WindowBedienen>();
    registry.close<WindowRVCInstellen>();
    registry.close<WindowTestRVS>();
}

void FakeMainWindow::BufferVerzenden()
{
    ++sendCalls;
    link_.sendNext();
}

void FakeMainWindow::receive(const QByteArray &bytes)
{
    link_.receive(bytes);
}

QByteArrayList FakeMainWindow::sent() const
{
    QByteArrayList datagrams;
    for (const QByteArray &datagram : port_->written)
        datagrams << hex(datagram);
    return datagrams;
}

void FakeMainWindow::clearSent()
{
    port_->written.clear();
}

QByteArrayList FakeMainWindow::drainQueue()
{
    QByteArrayList rows;
    while (const auto datagram = link_.state().BufferUit.takeOldest())
        rows << hex(*datagram);
    return rows;
}

bool FakeMainWindow::navigationButtonEnabled(NavigationButton button) const
{
    const auto found = navigationEnabled.find(button);
    return found == navigationEnabled.end() || found->second;
}

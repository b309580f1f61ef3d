#include "SimulatorChild.h"

SimulatorChild::SimulatorChild(QString program, QObject *parent)
    : QObject(parent)
    , program_(std::move(program))
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setReadChannel(QProcess::StandardOutput);
    connect(&process_, &QProcess::readyReadStandardOutput, this, &SimulatorChild::readOutput);
}

void SimulatorChild::start(const QStringList &arguments)
{
    devicePath_.clear();
    process_.start(program_, arguments);
}

void SimulatorChild::stop()
{
    if (running())
        process_.terminate();
}

void SimulatorChild::readOutput()
{
    if (!devicePath_.isEmpty() || !process_.canReadLine())
        return;
    devicePath_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
}

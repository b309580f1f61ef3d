/*
 * Runs the simulator named by the RVC_SIM environment variable as a child process and keeps the
 * first line it writes on standard output as the device path. Output after that line is never
 * read. The destructor asks a running process to end and kills it if it has not finished within
 * five seconds.
 */
#include "SimulatorProcess.h"

#include <QSignalSpy>

SimulatorProcess::SimulatorProcess(QObject *parent)
    : QObject(parent)
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    connect(&process_, &QProcess::readyReadStandardOutput, this, &SimulatorProcess::readOutput);
}

SimulatorProcess::~SimulatorProcess()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    QSignalSpy finished(&process_, &QProcess::finished);
    process_.terminate();
    if (!finished.wait(5000)) {
        process_.kill();
        finished.wait(5000);
    }
}

QString SimulatorProcess::program()
{
    return qEnvironmentVariable("RVC_SIM");
}

void SimulatorProcess::start(const QStringList &arguments)
{
    devicePath_.clear();
    process_.start(program(), arguments);
}

void SimulatorProcess::readOutput()
{
    // Waits until a whole line has arrived, and reads nothing once the path is known.
    if (!devicePath_.isEmpty() || !process_.canReadLine())
        return;
    devicePath_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
}

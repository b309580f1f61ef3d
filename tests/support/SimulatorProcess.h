#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// The built simulator as a child process. Its first line of output, the
// device it serves, shows up in devicePath() once it has arrived.
class SimulatorProcess : public QObject
{
    Q_OBJECT
public:
    explicit SimulatorProcess(QObject *parent = nullptr);
    // Ends a simulator that still runs, with SIGTERM as a user would.
    ~SimulatorProcess() override;

    static QString program();
    void start(const QStringList &arguments);
    QString devicePath() const { return devicePath_; }
    QProcess &process() { return process_; }

private:
    void readOutput();

    QProcess process_;
    QString devicePath_;
};

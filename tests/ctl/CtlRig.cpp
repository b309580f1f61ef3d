#include "CtlRig.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

QStringList CtlRig::Run::outLines() const
{
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList CtlRig::Run::errLines() const
{
    return err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

CtlRig::CtlRig() = default;

CtlRig::~CtlRig() = default;

void CtlRig::startSimulator(const QStringList &arguments)
{
    QVERIFY2(folder_.isValid(), "no folder for the simulator's log");
    QVERIFY2(QFileInfo(SimulatorProcess::program()).isExecutable(), "RVC_SIM must name the built simulator");
    simulator_.reset();
    logPath_ = folder_.filePath(QStringLiteral("received-%1.log").arg(++runs_));
    simulator_ = std::make_unique<SimulatorProcess>();
    simulator_->start(arguments + QStringList {QStringLiteral("--log"), logPath_});
    QTRY_VERIFY_WITH_TIMEOUT(!simulator_->devicePath().isEmpty(), Patience);
}

CtlRig::Run CtlRig::ctl(const QStringList &arguments) const
{
    Run run;
    const QString program = qEnvironmentVariable("RVC_CTL");
    if (!QFileInfo(program).isExecutable()) {
        run.err = QStringLiteral("RVC_CTL must name the built rvc-ctl");
        return run;
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(Patience)) {
        process.kill();
        process.waitForFinished(Patience);
        run.err = QStringLiteral("rvc-ctl did not end");
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

CtlRig::Run CtlRig::ctlOnSimulator(const QStringList &arguments) const
{
    return ctl(QStringList {QStringLiteral("--port"), QLatin1String(PortName)} + arguments);
}

QStringList CtlRig::loggedDatagrams() const
{
    QFile file(logPath_);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

#pragma once

#include "Outbox.h"
#include "SimulatorOptions.h"
#include "TurntableModel.h"

#include <link/DatagramReceiver.h>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class PtyDevice;
class QIODevice;

// Puts the turntable model on the wire: decodes what arrives on the
// terminal, feeds the model, and sends its answers and reports at their
// time and in their order. Also the faults chosen on the command line.
class Simulator : public QObject
{
    Q_OBJECT
public:
    // log may be null; when given it must be open for writing.
    Simulator(const SimulatorOptions &options, PtyDevice &port, QIODevice *log, QObject *parent = nullptr);

private:
    void receiveBytes(const QByteArray &bytes);
    void handleDatagram();
    void stepBridge();
    void schedule(const TurntableModel::Outputs &outputs, qint64 dueMs);
    void sendDue();
    void armSendTimer();
    void followModel();
    QByteArray noise() const;
    void cutLine();
    void fallSilent();

    SimulatorOptions options_;
    PtyDevice &port_;
    QIODevice *log_ = nullptr;
    DatagramReceiver receiver_;
    TurntableModel model_;
    Outbox outbox_;
    QElapsedTimer clock_;
    QTimer sendTimer_;
    QTimer stepTimer_;
    int received_ = 0;
    bool cut_ = false;
    // Switched off: the line stays, nothing more comes over it.
    bool silent_ = false;
};

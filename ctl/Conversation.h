#pragma once

#include "CtlOptions.h"

#include <client/RvcSession.h>

#include <memory>

class Console;

// One talk of rvc-ctl with the RVC: the session on the port named on the
// command line, with its answer and report timeouts, telling every problem
// on standard error.
class Conversation : public RvcSession
{
    Q_OBJECT
public:
    // Without a port service the real serial port is used.
    Conversation(const CtlOptions &options, Console &console, std::unique_ptr<SerialPortService> port = {},
                 QObject *parent = nullptr);

    Console &console() { return console_; }
    const CtlOptions &ctlOptions() const { return ctlOptions_; }

private:
    const CtlOptions &ctlOptions_;
    Console &console_;
};

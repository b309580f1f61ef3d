#pragma once

#include "CtlCommand.h"
#include "CtlOptions.h"

#include <QList>

// sensortest: one revolution to the right as the sensor test window starts
// it, with the link's own marking rule; then which positions reported.
class SensorTestCommand : public CtlCommand
{
public:
    explicit SensorTestCommand(const CtlOptions &options)
        : options_(options)
    { }

    void run(Conversation &conversation) override;

private:
    void start(Conversation &conversation);
    bool followed(Conversation &conversation);
    // Prints the board and ends with its status; why names an early end.
    void report(Conversation &conversation, const QString &why);

    const CtlOptions &options_;
    int target_ = 0;
};

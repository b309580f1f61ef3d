#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into a clean end of the event loop, so
// the code after exec() (such as removing the virtual port) still runs.
// The handler only writes a byte to a pipe; the loop does the rest.
class QuitOnSignal : public QObject
{
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;

    bool install(QString *error);

private:
    static void handle(int signalNumber);
    void readPipe();

    static inline int writeEnd_ = -1;
    int readEnd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
};

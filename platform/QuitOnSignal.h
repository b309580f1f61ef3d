#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into an event on the loop: by default a
// clean end of the loop, so the code after exec() (such as removing the
// virtual port) still runs; a program with goodbyes to say first asks for
// the signal instead. The handler only writes a byte to a pipe; the loop
// does the rest.
class QuitOnSignal : public QObject
{
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;

    enum class Action { Quit, Signal };

    bool install(QString *error, Action onSignal = Action::Quit);

signals:
    // With Action::Signal: one of the signals arrived.
    void received();

private:
    static void handle(int signalNumber);
    void readPipe();

    static inline int writeEnd_ = -1;
    int readEnd_ = -1;
    Action action_ = Action::Quit;
    QSocketNotifier *notifier_ = nullptr;
};

#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// A list of steps run one after another on the event loop: each step waits
// until its condition holds, then acts. A step that waits longer than the
// time allowed ends the run with its description, so a hang names itself.
class Scenario : public QObject
{
    Q_OBJECT
public:
    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    explicit Scenario(int stepTimeoutMs, QObject *parent = nullptr);

    void then(const QString &what, Condition ready, Action action);
    void start();

signals:
    // failure is empty when every step ran.
    void finished(const QString &failure);

private:
    struct Step
    {
        QString what;
        Condition ready;
        Action action;
    };

    void poll();

    QList<Step> steps_;
    qsizetype next_ = 0;
    int stepTimeoutMs_ = 0;
    QTimer poll_;
    QElapsedTimer waiting_;
};

#pragma once

#include "Scenario.h"
#include "SimulatorChild.h"

#include <QDir>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <memory>

class QWidget;
class WindowMain;

// The walk through the application that the pictures are taken on: connect,
// fetch the settings, turn the bridge, then reconnect to a simulator with
// two dead sensors and run the sensor test.
class ScreenshotTour : public QObject
{
    Q_OBJECT
public:
    // Which pictures to save and how to name them.
    struct Pictures
    {
        QString prefix;
        // Empty: all of them.
        QStringList only;
    };

    ScreenshotTour(const QString &simulatorProgram, const QDir &output, Pictures pictures = {},
                   QObject *parent = nullptr);
    ~ScreenshotTour() override;

    void start();

signals:
    // ok is false when a step timed out or a picture could not be saved.
    void finished(bool ok);

private:
    void planSteps();

    // Conditions.
    bool quiet() const;
    bool simulatorListed() const;
    bool connected() const;
    bool settingsFetched() const;
    bool operationOpenAt(int position) const;
    bool bridgeHalfWay() const;
    bool bridgeStandsAtTarget() const;
    QString statusText() const;

    // Actions.
    void openMainWindow();
    void connectToSimulator();
    // Saves <prefix><name>.png, when that picture is wanted.
    void shoot(QWidget *window, const char *name);

    SimulatorChild simulator_;
    QDir output_;
    Pictures pictures_;
    Scenario scenario_;
    std::unique_ptr<WindowMain> main_;
    QElapsedTimer sinceLastReceived_;
    bool saved_ = true;
};

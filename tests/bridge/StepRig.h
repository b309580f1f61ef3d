#pragma once

#include "FakeRvcLine.h"
#include "LinkUnderTest.h"
#include "RandomSteps.h"
#include "StopRules.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

class VirtualTimeDispatcher;

// One random run on a fresh rig: a fake RVC on its line, the link on that
// line, the rules watching both. The clock starts at 0; the rules look at
// the link after every step and between every two events.
class StepRig : public QObject
{
    Q_OBJECT
public:
    // The desk ends a session it has heard nothing from for this long.
    static constexpr int SilenceMs = 3000;

    StepRig(VirtualTimeDispatcher &clock, int position, const QStringList &checkedRules);
    ~StepRig() override;

    // Runs the script and says what went wrong first, if anything: the
    // rule, the step, the moment and the line's last datagrams.
    std::optional<QString> run(const Script &script);

private:
    enum class Session { None, Waiting, Granted };

    void apply(const Step &step);
    void command(NetworkCommand command, int target);
    void openSession();
    void sendSession(const QByteArray &bytes);
    void endSession();
    void look();
    QString report(int stepIndex, const Step *step) const;

    VirtualTimeDispatcher &clock_;
    StopRules rules_;
    FakeRvcLine line_;
    LinkUnderTest link_;
    Session session_ = Session::None;
    bool abandoned_ = false;
    QTimer silence_;
    int tickets_ = 0;
    // When the first violation was seen, and how much of the line's record
    // there was then.
    qint64 brokenAt_ = -1;
    qsizetype recordAtBreak_ = 0;
};

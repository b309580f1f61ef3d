#pragma once

#include <QWidget>

// A window that exists at most once. Its open handler runs once it has been
// built; its close handler runs when it closes, and the instance is then
// discarded (WindowRegistry forgets it and it deletes itself).
class SubWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SubWindow(QWidget *parent = nullptr);

    virtual void Event_Open() { }
    virtual void Event_Close() { }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool closing_ = false;
};

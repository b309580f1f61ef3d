#pragma once

#include <QString>

// The main window's link strip as the link changes it: the RVC and Comm
// indicators, the port selector and the connect button's caption.
class LinkStrip
{
public:
    virtual ~LinkStrip() = default;

    virtual void setRvcIndicator(bool green) = 0;
    virtual void setCommIndicator(bool green) = 0;
    virtual void setPortSelectorEnabled(bool enabled) = 0;
    virtual void setConnectCaption(const QString &caption) = 0;
};

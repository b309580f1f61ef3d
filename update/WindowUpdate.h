#pragma once

#include "HexFileSession.h"

#include <platform/SubWindow.h>

class QListWidget;

// The firmware file window: loads an Intel HEX file and reports in its list
// whether every record checksum is right. Nothing is sent to the RVC.
class WindowUpdate : public SubWindow
{
    Q_OBJECT
public:
    static inline const QString FileFilter
        = QStringLiteral("RVC3_17.HEX (RVC*.hex RVC*.HEX rvc*.hex rvc*.HEX);;All files (*)");

    explicit WindowUpdate(QWidget *parent = nullptr);

    void PushBBrowseFile_Action();

private:
    HexFileSession session_;
    QListWidget *listbox1_ = nullptr;
};

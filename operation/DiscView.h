#pragma once

#include <platform/Colours.h>

#include <QColor>

// What one paint of the turntable disc reads: the reported position, the
// confirmed polarity and the panel colour behind the disc.
struct DiscView
{
    int DraaiPositieHuidig = 0;
    bool BrugPoling = false;
    QColor background = Colours::PanelGrey;
};

#pragma once

#include <QColor>

// The design colours shared by several windows.
namespace Colours {
inline const QColor Red {255, 0, 0};
inline const QColor Green {0, 255, 0};
inline const QColor DarkGreen {0, 100, 0};
inline const QColor LightRed {255, 51, 51};
inline const QColor IndicatorGrey {100, 100, 100};
inline const QColor PanelGrey {204, 204, 204};
inline const QColor LowerPanelGrey {179, 179, 179};
inline const QColor Blue {0, 0, 255};
inline const QColor DarkBlue {0, 0, 153};
inline const QColor White {255, 255, 255};
inline const QColor Black {0, 0, 0};
inline const QColor Yellow {255, 255, 0};
inline const QColor Silver {192, 192, 192};
} // namespace Colours

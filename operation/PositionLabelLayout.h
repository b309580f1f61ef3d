#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>

// Where the 48 position numbers sit around the disc, as placed by hand in
// the design (not computed), and the colours they take.
namespace PositionLabelLayout {

inline constexpr QSize LabelSize {12, 11};

inline const QColor Neutral {102, 102, 102};
inline const QColor Current {0, 51, 0};
inline const QColor Target {204, 0, 51};
inline const QColor TargetAfterStart {255, 0, 0};

// Top-left corner of label n (1..48) on the disc canvas.
QPoint topLeft(int n);

// The colour label n shows in a new window; a few start lighter than the
// neutral colour the handlers use when they reset a label.
QColor designColour(int n);

} // namespace PositionLabelLayout

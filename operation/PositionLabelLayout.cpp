#include "PositionLabelLayout.h"

#include <array>

namespace PositionLabelLayout {

namespace {

// clang-format off
constexpr std::array<QPoint, 48> Corners{{
    {63, 149},  {64, 137},  {66, 125},  {69, 114},  {75, 104},  {81, 94},
    {89, 86},   {97, 78},   {106, 72},  {115, 67},  {125, 63},  {136, 61},
    {149, 59},  {161, 60},  {172, 62},  {184, 66},  {196, 71},  {206, 78},
    {215, 86},  {224, 95},  {230, 105}, {234, 114}, {237, 125}, {240, 137},
    {239, 149}, {238, 160}, {235, 172}, {231, 183}, {225, 193}, {218, 202},
    {211, 211}, {201, 219}, {192, 224}, {183, 229}, {171, 232}, {160, 233},
    {149, 233}, {138, 232}, {126, 229}, {115, 225}, {105, 219}, {96, 213},
    {87, 205},  {80, 197},  {74, 187},  {69, 178},  {66, 169},  {63, 159},
}};
// clang-format on

const QColor Lighter {128, 128, 128};

} // namespace

QPoint topLeft(int n)
{
    return Corners.at(static_cast<size_t>(n - 1));
}

QColor designColour(int n)
{
    switch (n) {
    case 14:
    case 18:
    case 22:
    case 34:
        return Lighter;
    default:
        return Neutral;
    }
}

} // namespace PositionLabelLayout

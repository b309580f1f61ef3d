#include "SensorBoard.h"

QString SensorBoard::sensorName(int position)
{
    const int chip = 3 - row(position);
    const int sensor = 100 * chip + PerRow - column(position);
    return QStringLiteral("Sensor ") + QString::number(sensor) + QStringLiteral(", IC U") + QString::number(chip)
        + QStringLiteral("02");
}

int SensorBoard::ovalLeft(int position)
{
    int left = 86 + 22 * column(position);
    // These four stand a little apart in the original board drawing.
    if (position == 19 || position == 20 || position == 35 || position == 36)
        left += 2;
    return left;
}

int SensorBoard::ovalTop(int position)
{
    return 104 + 40 * row(position);
}

int SensorBoard::testTarget(int currentPosition)
{
    int target = currentPosition + 47;
    if (target > Count)
        target -= Count;
    return target;
}

#pragma once

#include <sim/TurntableModel.h>

#include <QStringList>

// Outputs as "10 [1, 47]", so a failing comparison shows what was sent.
inline QString modelText(const TurntableModel::Outputs &outputs)
{
    QStringList items;
    for (const TurntableModel::Output &output : outputs) {
        QStringList payload;
        for (int value : output.payload)
            payload << QString::number(value);
        items << QStringLiteral("%1 [%2]").arg(output.code).arg(payload.join(QStringLiteral(", ")));
    }
    return items.join(QStringLiteral("; "));
}

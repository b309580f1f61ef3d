#pragma once

#include <QList>
#include <QtGlobal>

// Times of one path, in nanoseconds, and their median, 99th percentile and
// greatest.
class LatencySamples
{
public:
    // The one clock every timestamp of the benchmark is read from.
    static qint64 nowNs();
    // Nanoseconds as the figures print them.
    static double ms(qint64 ns) { return static_cast<double>(ns) / 1e6; }

    void add(qint64 ns) { samples_.append(ns); }
    qsizetype count() const { return samples_.size(); }
    // Nearest rank: the smallest sample with at least that share of the
    // samples at or below it. 0 when there are none.
    qint64 percentileNs(double share) const;
    qint64 medianNs() const { return percentileNs(0.5); }
    qint64 p99Ns() const { return percentileNs(0.99); }
    qint64 maxNs() const { return percentileNs(1.0); }

private:
    QList<qint64> samples_;
};

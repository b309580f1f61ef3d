// Runs the firmware window's file handling on each FILE as successive presses
// of the browse button and prints what the window would show: every row on
// its own line, every message box as "message: <text>". The throughput of
// the loading and checking goes to stderr.

#include <update/HexFileSession.h>

#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return 2;
    }

    HexFileSession session;
    qint64 bytes = 0;
    qint64 nanoseconds = 0;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QElapsedTimer timer;
        timer.start();
        const BrowseOutcome outcome = session.browse(path);
        nanoseconds += timer.nsecsElapsed();
        if (outcome.rows.size() > 1)
            bytes += QFileInfo(path).size();

        if (!outcome.message.isEmpty())
            std::printf("message: %s\n", outcome.message.toLocal8Bit().constData());
        for (const QString &row : outcome.rows)
            std::printf("%s\n", row.toLocal8Bit().constData());
    }

    const double seconds = double(nanoseconds) / 1e9;
    std::fprintf(stderr, "hexcheck: %lld bytes loaded and checked in %.3f ms: %.1f MB/s\n",
                 static_cast<long long>(bytes), seconds * 1e3, seconds > 0 ? double(bytes) / 1e6 / seconds : 0.0);
    return 0;
}

#include "NoisyStream.h"

#include <link/Datagram.h>
#include <link/Protocol.h>

#include <array>
#include <random>
#include <vector>

namespace {

class Generator
{
public:
    explicit Generator(unsigned seed)
        : random_(seed)
    { }

    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    QByteArray datagram()
    {
        // Mostly the codes the RVC really answers with, so reply processing
        // does real work; the rest anything the receiver accepts. Never
        // answer 2: it ends the link, and the rest of that read with it.
        static constexpr std::array<int, 11> answers {1, 3, 4, 5, 6, 7, 8, 10, 20, 51, 52};
        int code = between(0, 3) > 0 ? answers[static_cast<size_t>(between(0, static_cast<int>(answers.size()) - 1))]
                                     : between(0, Protocol::MaxDataValue);
        if (code == Protocol::CmdVerbreken)
            code = Protocol::CmdVerbinden;
        std::vector<int> payload(static_cast<size_t>(between(0, Protocol::MaxPayload)));
        for (int &value : payload)
            value = between(0, 40) == 0 ? Protocol::MaxDataValue : between(0, 127);
        return Datagram::frame(code, payload);
    }

    QByteArray noise()
    {
        QByteArray bytes;
        const int count = between(1, 16);
        while (bytes.size() < count) {
            const int value = between(0, 255);
            if (value != Protocol::StartByte)
                bytes.append(static_cast<char>(value));
        }
        return bytes;
    }

private:
    std::mt19937 random_;
};

// 0xFF aborts every phase from code to payload and never matches as a
// checksum, so it ends a cut-off datagram without touching the next one.
constexpr char Terminator = static_cast<char>(0xFF);

} // namespace

NoisyStream NoisyStream::build(qsizetype minimumSize, unsigned seed)
{
    Generator generator(seed);
    NoisyStream stream;
    stream.bytes.reserve(minimumSize + 64);
    while (stream.bytes.size() < minimumSize) {
        QByteArray datagram = generator.datagram();
        const int kind = generator.between(0, 99);
        if (kind < 55) {
            stream.bytes += datagram;
            ++stream.validDatagrams;
        } else if (kind < 65) {
            datagram.back() = static_cast<char>(datagram.back() ^ 0x01);
            stream.bytes += datagram;
        } else if (kind < 75) {
            stream.bytes += datagram.left(generator.between(1, static_cast<int>(datagram.size()) - 1));
            stream.bytes += Terminator;
        } else if (kind < 80) {
            // A cut-off datagram swallows the start byte of the next one,
            // and with it the whole of that datagram.
            stream.bytes += datagram.left(generator.between(1, static_cast<int>(datagram.size()) - 1));
            stream.bytes += generator.datagram();
        } else if (kind < 88) {
            const qsizetype at = generator.between(1, static_cast<int>(datagram.size()) - 2);
            datagram[at] = static_cast<char>(generator.between(Protocol::MaxDataValue + 1, 255));
            stream.bytes += datagram;
        } else {
            stream.bytes += generator.noise();
        }
    }
    return stream;
}

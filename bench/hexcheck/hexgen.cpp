// bench-hexgen FILE RECORDS: writes RECORDS data records of sixteen bytes with
// correct checksums, CR LF line ends, an extended linear address record
// before every 64 KiB so that no address repeats, and the end record.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char digits[] = "0123456789ABCDEF";

void putByte(std::string &line, unsigned value, unsigned &sum)
{
    value &= 0xFF;
    sum += value;
    line += digits[value >> 4];
    line += digits[value & 0xF];
}

void putRecord(std::string &out, unsigned type, unsigned address, const unsigned char *data, unsigned count)
{
    unsigned sum = 0;
    out += ':';
    putByte(out, count, sum);
    putByte(out, address >> 8, sum);
    putByte(out, address, sum);
    putByte(out, type, sum);
    for (unsigned i = 0; i < count; ++i)
        putByte(out, data[i], sum);
    unsigned ignored = 0;
    putByte(out, (0x100 - (sum & 0xFF)) & 0xFF, ignored);
    out += "\r\n";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE RECORDS\n", argv[0]);
        return 2;
    }
    std::FILE *file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    const unsigned long records = std::strtoul(argv[2], nullptr, 10);
    std::string out;
    unsigned seed = 12345;
    for (unsigned long k = 0; k < records; ++k) {
        const unsigned long address = k * 16;
        if ((address & 0xFFFF) == 0) {
            const unsigned char upper[2]
                = {static_cast<unsigned char>(address >> 24), static_cast<unsigned char>(address >> 16)};
            putRecord(out, 4, 0, upper, 2);
        }
        unsigned char data[16];
        for (unsigned char &b : data) {
            seed = seed * 1103515245u + 12345u;
            b = static_cast<unsigned char>(seed >> 16);
        }
        putRecord(out, 0, static_cast<unsigned>(address & 0xFFFF), data, 16);
        if (out.size() > (1u << 20)) {
            std::fwrite(out.data(), 1, out.size(), file);
            out.clear();
        }
    }
    putRecord(out, 1, 0, nullptr, 0);
    std::fwrite(out.data(), 1, out.size(), file);
    return std::fclose(file) == 0 ? 0 : 1;
}

#include "HexLines.h"

#include "MacRoman.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// A block of tens of megabytes would otherwise be faulted in one small page
// at a time, which costs more than reading and checking the file. The advice
// only covers the whole large pages inside the block.
void preferLargePages([[maybe_unused]] const void *data, [[maybe_unused]] qsizetype size)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr quintptr large = 2 * 1024 * 1024;
    const quintptr begin = (quintptr(data) + large - 1) & ~(large - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(large - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

// The shortest record, ":00000001FF" with LF, has twelve bytes. A file of
// shorter lines only makes the line ends grow the usual way; room reserved
// but never used costs address space, not memory.
constexpr qsizetype shortestRecord = 12;

} // namespace

void HexLines::reserveForFile(qsizetype fileSize)
{
    bytes_.reserve(fileSize);
    preferLargePages(bytes_.constData(), bytes_.capacity());
    ends_.reserve(size_t(fileSize / shortestRecord + 1));
    preferLargePages(ends_.data(), qsizetype(ends_.capacity() * sizeof(qsizetype)));
}

QString HexLines::text(qsizetype k) const
{
    return MacRoman::decode(raw(k));
}

#include "import/RecordArena.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// Blocks from this size on are aligned to, and may be backed by, large pages of this size.
constexpr qsizetype LargePage = qsizetype(2) << 20;
constexpr qsizetype LargestBlock = qsizetype(16) << 20;

} // namespace

RecordArena::~RecordArena()
{
    for (char *block : m_blocks)
        std::free(block);
}

QByteArrayView RecordArena::add(QByteArrayView bytes)
{
    if (bytes.size() > m_left) {
        // Each block is twice the last, up to the largest; a longer record has one of its own.
        qsizetype size = std::max(bytes.size(), m_nextBlock);
        m_nextBlock = std::min(m_nextBlock * 2, LargestBlock);
        void *block = nullptr;
        if (size >= LargePage) {
            size = (size + LargePage - 1) / LargePage * LargePage;
            block = std::aligned_alloc(size_t(LargePage), size_t(size));
#ifdef MADV_HUGEPAGE
            // A hint only: the records are written once, and a large page takes one fault
            // where small pages take hundreds.
            if (block)
                madvise(block, size_t(size), MADV_HUGEPAGE);
#endif
        } else {
            block = std::malloc(size_t(size));
        }
        if (!block)
            throw std::bad_alloc();
        m_blocks.push_back(static_cast<char *>(block));
        m_free = static_cast<char *>(block);
        m_left = size;
    }
    if (!bytes.isEmpty())
        std::memcpy(m_free, bytes.data(), size_t(bytes.size()));
    const QByteArrayView copy(m_free, bytes.size());
    m_free += bytes.size();
    m_left -= bytes.size();
    return copy;
}

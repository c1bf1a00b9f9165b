#pragma once

#include <QByteArrayView>

#include <vector>

// The bytes of an import's records, one after another in large blocks: one allocation for
// many records instead of one each, in blocks the system may back with large pages, so that
// holding a whole collection costs little more than its bytes.
class RecordArena
{
public:
    RecordArena() = default;
    RecordArena(const RecordArena &) = delete;
    RecordArena &operator=(const RecordArena &) = delete;
    ~RecordArena();

    // A copy of `bytes` that lives as long as the arena.
    QByteArrayView add(QByteArrayView bytes);

private:
    std::vector<char *> m_blocks;
    char *m_free = nullptr;
    qsizetype m_left = 0;
    qsizetype m_nextBlock = 1 << 20;
};

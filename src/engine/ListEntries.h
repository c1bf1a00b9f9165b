#pragma once

#include "engine/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <iterator>

// One entry of a built list: its text and, for the movie tree, the key of its support icon.
struct ListEntry
{
    QString text;
    QString imageKey;
    friend bool operator==(const ListEntry &, const ListEntry &) = default;
};
Q_DECLARE_TYPEINFO(ListEntry, Q_RELOCATABLE_TYPE);

// The entries of a built list, kept compact: every text as bytes in the encoding of the file it
// came from, in a single buffer with the end of each, and the number of each entry's icon key.
// A list of 100,000 movies costs a few allocations instead of one string per entry; an entry
// is decoded only when it is asked for.
class ListEntries
{
public:
    ListEntries() = default;
    // The icon keys entries may have.
    explicit ListEntries(QStringList imageKeys);

    qsizetype size() const { return m_ends.size(); }
    bool isEmpty() const { return m_ends.isEmpty(); }
    QString text(qsizetype i) const;
    // The entry's icon key, or "" when it has none.
    QString imageKey(qsizetype i) const;
    ListEntry at(qsizetype i) const { return { text(i), imageKey(i) }; }
    QStringList texts() const;

    // The encoding of the texts' bytes; set before any entry is added.
    TextEncoding::Encoding encoding() const { return m_encoding; }
    void setEncoding(TextEncoding::Encoding encoding);

    // Building: the bytes of the next entry's text, then the entry itself with the number of
    // its icon key (-1 for none).
    // Sets room aside for the entries of a file of `fileBytes` bytes, so the buffers do not grow
    // a step at a time; only the part written is ever touched.
    void reserveFor(qsizetype fileBytes);
    void appendText(QByteArrayView bytes) { m_text.append(bytes); }
    void finishEntry(int imageKey);
    // The number of the key whose bytes (in the list's encoding) are `bytes`, or -1.
    int imageKeyNumber(QByteArrayView bytes) const;
    // Adds a whole entry (a key not among the keys yet is added to them). A text the code page
    // cannot hold turns the list's texts into UTF-8.
    void append(const ListEntry &entry);

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ListEntry;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = ListEntry;

        const_iterator() = default;
        const_iterator(const ListEntries *list, qsizetype i)
            : m_list(list)
            , m_i(i)
        {
        }
        ListEntry operator*() const { return m_list->at(m_i); }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++m_i;
            return was;
        }
        friend bool operator==(const const_iterator &, const const_iterator &) = default;

    private:
        const ListEntries *m_list = nullptr;
        qsizetype m_i = 0;
    };
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, size() }; }

private:
    QByteArray m_text;
    QList<qsizetype> m_ends; // where each entry's text ends in m_text
    QList<int> m_keys; // each entry's key number, -1 for none
    QStringList m_imageKeys;
    QList<QByteArray> m_imageKeyBytes; // the keys' bytes ("" when one cannot be held)
    TextEncoding::Encoding m_encoding = TextEncoding::Encoding::Windows1252;
};

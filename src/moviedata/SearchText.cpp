/*
 * Turns titles and names into the forms that a search compares. Text is first folded to lower-case
 * words with single spaces between them; the folded form is then cut into terms, for storing or
 * for a query, or hashed into a number for exact lookups. Both folding overloads must agree on the
 * same text, so that it does not matter which one folded the stored side and which the query. The
 * term functions and the hash expect text that is already folded.
 */
#include "moviedata/SearchText.h"

#include <QList>

QString FoldForSearch(QStringView text)
{
    // Compatibility decomposition turns "é" into "e" and a combining mark, which the loop then
    // drops; it also maps full-width letters and ligatures to plain ones.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    bool space = false;
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        // A mark leaves `space` alone, so it vanishes without splitting its word.
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        // A character beyond 16 bits arrives as two surrogates, which are not letters on their
        // own; keeping both halves keeps the character whole.
        if (c.isLetterOrNumber() || c.isSurrogate()) {
            // Single spaces between words, none at either end.
            if (space && !out.isEmpty())
                out.append(u' ');
            space = false;
            out.append(c.toLower());
        } else {
            space = true;
        }
    }
    return out;
}

QByteArray FoldForSearch(const char *utf8, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        // One byte of 0x80 or more means multi-byte UTF-8, so the whole text takes the Unicode
        // way.
        if (static_cast<unsigned char>(utf8[i]) >= 0x80)
            return FoldForSearch(QString::fromUtf8(utf8, size)).toUtf8();
    }
    QByteArray out;
    out.reserve(size);
    bool space = false;
    for (qsizetype i = 0; i < size; ++i) {
        char c = utf8[i];
        const bool alnum
            = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
        if (!alnum) {
            // A separator is just noted here and written when the next word begins: "Alien - "
            // folds to "alien".
            space = true;
            continue;
        }
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (space && !out.isEmpty())
            out.append(' ');
        space = false;
        out.append(c);
    }
    return out;
}

QStringList SearchWords(QStringView text)
{
    return FoldForSearch(text).split(u' ', Qt::SkipEmptyParts);
}

namespace {

// Characters of the scripts written without spaces between words, and the marks and signs
// that live in their blocks (the Japanese long vowel mark is of no script of its own).
bool isUnspaced(char32_t c)
{
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9F))
        return true;
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Khmer:
    case QChar::Script_Myanmar:
    case QChar::Script_Tibetan:
        return true;
    default:
        return false;
    }
}

// Calls `term` with each term of one folded word: its runs of unspaced characters as n-grams
// (unigrams and pairs for the stored text, pairs or the single character for a query), the
// other parts whole.
template <typename Term> void wordTerms(const QString &word, bool forQuery, Term &&term)
{
    // UCS-4 makes one element of each character, so no pair is cut through a surrogate.
    const QList<uint> chars = word.toUcs4();
    qsizetype i = 0;
    while (i < chars.size()) {
        const bool unspaced = isUnspaced(chars[i]);
        qsizetype end = i + 1;
        // The run grows while the kind stays the same: "2046東京" gives "2046" whole, then the terms
        // of "東京".
        while (end < chars.size() && isUnspaced(chars[end]) == unspaced)
            ++end;
        auto text = [&](qsizetype from, qsizetype count) {
            return QString::fromUcs4(
                reinterpret_cast<const char32_t *>(chars.constData() + from), count);
        };
        if (!unspaced) {
            term(text(i, end - i));
        } else {
            const qsizetype length = end - i;
            // A stored run of four gives four singles and three pairs, a query of four just the
            // three pairs.
            if (!forQuery || length == 1) {
                for (qsizetype k = i; k < end; ++k)
                    term(text(k, 1));
            }
            for (qsizetype k = i; k + 1 < end; ++k)
                term(text(k, 2));
        }
        i = end;
    }
}

} // namespace

QByteArray IndexedTerms(const QByteArray &foldedUtf8)
{
    bool ascii = true;
    for (const char c : foldedUtf8) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return foldedUtf8;
    const QString text = QString::fromUtf8(foldedUtf8);
    bool any = false;
    for (const uint c : text.toUcs4()) {
        if (isUnspaced(c)) {
            any = true;
            break;
        }
    }
    // Greek or Cyrillic text is not ASCII, yet holds nothing to split and is returned as it came.
    if (!any)
        return foldedUtf8;
    QString out;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        wordTerms(word, false, [&](const QString &term) {
            if (!out.isEmpty())
                out.append(u' ');
            out.append(term);
        });
    }
    return out.toUtf8();
}

QStringList QueryTerms(const QStringList &foldedWords)
{
    QStringList terms;
    for (const QString &word : foldedWords) {
        wordTerms(word, true, [&](const QString &term) {
            // A repeated term would ask for the same thing twice: "東東東" needs 東東 once.
            if (!terms.contains(term))
                terms.append(term);
        });
    }
    return terms;
}

qint64 SearchKey(const QByteArray &folded)
{
    // FNV-1a: stable across runs and machines, so a stored key keeps matching.
    quint64 hash = 14695981039346656037ull;
    for (const char c : folded) {
        // Without the cast, a byte of 0x80 or more would be sign-extended where char is signed,
        // and the key would differ between machines.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return qint64(hash);
}

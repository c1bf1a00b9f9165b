#include "moviedata/SearchText.h"

QString FoldForSearch(QStringView text)
{
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    bool space = false;
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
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

qint64 SearchKey(const QByteArray &folded)
{
    // FNV-1a: stable across runs and machines, so a stored key keeps matching.
    quint64 hash = 14695981039346656037ull;
    for (const char c : folded) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return qint64(hash);
}

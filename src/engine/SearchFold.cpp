#include "engine/SearchFold.h"

#include <array>

namespace {

// The fold of any text: decomposed, combining marks left out, case folded.
QString foldAny(QStringView text)
{
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            plain.append(c);
    }
    // toCaseFolded works on whole characters (surrogate pairs included); "ß" has no one
    // character fold, so it is spelt "ss" by hand.
    QString folded = std::move(plain).toCaseFolded();
    folded.replace(u'\u00df', QStringLiteral("ss"));
    return folded;
}

// The folds of the characters below U+0100, made once: most titles of a Windows-1252
// catalogue are made of them alone, and are folded a character at a time from this table.
const std::array<QString, 256> &latin1Folds()
{
    static const std::array<QString, 256> table = [] {
        std::array<QString, 256> folds;
        for (char16_t c = 0; c < 256; ++c)
            folds[c] = foldAny(QStringView(&c, 1));
        return folds;
    }();
    return table;
}

} // namespace

QString FoldForFilter(QStringView text)
{
    char16_t highest = 0;
    for (const QChar c : text)
        highest = std::max(highest, c.unicode());
    if (highest < 0x80) {
        QString out(text.size(), Qt::Uninitialized);
        QChar *to = out.data();
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            *to++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u - u'A' + u'a') : u);
        }
        return out;
    }
    if (highest < 0x100) {
        const auto &folds = latin1Folds();
        QString out;
        out.reserve(text.size() + 8);
        for (const QChar c : text)
            out += folds[c.unicode()];
        return out;
    }
    return foldAny(text);
}

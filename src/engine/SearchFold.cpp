#include "engine/SearchFold.h"

QString FoldForFilter(QStringView text)
{
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        QString out(text.size(), Qt::Uninitialized);
        QChar *to = out.data();
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            *to++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u - u'A' + u'a') : u);
        }
        return out;
    }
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

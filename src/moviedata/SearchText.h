#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How titles and names are compared when searched: accents dropped, lower case, every
// character that is neither a letter nor a digit taken as a space between words. "Amélie" and
// "AMELIE" fold alike; "Schindler's List" folds to "schindler s list".
QString FoldForSearch(QStringView text);
// The same for UTF-8 bytes; plain ASCII is folded without decoding.
QByteArray FoldForSearch(const char *utf8, qsizetype size);

// The folded words of a text, in order.
QStringList SearchWords(QStringView text);

// A 64-bit key of a folded text, stored in the index to find exact titles and names quickly.
qint64 SearchKey(const QByteArray &folded);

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

// Scripts written without spaces between words (Chinese, Japanese, Thai, ...) give a whole
// phrase as one folded word, so a part of a title could never be found by its words. The
// searched terms split each run of such characters into n-grams: the text stored for the
// search holds every character and every pair of neighbours of a run ("東京物語" gives 東 京 物
// 語 東京 京物 物語); a query asks for the pairs of its run, or for its one character ("東京"
// asks for 東京), so any part of a run finds the titles holding it. Other words stay as they
// are.
QByteArray IndexedTerms(const QByteArray &foldedUtf8);
QStringList QueryTerms(const QStringList &foldedWords);

// A 64-bit key of a folded text, stored in the index to find exact titles and names quickly.
qint64 SearchKey(const QByteArray &folded);

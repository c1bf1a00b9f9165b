#include "catalogue/TreeOrder.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Support and title of an entry text "support  title": split at the separator the tree puts
// between them (a support may hold a single space, "Blu ray").
std::pair<QString, QString> supportAndTitle(const QString &text)
{
    const qsizetype at = text.indexOf(QStringLiteral("  "));
    if (at < 0)
        return { text, QString() };
    return { text.left(at), text.mid(at + 2) };
}

// What a text sorts by: accents dropped, case folded, and every run of digits padded to one
// width, so "apple" sits with "Apple", "Émile" with "Emile" and "Part 2" before "Part 10",
// whatever the user's language.
QString sortKey(const QString &text)
{
    QString folded;
    const QString plain = text.normalized(QString::NormalizationForm_KD);
    folded.reserve(plain.size());
    for (const QChar c : plain) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    folded = folded.toCaseFolded();
    // Qt folds case one character for one: "ß" (and "ẞ", folded to it) is spelt "ss" by hand,
    // so "Straße" sorts with "Strasse".
    folded.replace(u'\u00df', QStringLiteral("ss"));
    QString key;
    key.reserve(folded.size() + 16);
    for (qsizetype i = 0; i < folded.size();) {
        if (!folded[i].isDigit()) {
            key.append(folded[i++]);
            continue;
        }
        qsizetype end = i;
        while (end < folded.size() && folded[end].isDigit())
            ++end;
        const qsizetype digits = end - i;
        if (digits < 12)
            key.append(QString(12 - digits, u'0'));
        key.append(QStringView(folded).mid(i, digits));
        i = end;
    }
    return key;
}

} // namespace

QString treeOrderName(TreeOrder order)
{
    switch (order) {
    case TreeOrder::Title:
        return QStringLiteral("title");
    case TreeOrder::SupportThenTitle:
        return QStringLiteral("support");
    case TreeOrder::File:
        break;
    }
    return QStringLiteral("file");
}

TreeOrder treeOrderFromName(const QString &name)
{
    if (name == u"title")
        return TreeOrder::Title;
    if (name == u"support")
        return TreeOrder::SupportThenTitle;
    return TreeOrder::File;
}

QList<int> sortedTreeRows(const ListEntries &entries, TreeOrder order)
{
    if (order == TreeOrder::File)
        return {};
    struct Keys
    {
        QString first;
        QString second;
    };
    std::vector<Keys> keys;
    keys.reserve(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto [support, title] = supportAndTitle(entries.text(i));
        if (order == TreeOrder::Title)
            keys.push_back({ sortKey(title), sortKey(support) });
        else
            keys.push_back({ sortKey(support), sortKey(title) });
    }
    std::vector<int> rows(size_t(entries.size()));
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const Keys &ka = keys[size_t(a)];
        const Keys &kb = keys[size_t(b)];
        if (const int c = ka.first.compare(kb.first); c != 0)
            return c < 0;
        return ka.second.compare(kb.second) < 0;
    });
    return QList<int>(rows.begin(), rows.end());
}

#pragma once

#include <QString>
#include <QStringList>

// The result entries of a query: the rows the query window lists and, at the same index, the
// link text each entry's page address is built from.
struct QueryResults
{
    QStringList rows;
    QStringList links;
};

// The link text that stands for a title page the client already holds (a direct hit).
inline constexpr QStringView FoundLink = u"\\FOUND\\";

// "T" for a title query; any other kind is a name query.
inline bool isTitleKind(QStringView kind)
{
    return kind == u"T";
}

// Reads the result links that follow `marker` ("/Title?" or "/Name?") in a search page. The
// last link of the page closes the list and is not listed, so n links give n - 1 entries.
QueryResults ReadResultList(const QString &page, QStringView marker);

// Reads the answer to a query for `query` of `kind`: a search page gives its result list; any
// other page is a direct hit and gives one entry holding the query (a title page the client
// already holds, or the person's name page address).
QueryResults ReadQueryAnswer(const QString &page, QStringView kind, const QString &query);

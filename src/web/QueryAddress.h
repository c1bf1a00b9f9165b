#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

// The text of a query as it goes into an address: every space becomes "+", and every character
// that would end or split the query part ("#", "&", "%", "+", control characters, anything
// outside ASCII) is percent-encoded (UTF-8), so the site receives the query whole.
QString EncodeQueryText(QStringView query);

// SiteBase, kind ("T" or "N"), "search?" and the encoded query.
QUrl SearchAddress(const QString &siteBase, QStringView kind, QStringView query);

// SiteBase, "Title" or "Name", "?" and the entry's link text as the page wrote it.
QUrl EntryAddress(const QString &siteBase, QStringView kind, const QString &link);

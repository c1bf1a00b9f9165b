#pragma once

#include <QByteArray>
#include <QString>

// Synthetic data at collection scale: realistic field lengths, casts of 5-20 items, some
// Windows-1252 bytes, and title pages padded with markup to a given size.
namespace BenchData {

// A movie catalogue of `count` records with 26 fields each.
QByteArray movieCatalogue(int count, quint32 seed);
// The same records with titles in several scripts, as a UTF-8 catalogue (with the mark).
QByteArray movieCatalogueUtf8(int count, quint32 seed);
// A people catalogue of `count` records with film lists.
QByteArray peopleCatalogue(int count, quint32 seed);
// A title page in normal form of about `bytes` bytes, built around `fixture`.
QString titlePage(const QString &fixture, qsizetype bytes);

} // namespace BenchData

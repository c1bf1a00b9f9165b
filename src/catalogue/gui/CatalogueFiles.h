#pragma once

#include "engine/Result.h"

#include <QString>

// File steps of the New DB command that the engine does not offer.
namespace CatalogueFiles {

// The catalogue path for a name chosen in the save dialog: ".db" is appended unless the name
// already ends in exactly ".db" (case matters, so "FILMS.DB" becomes "FILMS.DB.db").
QString withCatalogueExtension(const QString &path);

// Deletes the file at `path`; the error names the file and the reason.
Status deleteFile(const QString &path);

} // namespace CatalogueFiles

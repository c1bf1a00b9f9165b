#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Decodes a page by its character set: the one a Content-Type header names, else a byte order
// mark, else a <meta> declaration near the top of the page, else Windows-1252. A character set
// that is not known decodes as Windows-1252, so every byte gives one character.
QString DecodePage(const QByteArray &body, const QByteArray &contentType = {});

// The normal form the page readers expect, whatever markup the page came in: tag names in upper
// case, every attribute value in double quotes, every line ended by CR LF. Text, comments and
// the contents of <script> and <style> are kept as they are (apart from their line ends), and
// no character entity is decoded. Markup already in the normal form is left unchanged.
QString NormalizeMarkup(QStringView markup);

// The page text as the title and name page readers take it: every CR LF pair removed.
QString RemoveCrLfPairs(QString text);

// Decodes a page saved to a file: by the character set it declares (a byte order mark or a
// <meta> declaration) as DecodePage does; a page that declares none is UTF-8 when its bytes are
// valid UTF-8 (browsers save pages so, often without saying it), else Windows-1252.
QString DecodeSavedPage(const QByteArray &bytes);

// A saved page file's bytes, decoded (DecodeSavedPage) and in normal form.
QString PageTextFromFile(const QByteArray &bytes);

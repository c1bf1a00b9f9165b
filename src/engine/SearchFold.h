#pragma once

#include <QString>
#include <QStringView>

// How the list filters compare a typed text with a stored value: accents dropped (the text
// decomposed, its combining marks left out) and case folded over the whole text, so
// "amelie" finds "Amélie", "ΟΔΥΣΣΕΙΑ" finds "Οδύσσεια" and "STRASSE" finds "Straße" in any
// script, letters beyond U+FFFF included. Plain ASCII is only lower-cased. Every other
// character (punctuation, spaces) stays as it is.
QString FoldForFilter(QStringView text);

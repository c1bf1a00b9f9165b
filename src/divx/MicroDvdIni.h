#pragma once

#include <QString>
#include <QStringList>

struct AppState;
class RandomService;

// What the MicroDVD command reads from the DivX window and the movie editor.
struct MicroDvdInput
{
    QString title; // the movie title as typed, unchanged
    QString fileName; // the DivX file name; "#" stands for the CD number
    QString totalCd; // the text of the total number of CDs
};

// The outcome of the command: a message to show (the window stays open), or success, after
// which the DivX window is hidden. `written` lists the files written, in CD order.
struct MicroDvdResult
{
    QString message;
    QStringList written;
    bool ok() const { return message.isEmpty(); }
};

// The most CDs the command writes files for; a larger total is refused.
inline constexpr int MaxMicroDvdCds = 99;

// Writes one MicroDVD ini file per CD into the MicroDVD ini folder of the settings, after the
// checks of the settings and the input in their order. An empty secondary drive takes the
// primary drive's value in `state`. The identifiers come from `random`.
MicroDvdResult WriteMicroDvdIniFiles(
    AppState &state, const MicroDvdInput &input, RandomService &random);

// The number written at the start of a text: leading spaces skipped, an optional sign, digits
// and an optional decimal point; 0 when the text does not begin with a number.
double leadingNumber(const QString &text);

// A new identifier: 0-999, four capital letters, 0-99, drawn in that order.
QString microDvdIdentifier(RandomService &random);

// The text of the ini file of CD `cd`, CR LF after every line. `several` tells whether the
// movie has more than one CD.
QString microDvdIniText(const QString &title, const QString &fileName, int cd, bool several,
    const QString &drive, const QString &identifier);

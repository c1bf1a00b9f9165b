/*
 * Reads and writes the program's settings file, one "KEY:value" line per setting. LoadSettings()
 * resets two values, hands the lines of the file to applySettingsLines(), which looks each one up
 * in the keys() table, and then fills the gaps with defaults. SaveSettings() goes the other way:
 * settingsText() builds the lines, settingsBytes() picks the encoding, and the file is replaced as
 * a whole. Both work on the caller's AppState, so a load has to come before a save, or start-up
 * values overwrite the user's.
 */
#include "shell/Settings.h"

#include "engine/FileReading.h"
#include "engine/FileReplacement.h"
#include "engine/PathChecks.h"
#include "engine/Paths.h"
#include "engine/RecordRules.h"
#include "shell/AppState.h"

#include <QFileInfo>

#include <array>

namespace {

// OptionalFolder: like Folder, but an empty value stays empty (it means "use another folder").
enum class Kind { Folder, OptionalFolder, Text, Timeout, Viewer };

// One settings line: its prefix, how its value is read and where it goes. The member pointer lets
// one table serve whichever AppState is passed in.
struct Key
{
    // The colon belongs to the name, which is what keeps "SHOW:" from matching a "SHOWER:" line.
    QStringView name;
    Kind kind;
    QString AppState::*text; // null for the time-out and the viewer choice
};

// This table rules the reading only; settingsText() spells out its lines itself, so a new setting
// needs a change in both. A row with a null member must have a kind that does not use it.
const std::array<Key, 16> &keys()
{
    static const std::array<Key, 16> table { {
        { u"DVD:", Kind::Folder, &AppState::DVDCoversDir },
        { u"VHS:", Kind::Folder, &AppState::VHSCoversDir },
        { u"DIVX:", Kind::Folder, &AppState::DivXCoversDir },
        { u"PIC:", Kind::Folder, &AppState::ActorPicturesDir },
        { u"MOVIE:", Kind::Folder, &AppState::MoviePicturesDir },
        { u"SHOW:", Kind::Text, &AppState::PictureProgram },
        { u"TIMEOUT:", Kind::Timeout, nullptr },
        { u"SHOWER:", Kind::Viewer, nullptr },
        { u"MICRODVDINI:", Kind::Folder, &AppState::MicroDVDIniDir },
        { u"CD1:", Kind::Text, &AppState::PrimaryCDDrive },
        { u"CD2:", Kind::Text, &AppState::SecondaryCDDrive },
        { u"LASTDB:", Kind::Text, &AppState::MovieCataloguePath },
        // Later additions, written after the original twelve.
        { u"SITE:", Kind::Text, &AppState::MovieSite },
        { u"SOURCE:", Kind::Text, &AppState::MovieDataSource },
        { u"BLURAY:", Kind::OptionalFolder, &AppState::BluRayCoversDir },
        { u"UHD:", Kind::OptionalFolder, &AppState::UhdCoversDir },
    } };
    return table;
}

} // namespace

int LeadingNumber(QStringView text)
{
    // Held in 64 bits and capped after each digit, the value never passes MaxLeadingNumber * 10 +
    // 9 on the way, so a long row of digits cannot overflow it.
    qint64 value = 0;
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // isDigit() also accepts digits of other scripts, for which subtracting u'0' gives nonsense;
    // the test below 128 ends the number there. " -12s" gives -12, and "-" alone gives 0.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i)
        value = std::min<qint64>(value * 10 + (text[i].unicode() - u'0'), MaxLeadingNumber);
    return int(negative ? -value : value);
}

// When a key occurs on several lines the last one wins. A line that matches no key is ignored, and
// a setting without a line keeps the value the state already had.
void applySettingsLines(AppState &state, const QStringList &lines)
{
    for (const QString &raw : lines) {
        const QString line = trimSpaces(raw);
        for (const Key &key : keys()) {
            if (!line.startsWith(key.name))
                continue;
            const QString value = line.mid(key.name.size());
            switch (key.kind) {
            case Kind::Folder:
                state.*key.text = Paths::withTrailingSeparator(value);
                break;
            case Kind::OptionalFolder:
                state.*key.text = value.isEmpty() || value.endsWith(Paths::Separator)
                    ? value
                    : value + Paths::Separator;
                break;
            case Kind::Text:
                state.*key.text = value;
                break;
            case Kind::Timeout:
                state.WebTimeout = LeadingNumber(value);
                break;
            case Kind::Viewer:
                // A line ending in "INT" selects the internal viewer; anything else after
                // "SHOWER:", even nothing, selects the external one.
                state.UseInternalViewer = line.endsWith(QStringLiteral("INT"));
                break;
            }
            break;
        }
    }
}

QString settingsPath(const AppState &state)
{
    return Paths::join(state.programFolder, QString::fromLatin1(SettingsFileName));
}

QStringList programFiles(const AppState &state)
{
    return { state.MovieCataloguePath, state.CastCataloguePath, settingsPath(state) };
}

Status LoadSettings(AppState &state)
{
    // Zero stands for "no usable time-out read": a missing line, text without a number and a
    // negative value all end up as 60 below.
    state.WebTimeout = 0;
    state.MovieCataloguePath.clear();
    const QString path = settingsPath(state);
    Status status;
    auto lines = FileIO::readTextLines(path);
    // A file that is simply absent is no error. exists() is false for a link whose target is gone,
    // so isSymLink() is asked as well to report that case.
    if (lines)
        applySettingsLines(state, lines.value());
    else if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        status = Status::failure(lines.error());
    if (state.WebTimeout <= 0)
        state.WebTimeout = 60;
    state.CastCataloguePath = Paths::join(state.programFolder, QString::fromLatin1(CastCatalogue));
    // A last catalogue that is the people catalogue (remembered by an older version, or
    // edited in) is not a movie catalogue: the default one is used.
    if (state.MovieCataloguePath.isEmpty() || !FileIO::exists(state.MovieCataloguePath)
        || FileIO::sameFile(state.MovieCataloguePath, state.CastCataloguePath))
        state.MovieCataloguePath
            = Paths::join(state.programFolder, QString::fromLatin1(DefaultMovieCatalogue));
    if (state.MovieSite.isEmpty())
        state.MovieSite = QStringLiteral(REELDEX_IMDB_BASE);
    return status;
}

QString settingsText(const AppState &state)
{
    const QString crlf = QStringLiteral("\r\n");
    return u"DVD:" + state.DVDCoversDir + crlf + u"VHS:" + state.VHSCoversDir + crlf + u"DIVX:"
        + state.DivXCoversDir + crlf + u"PIC:" + state.ActorPicturesDir + crlf + u"MOVIE:"
        + state.MoviePicturesDir + crlf + u"TIMEOUT:" + QString::number(state.WebTimeout) + crlf
        + u"SHOW:" + state.PictureProgram + crlf
        + (state.UseInternalViewer ? u"SHOWER:INT" : u"SHOWER:EXT") + crlf + u"MICRODVDINI:"
        + state.MicroDVDIniDir + crlf + u"CD1:" + state.PrimaryCDDrive + crlf + u"CD2:"
        + state.SecondaryCDDrive + crlf + u"LASTDB:" + state.MovieCataloguePath + crlf + u"SITE:"
        + state.MovieSite + crlf + u"SOURCE:" + state.MovieDataSource + crlf + u"BLURAY:"
        + state.BluRayCoversDir + crlf + u"UHD:" + state.UhdCoversDir + crlf;
}

QByteArray settingsBytes(const AppState &state, TextEncoding::Encoding current)
{
    const QString text = settingsText(state);
    QByteArray bytes;
    if (current == TextEncoding::Encoding::Windows1252
        && TextEncoding::encode(text, TextEncoding::Encoding::Windows1252, bytes))
        return bytes;
    return TextEncoding::Utf8Mark.toByteArray() + text.toUtf8();
}

Status SaveSettings(const AppState &state)
{
    // No path is ever lost: the file becomes UTF-8 by itself when one needs it.
    const QString path = settingsPath(state);
    // A file that is there but cannot be read (write-only, a read error) was not loaded: the
    // values written now are defaults, and replacing it would lose what the user set.
    if (QFileInfo::exists(path)) {
        // The content is thrown away; reading it only proves that the file can be read. A file
        // that does not exist skips this test.
        if (const auto read = FileIO::readAll(path); !read)
            return Status::failure(read.error()
                + QStringLiteral("\r\nThe settings were not saved, so that the values in this "
                                 "file are not replaced by defaults."));
    }
    return FileIO::replaceAtomically(path, settingsBytes(state, FileIO::encodingOf(path)));
}

// The settings loader on any settings file, in either encoding (UTF-8 after its mark).
#include "FuzzInput.h"

#include "engine/FileReading.h"
#include "shell/AppState.h"
#include "shell/Settings.h"

namespace {

QStringList decodedLines(const QByteArray &file)
{
    const TextEncoding::Encoding encoding = TextEncoding::of(file);
    QStringList lines;
    FileIO::forEachLine(TextEncoding::body(file), [&](QByteArrayView line) {
        lines.append(TextEncoding::decode(line, encoding));
        return true;
    });
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file = Fuzz::bytes(data, size);
    const QStringList lines = decodedLines(file);
    AppState state;
    applySettingsLines(state, lines);

    // Whatever was read, the file written back has its sixteen lines, and reading it again
    // gives the same values.
    const QByteArray saved = settingsBytes(state, TextEncoding::of(file));
    Fuzz::check(FileIO::splitLines(TextEncoding::body(saved)).size() == 16,
        "the settings file lost its shape", settingsText(state));
    const QStringList again = decodedLines(saved);
    AppState reread;
    applySettingsLines(reread, again);
    applySettingsLines(state, again);
    Fuzz::check(reread.WebTimeout == state.WebTimeout
            && reread.PictureProgram == state.PictureProgram
            && reread.MovieCataloguePath == state.MovieCataloguePath
            && reread.PrimaryCDDrive == state.PrimaryCDDrive
            && reread.DVDCoversDir == state.DVDCoversDir
            && reread.UseInternalViewer == state.UseInternalViewer
            && reread.MovieSite == state.MovieSite
            && reread.MovieDataSource == state.MovieDataSource,
        "the settings changed on a second reading", settingsText(state));
    return 0;
}

// The settings loader on any settings file.
#include "FuzzInput.h"

#include "engine/FileIO.h"
#include "shell/AppState.h"
#include "shell/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList lines;
    FileIO::forEachLine(Fuzz::bytes(data, size), [&](QByteArrayView line) {
        lines.append(CodePage::toUnicode(line));
        return true;
    });
    AppState state;
    applySettingsLines(state, lines);

    // Whatever was read, the file written back has its fourteen lines, and reading it again
    // gives the same values.
    const QByteArray saved = CodePage::fromUnicode(settingsText(state));
    Fuzz::check(FileIO::splitLines(saved).size() == 14, "the settings file lost its shape",
        settingsText(state));
    QStringList again;
    FileIO::forEachLine(saved, [&](QByteArrayView line) {
        again.append(CodePage::toUnicode(line));
        return true;
    });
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

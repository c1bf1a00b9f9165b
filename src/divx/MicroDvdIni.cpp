/*
 * Turns the DivX details of a movie into one player ini file per CD. WriteMicroDvdIniFiles first
 * checks the settings, then the input, then whether title, file name and drives can be written at
 * all, and refuses with a message before the first file is touched. After that it builds each text
 * with a fresh identifier and replaces the files one by one in CD order. The helpers for the
 * number, the identifier and the text keep no state of their own.
 */
#include "divx/MicroDvdIni.h"

#include "engine/Class_myDB.h"
#include "engine/CodePage.h"
#include "engine/FileReplacement.h"
#include "engine/PathChecks.h"
#include "engine/Paths.h"
#include "platform/Services.h"
#include "shell/AppState.h"

#include <QFileInfo>

#include <cmath>

namespace {

const QString DirectoryMissing
    = QStringLiteral("MicroDVD INI directory not found! Check the config!");

QString cdSuffix(int cd, bool several)
{
    // The same suffix goes into the Title line and the file name, so the two agree: "Title CD2" is
    // in "Title CD2.ini".
    return several ? QStringLiteral(" CD") + QString::number(cd) : QString();
}

// The reason the title cannot name a file in the ini folder, or "" when it can.
QString unusableTitle(const QString &title)
{
    // The title becomes part of a path, where a separator would be taken for a folder.
    if (title.contains(Paths::Separator))
        return QStringLiteral("A file name cannot hold the \"/\" of the movie title.");
    if (title.contains(QChar(0)))
        return QStringLiteral("A file name cannot hold the control characters of the movie title.");
    return {};
}

// MicroDVD reads its ini files in Windows-1252: the reason a value cannot be written into one
// (naming its characters the code page lacks), or "" when it can.
QString outsideIniCodePage(const QString &value, const QString &holder)
{
    const QString listed = unstorableCharacters(value);
    if (listed.isEmpty())
        return {};
    return holder + QStringLiteral(" holds characters that a MicroDVD ini file cannot store (")
        + listed + QStringLiteral(").");
}

} // namespace

double leadingNumber(const QString &text)
{
    // Reads as far as the number goes and ignores the rest: "-2.5x" gives sign -1, then 2, then 5
    // * 0.1, so -2.5, and "1e3" gives 1. A sign or point without a digit, as in "+" or ".", leaves
    // digits false and gives 0.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    double sign = 1.0;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        sign = text[i] == u'-' ? -1.0 : 1.0;
        ++i;
    }
    double value = 0.0;
    bool digits = false;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10.0 + (text[i].unicode() - u'0');
        digits = true;
        ++i;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        double scale = 0.1;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            value += (text[i].unicode() - u'0') * scale;
            scale /= 10.0;
            digits = true;
            ++i;
        }
    }
    return digits ? sign * value : 0.0;
}

QString microDvdIdentifier(RandomService &random)
{
    // The numbers are not padded, so the length varies from 6 to 9 characters.
    QString id = QString::number(random.bounded(1000));
    for (int i = 0; i < 4; ++i)
        id += QChar(u'A' + char16_t(random.bounded(26)));
    id += QString::number(random.bounded(100));
    return id;
}

QString microDvdIniText(const QString &title, const QString &fileName, int cd, bool several,
    const QString &drive, const QString &identifier)
{
    const QString crlf = QStringLiteral("\r\n");
    // The "\" after the drive belongs to the file format: the ini file names a CD drive for
    // the player, whatever system writes it.
    QString text = QStringLiteral("[Micro DVD Ini File]") + crlf + crlf + QStringLiteral("[MAIN]")
        + crlf + QStringLiteral("Title=") + title + cdSuffix(cd, several) + crlf
        + QStringLiteral("ID=") + identifier + crlf + QStringLiteral("Delay=1") + crlf
        + QStringLiteral("[MOVIE]") + crlf + QStringLiteral("Directory=") + drive + u'\\' + crlf;
    // replace works in place, so it gets a copy of the name. Each "#" becomes the CD number: for
    // CD 2, "Film_#.avi" gives "Film_2.avi". With a single CD the name is written unchanged.
    if (several)
        text += QStringLiteral("AVIName=") + QString(fileName).replace(u'#', QString::number(cd))
            + crlf;
    else
        text += QStringLiteral("AVIName = ") + fileName + crlf;
    return text;
}

MicroDvdResult WriteMicroDvdIniFiles(
    AppState &state, const MicroDvdInput &input, RandomService &random)
{
    auto refuse = [](const QString &message) { return MicroDvdResult { message, {} }; };

    // The first check that fails decides the message. Blanks are trimmed for the tests only; the
    // values are used later as they were typed.
    if (state.MicroDVDIniDir.trimmed().isEmpty())
        return refuse(DirectoryMissing);
    if (state.PrimaryCDDrive.trimmed().isEmpty())
        return refuse(QStringLiteral("Primary CD-ROM not found! Check the config!"));
    if (!QFileInfo(state.MicroDVDIniDir).isDir())
        return refuse(DirectoryMissing);
    if (input.fileName.trimmed().isEmpty())
        return refuse(QStringLiteral("Insert the File Name!"));
    if (input.title.trimmed().isEmpty())
        return refuse(QStringLiteral("Insert the Movie Name!"));
    if (input.totalCd.trimmed().isEmpty())
        return refuse(QStringLiteral("Insert the total number of CD!"));

    // This changes the caller's state and stays in force afterwards, even when a later check
    // refuses the command.
    if (state.SecondaryCDDrive.trimmed().isEmpty())
        state.SecondaryCDDrive = state.PrimaryCDDrive;

    const double total = leadingNumber(input.totalCd);
    // Any total other than exactly 1 counts as several: "1.5" needs a "#" in the file name and
    // gives one file with the suffix " CD1".
    const bool several = total != 1.0;
    if (total > 1.0 && !input.fileName.contains(u'#'))
        return refuse(QStringLiteral("File Name must contain '#'"));
    // A mistyped total ("200" for "2") would otherwise fill the folder with files.
    if (total >= MaxMicroDvdCds + 1.0)
        return refuse(QStringLiteral("The total number of CD cannot be more than ")
            + QString::number(MaxMicroDvdCds) + u'!');
    // Fractions are cut off, so "2.9" means 2 CDs and "99.5" still passes the limit as 99. Below
    // 1, also for text without a number, no file is written and the result is a success with an
    // empty list.
    const int count = total < 1.0 ? 0 : int(std::floor(total));

    auto pathOf = [&](int cd) {
        return Paths::join(
            state.MicroDVDIniDir, input.title + cdSuffix(cd, several) + QStringLiteral(".ini"));
    };
    const QString bad = unusableTitle(input.title);
    if (count > 0 && !bad.isEmpty())
        return refuse(FileIO::describeError(QStringLiteral("Cannot write"), pathOf(1), bad));
    // A character written as "?" would name another movie or file to the player.
    if (count > 0) {
        const std::pair<const QString &, QString> values[] = {
            { input.title, QStringLiteral("The movie title") },
            { input.fileName, QStringLiteral("The File Name") },
            { state.PrimaryCDDrive, QStringLiteral("The primary CD-ROM") },
            { state.SecondaryCDDrive, QStringLiteral("The secondary CD-ROM") },
        };
        // Both drives are checked even when a single CD uses only the primary one.
        for (const auto &[value, holder] : values) {
            if (const QString reason = outsideIniCodePage(value, holder); !reason.isEmpty())
                return refuse(reason);
        }
    }

    MicroDvdResult result;
    for (int cd = 1; cd <= count; ++cd) {
        // Two drives take turns: of three CDs, the first and third name the primary drive and the
        // second the secondary.
        const QString &drive
            = !several || cd % 2 == 1 ? state.PrimaryCDDrive : state.SecondaryCDDrive;
        const QString text = microDvdIniText(
            input.title, input.fileName, cd, several, drive, microDvdIdentifier(random));
        const QString path = pathOf(cd);
        const Status written = FileIO::replaceAtomically(path, CodePage::fromUnicode(text));
        // Stops at the first file that cannot be written. The files before it stay on disk and in
        // the written list, while the message makes ok() false.
        if (!written) {
            result.message = written.error();
            return result;
        }
        result.written.append(path);
    }
    return result;
}

// The folder scan benchmark: a tree of small generated videos under realistic release names,
// 2 to 4 folders deep, named after films of a generated movie index, scanned with and without
// the files' technical data; the baseline is the mediainfo command over the same tree in one
// process. `bench/run --only scan` runs it.
#include "moviedata/MovieIndex.h"
#include "moviedata/MovieIndexBuild.h"
#include "scan/FolderScan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The peak resident size of this process since it started, in KiB as Linux reports it. It never
// falls, so the difference of two readings shows only growth beyond the earlier peak.
long maxRssKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// True only when the program started, ended normally and returned 0. The wait has no time limit,
// and on failure `out` keeps its old content.
bool runProgram(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    // An empty name leaves standard output on the pipe that is read below. Without `out` the text
    // goes to the null device, so a long report is not collected in memory.
    p.setStandardOutputFile(out ? QString() : QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

// Films of the index, as the release names are made from: title and year.
QList<std::pair<QString, int>> films(const QString &indexPath, int count)
{
    // The list is empty when the index cannot be opened or queried, and shorter than `count` when
    // it holds fewer films; makeTree copes with both.
    QList<std::pair<QString, int>> list;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(
            QFile::encodeName(indexPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK)
        return list;
    sqlite3_stmt *st = nullptr;
    const QByteArray sql
        = "SELECT title, year FROM titles WHERE type = 'movie' AND year IS NOT NULL"
          " ORDER BY random() LIMIT "
        + QByteArray::number(count);
    // When the statement cannot be prepared, `st` stays null, which sqlite3_finalize accepts.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            // The column text is valid only until the next step, so fromUtf8 copies it here.
            list.append(
                { QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                    sqlite3_column_int(st, 1) });
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return list;
}

// A few distinct one-second clips the tree's files are copies of.
QStringList makeClips(const QString &dir)
{
    // The output options differ per clip, so the technical scan meets several containers and
    // codecs.
    struct Clip
    {
        const char *name;
        QStringList output;
    };
    const Clip clips[] = {
        { "a.mkv", { "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "ac3", "-ac", "6" } },
        { "b.avi", { "-c:v", "mpeg4", "-vtag", "XVID", "-c:a", "libmp3lame" } },
        { "c.mp4", { "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac" } },
        { "d.mpg", { "-c:v", "mpeg2video", "-c:a", "mp2" } },
    };
    QStringList made;
    for (const Clip &clip : clips) {
        const QString path = dir + u'/' + QLatin1String(clip.name);
        // The picture and tone are synthesised, 25 frames at 640x360, so no source video is
        // needed. With -y a clip left by an earlier run is overwritten without a question.
        QStringList args { "-loglevel", "error", "-y", "-f", "lavfi", "-i",
            "testsrc=size=640x360:rate=25:duration=1", "-f", "lavfi", "-i", "sine=duration=1" };
        args << clip.output << path;
        // One failed clip gives up the whole set; the caller takes an empty list as the failure.
        if (!runProgram(QStringLiteral("ffmpeg"), args))
            return {};
        made.append(path);
    }
    return made;
}

// Makes a title fit for a release name: "Face/Off: Part  2" becomes "Face.Off.Part.2". A slash has
// to go because it would start another folder, and simplified() keeps runs of spaces from becoming
// runs of dots.
QString dotted(QString title)
{
    title.replace(QStringLiteral(": "), QStringLiteral(" ")).replace(u'/', u' ');
    return title.simplified().replace(u' ', u'.');
}

// Writes `files` video files under `root`, copies (hard links) of the clips.
int makeTree(const QString &root, const QString &indexPath, int files, QTextStream &err)
{
    // The clips lie under the same root as the tree, as a hard link cannot cross file systems.
    const QString clipDir = root + QStringLiteral("/.clips");
    QDir().mkpath(clipDir);
    const QStringList clips = makeClips(clipDir);
    if (clips.isEmpty()) {
        err << "ffmpeg could not make the clips\n";
        return 1;
    }
    const auto named = films(indexPath, files);
    if (named.isEmpty()) {
        err << indexPath << ": no films\n";
        return 1;
    }
    // The fixed seed repeats the draws of shelves, layouts, tags and clips for a given number of
    // files. The titles still vary, since films() selects them at random.
    QRandomGenerator r(20261214);
    // Both arrays have six entries, matching the bounded(6) draws below; change the bounds
    // together with the arrays.
    const char *groups[] = { "SPARKS", "FLAiR", "GECKOS", "YTS", "RARBG", "AMIABLE" };
    const char *tags[] = { "1080p.BluRay.x264", "720p.WEB-DL.DD5.1.H.264", "2160p.UHD.BluRay.x265",
        "DVDRip.XviD", "BRRip.AAC", "1080p.WEBRip.HEVC" };
    int made = 0;
    // `i` counts films and `made` counts files. The film list is reused from its start when it is
    // shorter than the tree, and a two-CD release chosen last ends the tree one file over `files`.
    for (qsizetype i = 0; made < files; ++i) {
        const auto &[title, year] = named[i % named.size()];
        const QString shelf = QStringLiteral("/Shelf%1").arg(r.bounded(20));
        const QString tag = QLatin1String(tags[r.bounded(6)]);
        const QString group = QLatin1String(groups[r.bounded(6)]);
        QStringList paths;
        switch (r.bounded(4)) {
        case 0: { // a scene release in its own folder
            // "Night Train" of 1961 could give Night.Train.1961.DVDRip.XviD-GECKOS, used for both
            // the folder and the file.
            const QString name
                = dotted(title) + u'.' + QString::number(year) + u'.' + tag + u'-' + group;
            paths << shelf + u'/' + name + u'/' + name + QStringLiteral(".mkv");
            break;
        }
        case 1: // a folder named after the film
            // Gives for example /Shelf3/N/Night Train (1961)/Night Train (1961).mp4. The
            // underscore stands in for the initial of an empty title, on which front() may not be
            // called.
            paths << shelf
                    + QStringLiteral("/%1/%2 (%3)/%2 (%3).mp4")
                          .arg(QChar(title.isEmpty() ? u'_' : title.front().toUpper()))
                          .arg(QString(title).replace(u'/', u' '))
                          .arg(year);
            break;
        case 2: { // two CDs
            // Both parts share one folder and differ only in CD1 and CD2, and each counts as a
            // file. The drawn tag is not used here.
            const QString name = dotted(title) + u'.' + QString::number(year)
                + QStringLiteral(".DVDRip.XviD-") + group;
            paths << shelf + QStringLiteral("/Old/") + name + QStringLiteral("/") + name
                    + QStringLiteral(".CD1.avi")
                  << shelf + QStringLiteral("/Old/") + name + QStringLiteral("/") + name
                    + QStringLiteral(".CD2.avi");
            break;
        }
        default: // loose files two folders down
            paths << shelf + QStringLiteral("/Loose/") + dotted(title)
                    + QStringLiteral(".(%1).").arg(year) + tag + QStringLiteral(".mpg");
        }
        for (const QString &p : std::as_const(paths)) {
            const QString full = root + p;
            QDir().mkpath(QFileInfo(full).absolutePath());
            // The clip is drawn without regard to the extension, so a name ending in .mkv may hold
            // any of the four formats.
            const QString clip = clips[int(r.bounded(clips.size()))];
            // A path that exists already, from a repeated draw or an earlier run, is kept and
            // counted. Any other link failure falls back to a real copy.
            if (::link(QFile::encodeName(clip).constData(), QFile::encodeName(full).constData())
                    != 0
                && errno != EEXIST && !QFile::copy(clip, full)) {
                err << "cannot write " << full << '\n';
                return 1;
            }
            ++made;
        }
    }
    return 0;
}

// Scans a tree once and prints "files copies seconds peak-KiB".
int scanOnce(const QString &root, const QString &indexPath, bool technical, QTextStream &out)
{
    MovieIndex index;
    // The index is opened before the first memory reading and the timer, so neither figure
    // includes opening it.
    if (Status s = index.open(indexPath); !s) {
        out << s.error() << '\n';
        return 1;
    }
    ScanOptions options;
    options.index = &index;
    options.readTechnical = technical;
    const long before = maxRssKiB();
    QElapsedTimer timer;
    timer.start();
    const auto result = ScanFolder(root, options);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!result) {
        out << result.error() << '\n';
        return 1;
    }
    // A copy can consist of several files, so the files are summed over the copies.
    qsizetype files = 0;
    for (const ScannedCopy &c : result->copies)
        files += c.files.size();
    // scanInChild splits this line at its spaces and reads the four values by position, so the
    // order and number must stay the same on both sides.
    out << files << ' ' << result->copies.size() << ' ' << seconds << ' ' << (maxRssKiB() - before)
        << '\n';
    return 0;
}

// The figures of one scan. All zeros mean that the scan failed, which run() recognises by `files`.
struct Run
{
    double files = 0;
    double copies = 0;
    double seconds = 0;
    double peakKiB = 0;
};

// Starts this program again for each scan, because a peak reached by an earlier scan in the same
// process would hide the growth of a later one.
Run scanInChild(const QString &self, const QString &root, const QString &index, bool technical)
{
    QByteArray out;
    QStringList args { "scan-once", root, index };
    if (technical)
        args << "--technical";
    if (!runProgram(self, args, &out))
        return {};
    const QList<QByteArray> v = out.trimmed().split(' ');
    if (v.size() != 4)
        return {};
    return { v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble() };
}

int run(const QString &self, const QString &dataDir, const QString &indexPath, const QString &work,
    int files, QTextStream &out, QTextStream &err)
{
    QElapsedTimer step;
    step.start();
    // restart() returns the milliseconds since the previous note and begins the next step, so each
    // message shows the time of its own step.
    auto note = [&](const char *what) {
        err << what << " (" << QString::number(double(step.restart()) / 1000.0, 'f', 1) << " s)\n";
        err.flush();
    };
    if (!QFileInfo::exists(indexPath)) {
        err << "building the index\n";
        err.flush();
        const auto built = BuildMovieIndex(dataDir, indexPath);
        if (!built) {
            err << built.error() << '\n';
            return 1;
        }
        note("index built");
    }
    // Two sizes, 5000 and 20000 files by default, let the memory per copy be worked out from their
    // difference.
    const QString small = work + QStringLiteral("/small");
    const QString large = work + QStringLiteral("/large");
    if (makeTree(small, indexPath, files / 4, err) != 0
        || makeTree(large, indexPath, files, err) != 0)
        return 1;
    note("trees written");

    // Every file is a hard link to one of a few clips, whose pages ffmpeg has just written,
    // and the names scan walks the tree first: both timed runs read from memory alike.
    // The first names scan reads the index pages it needs from the disk (a kept index has
    // mostly left the page cache since the last run) and is not timed; the median of the
    // next three is.
    (void)scanInChild(self, large, indexPath, false);
    note("names scanned once to read the index");
    QList<Run> nameRuns;
    for (int i = 0; i < 3; ++i)
        nameRuns.append(scanInChild(self, large, indexPath, false));
    // Sorted by time, the middle one is the median: 3.1, 2.4 and 2.6 s give 2.6 s.
    std::sort(nameRuns.begin(), nameRuns.end(),
        [](const Run &a, const Run &b) { return a.seconds < b.seconds; });
    const Run names = nameRuns[1];
    err << "names scans: " << nameRuns[0].seconds << ", " << nameRuns[1].seconds << ", "
        << nameRuns[2].seconds << " s\n";
    note("names scanned three times");
    const Run namesSmall = scanInChild(self, small, indexPath, false);
    note("names of the small tree scanned");
    Run technical = scanInChild(self, large, indexPath, true);
    note("technical data read");
    QElapsedTimer timer;
    timer.start();
    // No buffer is passed, so the JSON is discarded. The time covers the whole life of the
    // process, including its start.
    const bool baselineOk = runProgram(QStringLiteral("mediainfo"), { "--Output=JSON", large });
    const double baseline = double(timer.nsecsElapsed()) / 1e9;
    note("mediainfo run");
    if (names.files == 0 || technical.files == 0 || !baselineOk) {
        err << "a scan failed\n";
        return 1;
    }
    // For example, 20000 files in 2.5 s are 8000 files/s.
    const double perSecond = names.files / names.seconds;
    out << "| operation | Reeldex | baseline | ratio | target |\n| --- | --- | --- | --- | --- |\n";
    out << QStringLiteral("| Scan names and match, %1 files (%2 copies) | %3 s (%4 files/s) | | | "
                          "5,000 files/s |\n")
               .arg(names.files)
               .arg(names.copies)
               .arg(names.seconds, 0, 'f', 2)
               .arg(perSecond, 0, 'f', 0);
    out << QStringLiteral("| Scan with technical data, %1 files | %2 s | %3 s (mediainfo "
                          "--Output=JSON) | %4 | 2.0 |\n")
               .arg(technical.files)
               .arg(technical.seconds, 0, 'f', 2)
               .arg(baseline, 0, 'f', 2)
               .arg(technical.seconds / baseline, 0, 'f', 2);
    // Subtracting the small tree's growth removes the cost common to both scans. With 30000 and
    // 12000 KiB for 16000 and 4000 copies, 18000 * 1024 / 12000 gives 1536 bytes. The lower bound
    // of 1 prevents a division by zero when the counts are equal.
    const double perCopy = (names.peakKiB - namesSmall.peakKiB) * 1024.0
        / std::max(1.0, names.copies - namesSmall.copies);
    out << QStringLiteral(
        "| Memory growth per copy listed (%1 vs %2 copies) | %3 bytes | | | flat |\n")
               .arg(names.copies)
               .arg(namesSmall.copies)
               .arg(perCopy, 0, 'f', 0);
    return 0;
}

} // namespace

// `run` is the mode for users; it starts `scan-once` in child processes. Wrong arguments return 2,
// a failed run 1.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 3 && args[0] == u"scan-once")
        return scanOnce(args[1], args[2], args.contains(QStringLiteral("--technical")), out);
    if (args.size() >= 3 && args[0] == u"run") {
        // The value is the argument after the name, or empty when the name is absent or comes
        // last.
        auto option = [&](const char *name) {
            const qsizetype at = args.indexOf(QLatin1String(name));
            return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
        };
        // A missing or unreadable number becomes 0, which selects the default of 20000 below.
        const int files = option("--files").toInt();
        // The index is built from the dataset files when it is not there yet.
        QString index = option("--index");
        if (index.isEmpty())
            index = args[2] + QStringLiteral("/index.sqlite");
        return run(app.applicationFilePath(), args[1], index, args[2], files > 0 ? files : 20000,
            out, err);
    }
    err << "usage: reeldex-scan-bench run DATASET-DIR WORK-DIR [--index INDEX] [--files N] | "
           "scan-once TREE INDEX [--technical]\n";
    return 2;
}

/*
 * Turns a folder tree into film copies. A walker first collects video files, .nfo names and
 * folders; ScanFolder then groups the files into parts, reads titles from file and folder names,
 * drops samples, sets aside copies the catalogue already names and matches the rest to films.
 * These steps refer to files and folders by index into the walker's two lists, so both must keep
 * their order after the walk. Paths stay raw bytes for file access and are decoded for display and
 * name parsing. An unreadable root or a failing index search fails the whole scan.
 */
#include "scan/FolderScan.h"

#include "catalogue/MovieRecord.h"
#include "engine/CodePage.h"
#include "engine/FileReading.h"
#include "engine/RecordRules.h"
#include "moviedata/MovieIndex.h"
#include "moviedata/SearchText.h"
#include "scan/ReleaseName.h"

#include <QFile>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

QByteArray ScannedFile::nameBytes() const
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QString ScannedFile::name() const
{
    return QString::fromUtf8(nameBytes());
}

QString ScannedCopy::recordTitle() const
{
    if (!storeTitle.trimmed().isEmpty())
        return storeTitle.trimmed();
    if (const FilmCandidate *film = chosenFilm(); film && !film->title.isEmpty())
        return film->title;
    return title;
}

bool ScannedCopy::tickedByDefault() const
{
    const FilmCandidate *film = chosenFilm();
    return film && film->confidence != MatchConfidence::Low && !episode;
}

// The set mixes raw and decoded spellings of a name, so a look-up with a file's raw name bytes
// finds either; an empty path gives an empty set.
QSet<QByteArray> KnownFileNames(const QString &cataloguePath)
{
    QSet<QByteArray> names;
    if (cataloguePath.isEmpty())
        return names;
    FileIO::LineReader reader(cataloguePath);
    const bool utf8 = reader.encoding() == TextEncoding::Encoding::Utf8;
    QByteArrayView line;
    auto addName = [&](const QByteArray &name) {
        // ScanFolder looks a copy up by its first part, so "Film CD#.avi" is also entered as "Film
        // CD1.avi". The name as written stays in the set too.
        names.insert(name);
        // A name written for several CDs holds "#" where the number goes: its first part.
        if (name.contains('#'))
            names.insert(QByteArray(name).replace('#', '1'));
    };
    while (reader.next(line)) {
        qsizetype start = 0;
        int field = 0;
        // Steps over one bar per field, leaving `start` just after the bar before the file name; a
        // line with too few bars is skipped below.
        while (field < MovieField::FileName) {
            const qsizetype bar = line.indexOf('|', start);
            if (bar < 0)
                break;
            start = bar + 1;
            ++field;
        }
        if (field != MovieField::FileName)
            continue;
        // The file name may be the line's last field: in "a|b.avi" with `start` 2 no further bar
        // is found, and the size 7 ends it, giving "b.avi".
        const qsizetype end = line.indexOf('|', start);
        const QByteArray stored
            = line.sliced(start, (end < 0 ? line.size() : end) - start).toByteArray().trimmed();
        if (stored.isEmpty())
            continue;
        addName(stored);
        // A Windows-1252 catalogue holds a UTF-8 file name in its code page.
        if (!utf8)
            addName(CodePage::toUnicode(stored).toUtf8());
    }
    return names;
}

namespace {

struct FoundFile
{
    // Raw bytes as the file system gave them; a name that is not valid UTF-8 could not be opened
    // again from its decoded text.
    QByteArray path;
    qint64 size = 0;
    qsizetype folder = 0; // index into the folders
};

QByteArray stemOf(const QByteArray &name)
{
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 ? name.left(dot) : name;
}

struct FoundFolder
{
    QByteArray path;
    QList<QByteArray> nfoFiles; // names of the .nfo files in it
    // The place in nfoFiles of the last .nfo of each name without its extension, so a folder
    // of many films and .nfo files finds each film's own in one look-up.
    QHash<QByteArray, qsizetype> nfoByStem;
};

QString shown(const QByteArray &path)
{
    return QString::fromUtf8(path);
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)).toLower();
}

// Walks the tree below the root, collecting video files and the folders they are in.
class Walker
{
public:
    Walker(ScanResult &result, const ScanProgressCallback &progress)
        : m_result(result)
        , m_progress(progress)
    {
    }

    // False when the root cannot be read (the error then in `rootError`).
    bool walk(const QByteArray &root)
    {
        struct stat st
        {
        };
        if (::stat(root.constData(), &st) != 0) {
            rootError = shown(root) + QStringLiteral(": ") + errnoText(errno);
            return false;
        }
        if (!S_ISDIR(st.st_mode)) {
            rootError = shown(root) + QStringLiteral(": not a folder");
            return false;
        }
        QByteArray path = root;
        // Chops "/films//" to "/films" but leaves "/" alone; a trailing slash would double in the
        // children's paths and leave readNames an empty folder name.
        while (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
        m_ancestors.clear();
        // walkFolder returns false for an unreadable root or a cancelled walk; the caller tells
        // them apart by rootError, which a cancel leaves empty.
        if (!walkFolder(path, st, 0, true))
            return !m_cancelled && rootError.isEmpty();
        return true;
    }

    QList<FoundFile> files;
    QList<FoundFolder> folders;
    QString rootError;
    bool cancelled() const { return m_cancelled; }

private:
    static constexpr int MaxDepth = 128;

    void problem(const QByteArray &path, const QString &reason)
    {
        m_result.problems.append({ shown(path), reason });
    }

    // Called after each file added, and reports at every 256th: 600 files give reports at 256 and
    // 512. The total is 0 because it is not known until the walk ends. Without a callback the walk
    // cannot be cancelled.
    bool tick()
    {
        if (m_progress && ++m_sinceReport >= 256) {
            m_sinceReport = 0;
            if (!m_progress(ScanProgress { files.size(), 0, shown(m_current) }))
                m_cancelled = true;
        }
        return !m_cancelled;
    }

    // Lists one folder, then recurses. An unreadable root or a cancel gives false; a subfolder
    // that cannot be opened is noted as a problem and gives true, so its neighbours are still
    // walked.
    bool walkFolder(const QByteArray &path, const struct stat &st, int depth, bool root)
    {
        const std::pair<dev_t, ino_t> id { st.st_dev, st.st_ino };
        if (m_seen.count(id)) {
            // A link back to a folder above is a loop; a second way into another folder
            // is simply not walked again.
            if (std::find(m_ancestors.cbegin(), m_ancestors.cend(), id) != m_ancestors.cend())
                problem(path, QStringLiteral("symbolic link loop"));
            return true;
        }
        m_seen.insert(id);
        if (depth > MaxDepth) {
            problem(path, QStringLiteral("folders nested too deeply"));
            return true;
        }
        DIR *dir = ::opendir(path.constData());
        if (!dir) {
            if (root)
                rootError = shown(path) + QStringLiteral(": ") + errnoText(errno);
            else
                problem(path, errnoText(errno));
            return !root;
        }
        m_current = path;
        QList<QByteArray> names;
        errno = 0;
        while (const dirent *entry = ::readdir(dir)) {
            const char *name = entry->d_name;
            if (name[0] == '.')
                continue; // hidden files and folders, "." and ".."
            names.append(QByteArray(name));
        }
        // Byte order makes the result independent of the directory's own order. It also settles
        // which .nfo wins a shared stem: "Film.NFO" sorts before "Film.nfo", so the latter is
        // listed last.
        std::sort(names.begin(), names.end());
        // The entries are looked at through the open folder: no path is resolved again for
        // each of them. The folder is closed before its subfolders are walked.
        const int dirFd = ::dirfd(dir);

        const qsizetype folderIndex = folders.size();
        folders.append(FoundFolder { path, {}, {} });
        // Pushed here and popped at the end with no return between, so the list holds just the
        // folders from the root down to this one.
        m_ancestors.push_back(id);
        QList<std::pair<QByteArray, struct stat>> subfolders;
        for (const QByteArray &name : std::as_const(names)) {
            const QByteArray full = (path == "/" ? QByteArray() : path) + '/' + name;
            const QString text = QString::fromUtf8(name);
            struct stat entry
            {
            };
            // Follows links, so a linked file or folder is treated as its target. When that fails,
            // a second look at the link itself tells a broken link from other errors.
            if (::fstatat(dirFd, name.constData(), &entry, 0) != 0) {
                // Saved first, because the second fstatat may overwrite errno.
                const int error = errno;
                struct stat link
                {
                };
                const bool isLink
                    = ::fstatat(dirFd, name.constData(), &link, AT_SYMLINK_NOFOLLOW) == 0
                    && S_ISLNK(link.st_mode);
                if (error == ELOOP)
                    problem(full, QStringLiteral("symbolic link loop"));
                else if (HasVideoExtension(text))
                    problem(
                        full, isLink ? QStringLiteral("broken symbolic link") : errnoText(error));
                continue;
            }
            if (S_ISDIR(entry.st_mode)) {
                // Left out whole: nothing below is walked, and its files do not add to
                // skippedFiles.
                if (IsSampleFolder(text) || IsExtrasFolder(text))
                    continue;
                subfolders.append({ full, entry });
                continue;
            }
            if (text.endsWith(QStringLiteral(".nfo"), Qt::CaseInsensitive)
                && S_ISREG(entry.st_mode)) {
                FoundFolder &here = folders[folderIndex];
                // The size before the append is the index the name is about to get, so these two
                // lines must keep their order.
                here.nfoByStem.insert(stemOf(name), here.nfoFiles.size());
                here.nfoFiles.append(name);
                continue;
            }
            if (!HasVideoExtension(text))
                continue;
            if (!S_ISREG(entry.st_mode)) {
                const QString kind = S_ISFIFO(entry.st_mode)           ? QStringLiteral("a FIFO")
                    : S_ISSOCK(entry.st_mode)                          ? QStringLiteral("a socket")
                    : S_ISCHR(entry.st_mode) || S_ISBLK(entry.st_mode) ? QStringLiteral("a device")
                                                                       : QStringLiteral("special");
                problem(full, QStringLiteral("not a regular file (") + kind + u')');
                continue;
            }
            files.append(FoundFile { full, qint64(entry.st_size), folderIndex });
            // Breaking rather than returning lets the folder be closed and the ancestor popped.
            if (!tick())
                break;
        }
        ::closedir(dir);
        // Subfolders wait until this folder's files are all listed, so the files of one folder lie
        // together in `files`, which ScanFolder's grouping relies on. It also keeps one directory
        // open at a time, however deep the tree.
        for (const auto &[full, entry] : std::as_const(subfolders)) {
            if (m_cancelled)
                break;
            walkFolder(full, entry, depth + 1, false);
        }
        m_ancestors.pop_back();
        return !m_cancelled;
    }

    ScanResult &m_result;
    const ScanProgressCallback &m_progress;
    // m_seen holds the folders met in the whole walk, m_ancestors the chain above the current one:
    // a folder met again is a loop just when it is in that chain.
    std::set<std::pair<dev_t, ino_t>> m_seen;
    std::vector<std::pair<dev_t, ino_t>> m_ancestors;
    QByteArray m_current;
    int m_sinceReport = 0;
    bool m_cancelled = false;
};

// The words of a title, folded, for comparing a file's and a folder's reading.
QStringList foldedWords(const QString &title)
{
    return SearchWords(title);
}

bool containsAll(const QStringList &words, const QStringList &some)
{
    return std::all_of(
        some.cbegin(), some.cend(), [&](const QString &w) { return words.contains(w); });
}

// The reading of a copy from its name and, when it names the film, its folder's name.
ReleaseName readNames(const QString &name, const QByteArray &folderPath)
{
    // The file's own reading leads and the folder fills gaps: id, title and year. The episode flag
    // stays the file's.
    ReleaseName file = ParseReleaseName(name);
    const QString folderName = QString::fromUtf8(folderPath.mid(folderPath.lastIndexOf('/') + 1));
    const ReleaseName folder = ParseReleaseName(folderName);
    if (file.imdbId.isEmpty())
        file.imdbId = folder.imdbId;
    if (file.title.isEmpty()) {
        file.title = folder.title;
        file.year = file.year ? file.year : folder.year;
        return file;
    }
    // The folder's title and year replace the file's when one title holds all the words of the
    // other: "Matrix" in a folder read as "The Matrix", 1999, becomes that, while a folder read as
    // "Holiday", 2010, changes nothing.
    if (file.year == 0 && folder.year > 0) {
        const QStringList fileWords = foldedWords(file.title);
        const QStringList folderWords = foldedWords(folder.title);
        if (!folderWords.isEmpty()
            && (containsAll(fileWords, folderWords) || containsAll(folderWords, fileWords))) {
            file.title = folder.title;
            file.year = folder.year;
        }
    }
    return file;
}

QString idInNfo(const QByteArray &path)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 maps each byte to one character, so decoding cannot fail and an ASCII id in UTF-8
    // text survives. At most 1 << 20 = 1048576 bytes are read; an unreadable file looks the same
    // as one without an id.
    return FindImdbId(QString::fromLatin1(file.read(1 << 20)));
}

} // namespace

// A cancel is a success with `cancelled` set: during the walk it returns no copies, during
// matching it returns those finished so far.
Result<ScanResult> ScanFolder(
    const QString &folder, const ScanOptions &options, const ScanProgressCallback &progress)
{
    ScanResult result;
    Walker walker(result, progress);
    if (!walker.walk(QFile::encodeName(folder))) {
        if (!walker.rootError.isEmpty())
            return Status::failure(walker.rootError);
    }
    if (walker.cancelled()) {
        result.cancelled = true;
        return result;
    }
    const QSet<QByteArray> known = KnownFileNames(options.cataloguePath);

    // The copies of each folder: files grouped into parts, samples left out.
    struct Planned
    {
        QList<qsizetype> files; // indexes into walker.files, in part order
        QString name; // the name read for the film (without part marks)
        ReleaseName read; // what the names of the copy and its folder say
    };
    QList<Planned> planned;
    qsizetype first = 0;
    while (first < walker.files.size()) {
        qsizetype last = first;
        while (
            last < walker.files.size() && walker.files[last].folder == walker.files[first].folder)
            ++last;
        // Parts: files of one folder whose names differ only by their part mark.
        QMap<QString, QList<std::pair<int, qsizetype>>> groups;
        QList<std::pair<QString, qsizetype>> singles;
        for (qsizetype i = first; i < last; ++i) {
            const QString name = QString::fromUtf8(
                walker.files[i].path.mid(walker.files[i].path.lastIndexOf('/') + 1));
            if (IsSampleName(name) || IsExtraName(name)) {
                ++result.skippedFiles;
                continue;
            }
            const PartMark mark = FindPartMark(name);
            // The prefix keeps letter and number marks apart, and lower case joins names that
            // differ in case: rests "Film.avi" and "film.avi" both go to "N:film.avi".
            if (mark.number > 0)
                groups[(mark.letter ? QStringLiteral("L:") : QStringLiteral("N:"))
                    + mark.rest.toLower()]
                    .append({ mark.number, i });
            else
                singles.append({ name, i });
        }
        QList<Planned> here;
        for (auto it = groups.begin(); it != groups.end(); ++it) {
            auto parts = it.value();
            std::sort(parts.begin(), parts.end());
            const bool letters = it.key().startsWith(u'L');
            // Letters are parts only when "-a" has a "-b" beside it.
            if (letters && (parts.size() < 2 || parts.front().first != 1)) {
                // A lone "b", or "b" with "c", is no set of parts: each file becomes a copy of its
                // own and keeps its full name.
                for (const auto &p : parts) {
                    const QByteArray &path = walker.files[p.second].path;
                    here.append({ { p.second },
                        QString::fromUtf8(path.mid(path.lastIndexOf('/') + 1)), {} });
                }
                continue;
            }
            Planned copy;
            for (const auto &p : parts)
                copy.files.append(p.second);
            const QByteArray &path = walker.files[parts.front().second].path;
            copy.name = FindPartMark(QString::fromUtf8(path.mid(path.lastIndexOf('/') + 1))).rest;
            here.append(copy);
        }
        for (const auto &[name, i] : std::as_const(singles))
            here.append({ { i }, name, {} });
        std::sort(here.begin(), here.end(), [&](const Planned &a, const Planned &b) {
            return walker.files[a.files.front()].path < walker.files[b.files.front()].path;
        });
        planned.append(here);
        first = last;
    }

    // Samples by size: a copy under a tenth of the largest copy of its film in its folder.
    {
        // Two passes, because the sample may come before its film and the largest size must be
        // known first. `keys` runs parallel to `planned`, which must not be reordered between
        // them.
        QHash<QString, qint64> largest;
        QList<QString> keys;
        // A copy in parts counts as its largest part, not the sum: parts of 700 and 650 give 700.
        auto sizeOf = [&](const Planned &p) {
            qint64 size = 0;
            for (const qsizetype i : p.files)
                size = std::max(size, walker.files[i].size);
            return size;
        };
        for (Planned &p : planned) {
            const FoundFile &f = walker.files[p.files.front()];
            p.read = readNames(p.name, walker.folders[f.folder].path);
            const QString key = QString::number(f.folder) + u'|' + FoldForSearch(p.read.title)
                + u'|' + QString::number(p.read.year);
            keys.append(key);
            largest[key] = std::max(largest.value(key), sizeOf(p));
        }
        QList<Planned> kept;
        for (qsizetype i = 0; i < planned.size(); ++i) {
            // With a largest of 700, a copy of 60 goes (600 < 700) and one of 70 stays (700 is not
            // less than 700).
            if (sizeOf(planned[i]) * 10 < largest.value(keys[i]))
                result.skippedFiles += planned[i].files.size();
            else
                kept.append(planned[i]);
        }
        planned = kept;
    }

    FilmMatcher matcher(options.index);
    const MovieIndex::ReadBatch batch(options.index);
    // The copies of each folder, counted once (a folder's only .nfo belongs to a lone copy).
    QList<qsizetype> copiesInFolder(walker.folders.size(), 0);
    // Counted after the samples are gone, so a sample beside the film does not cost it the
    // folder's only .nfo. Copies the catalogue knows still count.
    for (const Planned &p : std::as_const(planned))
        ++copiesInFolder[walker.files[p.files.front()].folder];
    for (qsizetype c = 0; c < planned.size(); ++c) {
        const Planned &p = planned[c];
        ScannedCopy copy;
        for (const qsizetype i : p.files) {
            const FoundFile &f = walker.files[i];
            copy.files.append(ScannedFile { f.path, shown(f.path), f.size });
        }
        if (progress
            && !progress(ScanProgress { c, planned.size(), copy.files.front().displayPath })) {
            result.cancelled = true;
            break;
        }
        const FoundFile &firstFile = walker.files[p.files.front()];
        const FoundFolder &where = walker.folders[firstFile.folder];
        const ReleaseName &name = p.read;
        copy.title = name.title;
        copy.year = name.year;
        copy.imdbId = name.imdbId;
        copy.episode = name.episode;
        // The first part's bare name decides, without its folder, and it must match byte for byte.
        // A known copy skips the .nfo, the matching and the technical data.
        if (known.contains(copy.files.front().nameBytes())) {
            result.known.append(copy);
            continue;
        }
        if (copy.imdbId.isEmpty() && !where.nfoFiles.isEmpty()) {
            // The .nfo of the file (or of its film, named without the part mark), then
            // "movie.nfo", then the only .nfo of a folder holding one copy.
            const QByteArray stem = stemOf(copy.files.front().nameBytes());
            // Of the file's own and its film's, the one listed last.
            const qsizetype own = std::max(
                where.nfoByStem.value(stem, -1), where.nfoByStem.value(p.name.toUtf8(), -1));
            // For "Film.mkv" the stem finds "Film.nfo" and the full name finds "Film.mkv.nfo";
            // with both there, "Film.nfo" sorts later and wins.
            QByteArray nfo = own >= 0 ? where.nfoFiles[own] : QByteArray();
            if (nfo.isEmpty() && where.nfoByStem.contains("movie")
                && where.nfoFiles.contains("movie.nfo"))
                nfo = "movie.nfo";
            if (nfo.isEmpty() && where.nfoFiles.size() == 1
                && copiesInFolder[firstFile.folder] == 1)
                nfo = where.nfoFiles.front();
            if (!nfo.isEmpty())
                copy.imdbId = idInNfo(where.path + '/' + nfo);
        }
        if (!copy.episode) {
            auto candidates = matcher.match(copy.title, copy.year, copy.imdbId);
            // A failing index search ends the whole scan and drops the copies gathered so far.
            if (!candidates)
                return candidates.status();
            copy.candidates = candidates.value();
            // Candidates come best first, so 0 is the best match.
            copy.chosen = copy.candidates.isEmpty() ? -1 : 0;
        }
        if (options.readTechnical) {
            QList<TechnicalData> parts;
            QStringList errors;
            for (const ScannedFile &file : std::as_const(copy.files)) {
                auto data = ReadTechnicalData(file.path);
                if (data)
                    parts.append(data.value());
                else
                    errors.append(data.error());
            }
            // All or nothing: one unreadable part leaves the copy without technical data but with
            // its error, and the copy is still listed.
            if (errors.isEmpty())
                copy.technical = CombineParts(parts);
            else
                copy.error = errors.join(QStringLiteral("; "));
        }
        result.copies.append(copy);
    }
    if (progress && !result.cancelled)
        progress(ScanProgress { planned.size(), planned.size(), QString() });
    // In the order of their paths, whatever folder they were found in.
    auto byPath = [](const ScannedCopy &a, const ScannedCopy &b) {
        return a.files.front().path < b.files.front().path;
    };
    // The walk lists a folder's files before its subfolders, so "/f/z.mkv" comes before
    // "/f/a/b.mkv" until this sort turns them round.
    std::sort(result.copies.begin(), result.copies.end(), byPath);
    std::sort(result.known.begin(), result.known.end(), byPath);
    return result;
}

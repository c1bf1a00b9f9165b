// How the program replaces its files: through links, beside files named like their own
// temporary or backup file, under the folder lock, never over the catalogue, never hanging on
// a pipe and never filling the memory with one line.
#include "catalogue/BackupCatalogue.h"
#include "catalogue/ListBuilding.h"
#include "divx/MicroDvdIni.h"
#include "engine/Class_myDB.h"
#include "engine/FileReading.h"
#include "engine/FolderLock.h"
#include "engine/RecordRules.h"
#include "export/ExportRun.h"
#include "import/ImportRun.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "support/ScriptedServices.h"
#include "support/TempProgram.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Every rename of the test program passes here while `renames` is set: a rename that puts a
// writer's own file in place is recorded with whether the folder lock was held at that moment
// (another lock of the folder cannot be taken while it is).
namespace {
struct RenameWatch
{
    QStringList placed; // the files put in place
    QStringList unlocked; // those of them renamed without the folder lock
};
RenameWatch *renames = nullptr;
} // namespace

extern "C" int rename(const char *from, const char *to) noexcept
{
    using RenameFn = int (*)(const char *, const char *);
    static const auto real = reinterpret_cast<RenameFn>(::dlsym(RTLD_NEXT, "rename"));
    if (renames && std::strstr(from, ".part-")) {
        const QString target = QFile::decodeName(to);
        renames->placed.append(target);
        const QString folder = QFileInfo(target).absolutePath();
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            renames->unlocked.append(target);
        if (fd >= 0)
            ::close(fd);
    }
    return real(from, to);
}

namespace {

const QString Key = QStringLiteral("0,1");
const QByteArray Alpha = "DVD|Alpha|Alpha|Ann Roe|Good\r\n";
const QByteArray Beta = "VHS|Beta|Beta|Ivo Brandt|Poor\r\n";

bool hasPartialFiles(const QString &folder)
{
    return !QDir(folder)
                .entryList({ QStringLiteral("*.part-*") }, QDir::Files | QDir::Hidden)
                .isEmpty();
}

// A program whose files all exist, so that each writer replaces one.
AppState makeProgram(const TempProgram &program)
{
    program.write(QStringLiteral("Movie_Data.db"), Alpha + Beta);
    program.write(QStringLiteral("Cast_Data.db"), "Ann Roe||||\r\n");
    program.write(QString::fromLatin1(SettingsFileName),
        "CD1:D:\r\nMICRODVDINI:" + QFile::encodeName(program.folder()) + "\r\n");
    AppState state;
    state.programFolder = program.folder();
    (void)LoadSettings(state);
    return state;
}

// Runs one writer of the program on `state`; returns its error ("" on success).
QString runWriter(const QString &writer, AppState &state, const QString &exportPath)
{
    Class_myDB db;
    if (writer == u"catalogue")
        return db.Add(state.MovieCataloguePath, QStringLiteral("DVD|New|x"), Key).error();
    if (writer == u"settings") {
        state.WebTimeout = 77;
        return SaveSettings(state).error();
    }
    if (writer == u"backup")
        return BackupCatalogue(state).error();
    if (writer == u"export") {
        ExportRequest request;
        request.entries = { QStringLiteral("DVD  Alpha") };
        request.cataloguePath = state.MovieCataloguePath;
        return ExportToFile(request, exportPath).error();
    }
    ScriptedRandom random;
    const MicroDvdInput input { QStringLiteral("Night Train"), QStringLiteral("night.avi"),
        QStringLiteral("1") };
    return WriteMicroDvdIniFiles(state, input, random).message;
}

} // namespace

class TestFileSafety : public QObject
{
    Q_OBJECT

private slots:
    // Every writer replaces a file that a symbolic link names at the link's target: the link
    // stays a link and the target gets the new content.
    void linksStayLinks_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("file"); // the file the writer replaces, in the program folder
        QTest::newRow("catalogue") << "catalogue"
                                   << "Movie_Data.db";
        QTest::newRow("settings") << "settings"
                                  << "Reeldex.cfg";
        QTest::newRow("backup") << "backup"
                                << "Movie_Data.db.bak";
        QTest::newRow("export") << "export"
                                << "export.txt";
        QTest::newRow("ini file") << "microdvd"
                                  << "Night Train.ini";
    }
    void linksStayLinks()
    {
        QFETCH(QString, writer);
        QFETCH(QString, file);
        TempProgram program;
        AppState state = makeProgram(program);
        if (writer == u"backup" || writer == u"export" || writer == u"microdvd")
            program.write(file, "old\r\n");
        // The file itself lies in another folder, named through a relative link.
        QVERIFY(QDir(program.folder()).mkdir(QStringLiteral("real")));
        const QString real = program.path(QStringLiteral("real/") + file);
        QVERIFY(QFile::rename(program.path(file), real));
        QVERIFY(QFile::link(QStringLiteral("real/") + file, program.path(file)));
        const QByteArray before = readFile(real);

        const QString error = runWriter(writer, state, program.path(file));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(QFileInfo(program.path(file)).isSymLink());
        QVERIFY(readFile(real) != before);
        QVERIFY(!readFile(real).isEmpty());
        QVERIFY(!hasPartialFiles(program.folder()));
        QVERIFY(!hasPartialFiles(program.path(QStringLiteral("real"))));
        if (writer == u"catalogue") {
            QVERIFY(readFile(real).endsWith("DVD|New|x\r\n"));
            // The temporary copy lies beside the file it belongs to.
            QCOMPARE(Class_myDB::temporaryPath(program.path(file)),
                program.path(QStringLiteral("real/Movie_Data.db.tmp")));
            QCOMPARE(
                readFile(program.path(QStringLiteral("real/Movie_Data.db.tmp"))), readFile(real));
        }
    }

    // The folder lock is held when each writer's file is renamed into place, so no other
    // writer reads between the rename and the release (or renames over it meanwhile).
    void lockIsHeldAtEveryRename_data() { linksStayLinks_data(); }
    void lockIsHeldAtEveryRename()
    {
        QFETCH(QString, writer);
        QFETCH(QString, file);
        TempProgram program;
        AppState state = makeProgram(program);
        if (writer == u"backup" || writer == u"export" || writer == u"microdvd")
            program.write(file, "old\r\n");
        RenameWatch watch;
        renames = &watch;
        const QString error = runWriter(writer, state, program.path(file));
        renames = nullptr;
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(watch.placed.contains(QFileInfo(program.path(file)).absoluteFilePath()));
        QVERIFY2(watch.unlocked.isEmpty(), qPrintable(watch.unlocked.join(u' ')));
    }
    void lockIsHeldAtTheRenamesOfACatalogueChange()
    {
        TempProgram program;
        const QString db = program.path(QStringLiteral("Films.db"));
        program.write(QStringLiteral("Films.db"), Alpha + Beta);
        Class_myDB engine;
        RenameWatch watch;
        renames = &watch;
        QVERIFY(engine.Delete(db, QStringLiteral("DVD|Alpha"), Key).ok());
        const QByteArray records[] = { "LD|Gamma|x", "VHS|Beta|y" };
        QVERIFY(engine.AddMany(db, { records[0], records[1] }, Key, true).ok());
        renames = nullptr;
        QCOMPARE(watch.placed.size(), qsizetype(2));
        QVERIFY2(watch.unlocked.isEmpty(), qPrintable(watch.unlocked.join(u' ')));
    }

    // The copy a change leaves beside a catalogue never takes the place of another file: a
    // catalogue named like the old copy ("Films.tmp" beside "Films.db") keeps its records.
    void companionLeavesOtherCataloguesAlone()
    {
        TempProgram program;
        const QString db = program.path(QStringLiteral("Films.db"));
        const QString other = program.path(QStringLiteral("Films.tmp"));
        program.write(QStringLiteral("Films.db"), Alpha);
        program.write(QStringLiteral("Films.tmp"), Beta);
        Class_myDB engine;
        QVERIFY(engine.Add(db, QStringLiteral("LD|Gamma|x"), Key).ok());
        QVERIFY(engine.Add(other, QStringLiteral("LD|Delta|x"), Key).ok());
        QCOMPARE(program.read(QStringLiteral("Films.db")), Alpha + "LD|Gamma|x\r\n");
        QCOMPARE(program.read(QStringLiteral("Films.tmp")), Beta + "LD|Delta|x\r\n");
        QCOMPARE(Class_myDB::temporaryPath(db), program.path(QStringLiteral("Films.db.tmp")));
        QCOMPARE(
            program.read(QStringLiteral("Films.db.tmp")), program.read(QStringLiteral("Films.db")));
        QCOMPARE(program.read(QStringLiteral("Films.tmp.tmp")),
            program.read(QStringLiteral("Films.tmp")));
        // The copy is a second name of the catalogue, which is no other hard link.
        QVERIFY(engine.Delete(db, QStringLiteral("DVD|Alpha"), Key).ok());
        QCOMPARE(program.read(QStringLiteral("Films.db")), QByteArray("LD|Gamma|x\r\n"));
    }

    // The start-up backup never takes the place of another file either: a catalogue named
    // like a backup of the other's base name ("Films.bak" beside "Films.db") keeps its records
    // when either is taken into use, and each gets a backup of its own.
    void backupLeavesOtherCataloguesAlone()
    {
        TempProgram program;
        program.write(QStringLiteral("Films.db"), Alpha);
        program.write(QStringLiteral("Films.bak"), Beta);
        AppState state = program.startState();
        state.MovieCataloguePath = program.path(QStringLiteral("Films.db"));
        QVERIFY(BackupCatalogue(state).ok());
        QCOMPARE(program.read(QStringLiteral("Films.bak")), Beta);
        QCOMPARE(program.read(QStringLiteral("Films.db.bak")), Alpha);
        state.MovieCataloguePath = program.path(QStringLiteral("Films.bak"));
        QVERIFY(BackupCatalogue(state).ok());
        QCOMPARE(program.read(QStringLiteral("Films.db")), Alpha);
        QCOMPARE(program.read(QStringLiteral("Films.bak.bak")), Beta);
        QCOMPARE(program.read(QStringLiteral("Films.db.bak")), Alpha);
    }

    // A record that a reader would refuse (a field over the limit) is refused by every writer
    // before anything is written, with a message naming the record and the field.
    void oversizedRecordIsRefused_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("message");
        QTest::newRow("engine, one record")
            << "add"
            << "The record \u201cDVD  Night Train\u201d cannot be stored: its field 14 is "
               "longer than 1 MiB.";
        QTest::newRow("engine, a batch")
            << "batch"
            << "The record \u201cDVD  Night Train\u201d cannot be stored: its field 14 is "
               "longer than 1 MiB.";
        // One argument holds 128 KiB at most: the cast items add up past the limit.
        QTest::newRow("tool add") << "tool add"
                                  << "The movie \u201cNight Train\u201d (DVD) cannot be stored: "
                                     "its cast is longer than 1 MiB.\n";
        QTest::newRow("tool people add") << "tool people add"
                                         << "The person \u201cAnn Roe\u201d cannot be stored: "
                                            "its film list is longer than 1 MiB.\n";
    }
    void oversizedRecordIsRefused()
    {
        QFETCH(QString, writer);
        QFETCH(QString, message);
        TempProgram program;
        const QString db = program.path(QStringLiteral("Films.db"));
        program.write(QStringLiteral("Films.db"), Alpha);
        QStringList fields(26);
        fields[0] = QStringLiteral("DVD");
        fields[1] = QStringLiteral("Night Train");
        fields[13] = QString(MaxFieldBytes + 1, u'p');
        const QString record = fields.join(u'|');
        QString error;
        Class_myDB engine;
        const QString part(110 * 1024, u'x');
        if (writer == u"add") {
            error = engine.Add(db, record, Key).error();
        } else if (writer == u"batch") {
            const QByteArray good = "VHS|Beta|x";
            const QByteArray bad = record.toUtf8();
            error = engine.AddMany(db, { good, bad }, Key, true).error();
        } else if (writer == u"tool add") {
            QStringList args { QStringLiteral("add"), db, QStringLiteral("--set"),
                QStringLiteral("support=DVD"), QStringLiteral("--set"),
                QStringLiteral("movie=Night Train") };
            for (int i = 0; i < 10; ++i)
                args << QStringLiteral("--cast") << QStringLiteral("Ann=") + part;
            const ToolRun run = runReeldexTool(args);
            QCOMPARE(run.exitCode, 1);
            error = QString::fromUtf8(run.err);
        } else {
            program.write(QStringLiteral("Films.db"), Alpha);
            QStringList args { QStringLiteral("people"), QStringLiteral("add"), db,
                QStringLiteral("Ann Roe") };
            for (int i = 0; i < 10; ++i)
                args << QStringLiteral("--film") << part;
            const ToolRun run = runReeldexTool(args);
            QCOMPARE(run.exitCode, 1);
            error = QString::fromUtf8(run.err);
        }
        QCOMPARE(error, message);
        QCOMPARE(program.read(QStringLiteral("Films.db")), Alpha);
        QVERIFY(!QFile::exists(Class_myDB::temporaryPath(db)));
    }

    // The import skips a movie with a field over the limit, names it and why, and stores the
    // others.
    void importSkipsAnOversizedMovie()
    {
        TempProgram program;
        const QString db = program.path(QStringLiteral("Films.db"));
        program.write(QStringLiteral("Films.db"), {});
        ImportData data;
        QStringList fields(26);
        fields[0] = QStringLiteral("DVD");
        fields[1] = QStringLiteral("Night Train");
        fields[13] = QString(MaxFieldBytes + 1, u'p');
        data.add(fields.join(u'|').toUtf8(), 2);
        data.add(QByteArray("VHS|Beta|" + QByteArray(24, '|')), 9);
        Class_myDB engine;
        const auto report = StoreImport(engine, db, data, DuplicateChoice::Skip);
        QVERIFY2(report.ok(), qPrintable(report.error()));
        QCOMPARE(report->imported, qsizetype(1));
        QCOMPARE(ImportDetails(report.value()),
            QStringList { QStringLiteral("Skipped line 2: Night Train: The movie \u201cNight "
                                         "Train\u201d (DVD) cannot be stored: its plot_outline "
                                         "is longer than 1 MiB.") });
        QCOMPARE(
            program.read(QStringLiteral("Films.db")), "VHS|Beta|" + QByteArray(24, '|') + "\r\n");
    }

    // Converting a Windows-1252 catalogue to UTF-8 makes a character of it up to three bytes:
    // a line that would grow past the longest line a reader takes stops the conversion.
    void conversionNeverWritesAnUnreadableLine_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("one record") << false;
        QTest::newRow("a batch") << true;
    }
    void conversionNeverWritesAnUnreadableLine()
    {
        QFETCH(bool, batch);
        TempProgram program;
        const QString db = program.path(QStringLiteral("Films.db"));
        // 40 MiB of "é" (one byte each here, two as UTF-8).
        const QByteArray content
            = Alpha + "DVD|Long|" + QByteArray(40 << 20, '\xe9') + "\r\n" + Beta;
        program.write(QStringLiteral("Films.db"), content);
        Class_myDB engine;
        const QString record = QStringLiteral("LD|\u6771\u4eac|x");
        const QByteArray utf8 = record.toUtf8();
        const QString error = batch
            ? engine.AddMany(db, { utf8 }, Key, true, true, {}, Class_myDB::Conversion::ToUtf8)
                  .error()
            : engine.Add(db, record, Key, Class_myDB::Conversion::ToUtf8).error();
        QVERIFY2(error.contains(QStringLiteral("The catalogue cannot be converted to UTF-8: line "
                                               "2 would be longer than 64 MiB.")),
            qPrintable(error));
        QCOMPARE(program.read(QStringLiteral("Films.db")), content);
    }

    // A catalogue with a line no reader takes never replaces a backup of records that can be
    // read; with no such backup it is copied all the same (the copy is the best there is).
    void unreadableCatalogueKeepsTheBackup_data()
    {
        QTest::addColumn<QByteArray>("backup"); // "-": no backup, "huge": unreadable too
        QTest::addColumn<bool>("kept");
        QTest::newRow("readable backup") << QByteArray(Beta) << true;
        QTest::newRow("empty backup") << QByteArray() << false;
        QTest::newRow("no backup") << QByteArray("-") << false;
        QTest::newRow("unreadable backup") << QByteArray("huge") << false;
    }
    void unreadableCatalogueKeepsTheBackup()
    {
        QFETCH(QByteArray, backup);
        QFETCH(bool, kept);
        TempProgram program;
        AppState state;
        state.programFolder = program.folder();
        (void)LoadSettings(state);
        const QString db = state.MovieCataloguePath;
        const QString bak = program.path(QStringLiteral("Movie_Data.db.bak"));
        // Sparse files: a record, then one line of zero bytes just over the limit.
        const off_t huge = off_t(FileIO::MaxLineLength + 4096 + 100);
        program.write(QStringLiteral("Movie_Data.db"), Alpha);
        QCOMPARE(::truncate(QFile::encodeName(db).constData(), huge), 0);
        if (backup == "huge") {
            program.write(QStringLiteral("Movie_Data.db.bak"), Beta);
            QCOMPARE(::truncate(QFile::encodeName(bak).constData(), huge), 0);
        } else if (backup != "-") {
            program.write(QStringLiteral("Movie_Data.db.bak"), backup);
        }
        const Status status = BackupCatalogue(state);
        if (kept) {
            QCOMPARE(status.error(),
                QStringLiteral("Movie_Data.db cannot be read: a line is longer than 64 MiB. Its "
                               "backup Movie_Data.db.bak was kept as it was."));
            QCOMPARE(program.read(QStringLiteral("Movie_Data.db.bak")), backup);
        } else {
            QVERIFY2(status.ok(), qPrintable(status.error()));
            QCOMPARE(QFileInfo(bak).size(), qint64(huge));
        }
        QCOMPARE(QFileInfo(db).size(), qint64(huge));
    }

    // A catalogue with a second name (a hard link) cannot be replaced without leaving the
    // other name behind with the old records: the change is refused and both stay as they
    // were. The temporary copy the engine links itself does not count.
    void hardLinkedCatalogueIsRefused()
    {
        TempProgram program;
        const QString db = program.path(QStringLiteral("Films.db"));
        program.write(QStringLiteral("Films.db"), Alpha);
        Class_myDB db1;
        QVERIFY(db1.Add(db, QStringLiteral("VHS|Beta|Beta"), Key).ok());
        QVERIFY(db1.Add(db, QStringLiteral("VHS|Beta|again"), Key).ok());
        const QByteArray content = readFile(db);

        const QString other = program.path(QStringLiteral("Other.db"));
        QCOMPARE(
            ::link(QFile::encodeName(db).constData(), QFile::encodeName(other).constData()), 0);
        const Status added = db1.Add(db, QStringLiteral("LD|Gamma|x"), Key);
        QVERIFY(!added.ok());
        QVERIFY2(added.error().contains(db) && added.error().contains(QStringLiteral("hard links")),
            qPrintable(added.error()));
        QVERIFY(!db1.Delete(other, QStringLiteral("DVD|Alpha"), Key).ok());
        QCOMPARE(readFile(db), content);
        QCOMPARE(readFile(other), content);
    }

    // The temporary and backup files of a catalogue never have the catalogue's own name, so a
    // save that fails (here a disk that takes no more than a few bytes) leaves the catalogue
    // as it was, whatever its name.
    void failedSaveKeepsTheCatalogue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("temporary");
        QTest::addColumn<QString>("backup");
        QTest::newRow("Films.db") << "Films.db"
                                  << "Films.db.tmp"
                                  << "Films.db.bak";
        QTest::newRow("Films.tmp") << "Films.tmp"
                                   << "Films.tmp.tmp"
                                   << "Films.tmp.bak";
        QTest::newRow("Films.bak") << "Films.bak"
                                   << "Films.bak.tmp"
                                   << "Films.bak.bak";
        QTest::newRow("no extension") << "Films"
                                      << "Films.tmp"
                                      << "Films.bak";
    }
    void failedSaveKeepsTheCatalogue()
    {
        QFETCH(QString, name);
        QFETCH(QString, temporary);
        QFETCH(QString, backup);
        TempProgram program;
        const QString db = program.path(name);
        QByteArray content;
        for (int i = 0; i < 200; ++i)
            content += "DVD|Title " + QByteArray::number(i) + "|" + QByteArray(40, 'x') + "\r\n";
        program.write(name, content);
        QCOMPARE(Class_myDB::temporaryPath(db), program.path(temporary));

        AppState state = program.startState();
        state.MovieCataloguePath = db;
        QVERIFY(BackupCatalogue(state).ok());
        QCOMPARE(program.read(backup), content);
        QCOMPARE(program.read(name), content);

        // Files may not grow beyond 1 KB: every write past it fails (EFBIG).
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        Class_myDB engine;
        const Status added = engine.Add(db, QStringLiteral("LD|New|y"), Key);
        const Status deleted = engine.Delete(db, QStringLiteral("DVD|Title 3"), Key);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);

        QVERIFY(!added.ok());
        QVERIFY2(added.error().contains(db), qPrintable(added.error()));
        QVERIFY(!deleted.ok());
        QCOMPARE(program.read(name), content);
        QVERIFY(!hasPartialFiles(program.folder()));
        QVERIFY(engine.Add(db, QStringLiteral("LD|New|y"), Key).ok());
        QCOMPARE(program.read(name), content + "LD|New|y\r\n");
        QCOMPARE(program.read(temporary), program.read(name));
    }

    // A change waits for another program's change of the folder; one that does not end in
    // time is reported and changes nothing. Files that dead writers left are removed by the
    // next writer that holds the lock.
    void changesTakeTurns()
    {
        TempProgram program;
        const QString db = program.path(QStringLiteral("Movie_Data.db"));
        program.write(QStringLiteral("Movie_Data.db"), Alpha);
        program.write(QStringLiteral("Movie_Data.db.part-1a2b3c"), "a dead writer's file");

        FileIO::FolderLock other;
        QVERIFY(other.acquire(db, 0));
        Class_myDB engine;
        engine.setLockWait(300);
        const Status added = engine.Add(db, QStringLiteral("VHS|Beta"), Key);
        QVERIFY(!added.ok());
        QVERIFY2(added.error().contains(db)
                && added.error().contains(
                    QStringLiteral("The catalogue is being changed by another program")),
            qPrintable(added.error()));
        QCOMPARE(program.read(QStringLiteral("Movie_Data.db")), Alpha);
        QVERIFY(hasPartialFiles(program.folder()));
        // Readers do not wait.
        auto found = engine.Search(db, QStringLiteral("DVD|Alpha"), Key);
        QVERIFY(found.ok() && found.value());

        other.release();
        QVERIFY(engine.Add(db, QStringLiteral("VHS|Beta"), Key).ok());
        QCOMPARE(program.read(QStringLiteral("Movie_Data.db")), Alpha + "VHS|Beta\r\n");
        QVERIFY(!hasPartialFiles(program.folder()));
    }

    // reeldex-tool takes the same lock.
    void toolWaitsForTheLock()
    {
        TempProgram program;
        const QString db = program.path(QStringLiteral("m.db"));
        program.write(QStringLiteral("m.db"), Alpha);
        FileIO::FolderLock other;
        QVERIFY(other.acquire(db, 0));
        const ToolRun run = runReeldexTool({ QStringLiteral("add"), db, QStringLiteral("--set"),
            QStringLiteral("support=VHS"), QStringLiteral("--set"), QStringLiteral("movie=Beta") });
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("The catalogue is being changed by another program"), run.err);
        QCOMPARE(program.read(QStringLiteral("m.db")), Alpha);
    }

    // A pipe (or any file that is not a regular file) where a catalogue or the settings file
    // should be is refused at once with a message naming it, instead of waiting for ever.
    void pipesAreRefused_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char *operation : { "add", "delete", "search", "list", "export", "backup",
                 "settings", "tool list", "tool add", "tool check" })
            QTest::newRow(operation) << QString::fromLatin1(operation);
    }
    void pipesAreRefused()
    {
        QFETCH(QString, operation);
        TempProgram program;
        const bool settings = operation == u"settings";
        const QString pipe = program.path(
            settings ? QString::fromLatin1(SettingsFileName) : QStringLiteral("Movie_Data.db"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        AppState state;
        state.programFolder = program.folder();
        state.MovieCataloguePath = pipe;
        state.CastCataloguePath = program.path(QStringLiteral("Cast_Data.db"));
        Class_myDB db;
        QString error;
        if (operation == u"add")
            error = db.Add(pipe, QStringLiteral("DVD|A"), Key).error();
        else if (operation == u"delete")
            error = db.Delete(pipe, QStringLiteral("DVD|A"), Key).error();
        else if (operation == u"search")
            error = db.Search(pipe, QStringLiteral("DVD|A"), Key).error();
        else if (operation == u"list")
            error = RefreshMovieTree(db, state).error();
        else if (operation == u"export") {
            ExportRequest request;
            request.entries = { QStringLiteral("DVD  A") };
            request.cataloguePath = pipe;
            error = ExportToFile(request, program.path(QStringLiteral("out.txt"))).error();
        } else if (operation == u"backup") {
            error = BackupCatalogue(state).error();
        } else if (settings) {
            error = LoadSettings(state).error();
        } else {
            const QString command = operation.mid(5);
            QStringList args { command, pipe };
            if (command == u"add")
                args << QStringLiteral("--set") << QStringLiteral("support=DVD")
                     << QStringLiteral("--set") << QStringLiteral("movie=A");
            const ToolRun run = runReeldexTool(args);
            QCOMPARE(run.exitCode, 1);
            error = QString::fromUtf8(run.err);
        }
        QVERIFY2(error.contains(pipe), qPrintable(error));
        QVERIFY2(
            error.contains(QStringLiteral("pipe")) || error.contains(QStringLiteral("regular")),
            qPrintable(error));
        struct stat st
        {
        };
        QVERIFY(::stat(QFile::encodeName(pipe).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    }

    // A line far longer than any record is refused with a message while it is read, so memory
    // stays within a small multiple of the longest line a reader takes.
    void hugeLineIsRefused()
    {
        TempProgram program;
        const QString db = program.path(QStringLiteral("huge.db"));
        program.write(QStringLiteral("huge.db"), Alpha);
        // A sparse file: one line of zero bytes just over the limit, after a record.
        QVERIFY(
            ::truncate(QFile::encodeName(db).constData(), off_t(FileIO::MaxLineLength + 4096 + 100))
            == 0);
        const ToolRun run = runReeldexTool({ QStringLiteral("list"), db });
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QFile::encodeName(db))
                && run.err.contains("Line 2 is longer than 64 MiB"),
            run.err);
        Class_myDB engine;
        const Status added = engine.Add(db, QStringLiteral("DVD|Beta"), Key);
        QVERIFY(!added.ok());
        QCOMPARE(QFileInfo(db).size(), FileIO::MaxLineLength + 4096 + 100);
        // A line of exactly the limit is still taken.
        const QString edge = program.path(QStringLiteral("edge.db"));
        program.write(QStringLiteral("edge.db"),
            "DVD|Edge|" + QByteArray(FileIO::MaxLineLength - 9, 'e') + "\r\n" + Beta);
        AppState state;
        state.MovieCataloguePath = edge;
        auto entries = RefreshMovieTree(engine, state);
        QVERIFY2(entries.ok(), qPrintable(entries.error()));
        QCOMPARE(entries->size(), 2);
    }

    // A catalogue that lost most of its records replaces the backup of the larger one only
    // when the user says so.
    void shrunkCatalogueAsksBeforeTheBackup_data()
    {
        QTest::addColumn<int>("records"); // records left in the catalogue, of 10 in the backup
        QTest::addColumn<int>("answer"); // -1 no question expected, 0 No, 1 Yes
        QTest::addColumn<bool>("replaced");
        QTest::newRow("6 of 10: no question") << 6 << -1 << true;
        QTest::newRow("2 of 10, answered No") << 2 << 0 << false;
        QTest::newRow("2 of 10, answered Yes") << 2 << 1 << true;
        QTest::newRow("2 of 10, nobody to ask") << 2 << 2 << false;
    }
    void shrunkCatalogueAsksBeforeTheBackup()
    {
        QFETCH(int, records);
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        TempProgram program;
        QByteArray backup;
        for (int i = 0; i < 10; ++i)
            backup += "DVD|Title " + QByteArray::number(i) + "|x\r\n";
        const QByteArray catalogue
            = backup.left(backup.indexOf(QByteArray("DVD|Title " + QByteArray::number(records))));
        program.write(QStringLiteral("Movie_Data.db.bak"), backup);
        program.write(QStringLiteral("Movie_Data.db"), catalogue);
        AppState state;
        state.programFolder = program.folder();
        (void)LoadSettings(state);
        QStringList questions;
        BackupQuestion ask = [&](const QString &question) {
            questions.append(question);
            return answer == 1;
        };
        QVERIFY(BackupCatalogue(state, answer == 2 ? BackupQuestion() : ask).ok());
        QCOMPARE(program.read(QStringLiteral("Movie_Data.db.bak")), replaced ? catalogue : backup);
        QCOMPARE(program.read(QStringLiteral("Movie_Data.db")), catalogue);
        if (answer == 0 || answer == 1)
            QCOMPARE(questions,
                QStringList { QStringLiteral("Movie_Data.db holds 2 records, its backup "
                                             "Movie_Data.db.bak holds 10. Replace the backup with "
                                             "the catalogue?") });
        else
            QVERIFY(questions.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFileSafety)
#include "tst_filesafety.moc"

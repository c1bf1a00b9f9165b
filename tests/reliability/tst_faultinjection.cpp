// Runs every writing operation, and the reading ones, in a child process under the fault
// library, making the Nth read, write, fsync, rename, close or link on the program's files
// fail, once or from then on, for N from 1 until the operation no longer meets the fault.
// Whatever fails, the user must get a message naming the file and the reason, the files must
// stay as they were (or, when the fault was overcome, be exactly what a clean run writes), and
// the program must go on working. A read that fails part-way is never taken for the end of a
// file. The child runs in the C locale and the expected reason is taken in the same.
#include "support/TempProgram.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>

namespace {

using Snapshot = QMap<QString, QByteArray>;

const QStringList Operations { QStringLiteral("add-replace"), QStringLiteral("add-append"),
    QStringLiteral("delete"), QStringLiteral("settings"), QStringLiteral("backup"),
    QStringLiteral("export"), QStringLiteral("microdvd"), QStringLiteral("list"),
    QStringLiteral("search") };
const QStringList Calls { QStringLiteral("read"), QStringLiteral("write"), QStringLiteral("fsync"),
    QStringLiteral("rename"), QStringLiteral("close"), QStringLiteral("link") };

// Operations that only read: they change no file.
bool readsOnly(const QString &operation)
{
    return operation == u"list" || operation == u"search";
}

// Whether the operation makes calls of this kind on the program's files at all.
bool usesCall(const QString &operation, const QString &call)
{
    if (call == u"read" || call == u"close")
        return true;
    if (readsOnly(operation))
        return false;
    if (call == u"link")
        return operation.startsWith(u"add") || operation == u"delete";
    // The backup copy is not synced.
    return !(call == u"fsync" && operation == u"backup");
}

// The text of an error number as the child, which runs in the C locale, gives it.
QString reasonInChild(int error)
{
    const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QString text = QString::fromLocal8Bit(::strerror_l(error, c));
    ::freelocale(c);
    return text;
}

// A program folder where every file a writing operation touches already exists with content
// that the operation changes.
void makeProgram(const QString &folder)
{
    QDir().mkpath(folder + QStringLiteral("ini"));
    writeFile(folder + QStringLiteral("Reeldex.cfg"),
        "DVD:/covers/dvd/\r\nVHS:/covers/vhs/\r\nDIVX:/covers/divx/\r\nPIC:/actors/\r\n"
        "MOVIE:/stills/\r\nTIMEOUT:60\r\nSHOW:viewer\r\nSHOWER:INT\r\nMICRODVDINI:"
            + QFile::encodeName(folder) + "ini/\r\nCD1:D:\r\nCD2:F:\r\nLASTDB:"
            + QFile::encodeName(folder) + "Movie_Data.db\r\n");
    writeFile(folder + QStringLiteral("Movie_Data.db"),
        "DVD|Zorro Returns|Zorro Vuelve|Marta Quill|Sufficient\r\n"
        "DVD|Alien Harvest|Alien Harvest|Ivo Brandt|Outstanding\r\n"
        "VHS|Caf\xe9 Land|Caf\xe9 Land|Ann Roe|Poor\r\n");
    writeFile(folder + QStringLiteral("Movie_Data.db.bak"), "an older backup\r\n");
    writeFile(folder + QStringLiteral("Cast_Data.db"), "Nora Vance|Nora V.|||\r\n");
    writeFile(folder + QStringLiteral("Cast_Data.db.bak"), "an older cast backup\r\n");
    writeFile(folder + QStringLiteral("export.html"), "an older export\r\n");
    writeFile(folder + QStringLiteral("ini/Night Train CD1.ini"), "an older ini\r\n");
    writeFile(folder + QStringLiteral("ini/Night Train CD2.ini"), "an older ini\r\n");
}

// Every file under the folder but the engine's temporary file, which the engine keeps beside
// the catalogue and never reads as data. The folder's own path, which the settings hold, reads
// as "<folder>/" so that runs in different folders compare.
Snapshot snapshot(const QString &folder)
{
    Snapshot files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = path.mid(folder.size());
        if (name != u"Movie_Data.db.tmp")
            files.insert(name, readFile(path).replace(QFile::encodeName(folder), "<folder>/"));
    }
    return files;
}

QString differences(const Snapshot &actual, const Snapshot &expected)
{
    QStringList names;
    for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
        if (expected.value(it.key(), "\x01missing") != it.value())
            names.append(it.key());
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!actual.contains(it.key()))
            names.append(it.key() + QStringLiteral(" (gone)"));
    }
    return names.join(QStringLiteral(", "));
}

struct Run
{
    QString output;
    long counted = 0;
    long failed = 0;
};

Run runWriter(const QString &operation, const QString &folder, const QString &log,
    const QString &call = {}, int nth = 0, const QString &mode = {}, int error = EIO)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("C"));
    if (!call.isEmpty()) {
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(RELIABILITY_FAULTSHIM));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
            QStringLiteral("detect_leaks=0:verify_asan_link_order=0"));
        env.insert(QStringLiteral("REELDEX_FAULT_CALL"), call);
        env.insert(QStringLiteral("REELDEX_FAULT_NTH"), QString::number(nth));
        env.insert(QStringLiteral("REELDEX_FAULT_MODE"), mode);
        env.insert(QStringLiteral("REELDEX_FAULT_ERRNO"), QString::number(error));
        env.insert(QStringLiteral("REELDEX_FAULT_DIR"), folder.chopped(1));
        env.insert(QStringLiteral("REELDEX_FAULT_LOG"), log);
    }
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(RELIABILITY_WRITER), { operation, folder });
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.output = QStringLiteral("HUNG");
        return run;
    }
    run.output
        = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    const QList<QByteArray> counts = readFile(log).trimmed().split(' ');
    if (counts.size() == 2) {
        run.counted = counts[0].toLong();
        run.failed = counts[1].toLong();
    }
    return run;
}

bool hasPartialFiles(const QString &folder)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (it.next().contains(QStringLiteral(".part-")))
            return true;
    }
    return false;
}

} // namespace

class FaultInjection : public QObject
{
    Q_OBJECT
private slots:
    void failingCalls_data();
    void failingCalls();
    void backupWithoutKernelCopy();
};

void FaultInjection::failingCalls_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("mode");
    for (const QString &operation : Operations) {
        for (const QString &call : Calls) {
            for (const char *mode : { "once", "persistent" }) {
                const QString tag = operation + u' ' + call + u' ' + QLatin1String(mode);
                QTest::newRow(qPrintable(tag)) << operation << call << QString::fromLatin1(mode);
            }
        }
    }
}

void FaultInjection::failingCalls()
{
    QFETCH(QString, operation);
    QFETCH(QString, call);
    QFETCH(QString, mode);
    const QString reason = reasonInChild(EIO);

    // What a clean run gives, and what the folder holds before any run.
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString clean = base.filePath(QStringLiteral("clean")) + u'/';
    makeProgram(clean);
    const Snapshot before = snapshot(clean);
    const Run reference = runWriter(operation, clean, base.filePath(QStringLiteral("clean.log")));
    QVERIFY2(reference.output.startsWith(QStringLiteral("OK\nRETRY OK\nREAD OK")),
        qPrintable(reference.output));
    const Snapshot after = snapshot(clean);
    if (readsOnly(operation))
        QVERIFY2(after == before, qPrintable(differences(after, before)));
    else
        QVERIFY2(after != before, "the operation changed nothing");

    int faultsMet = 0;
    for (int nth = 1;; ++nth) {
        QVERIFY2(nth <= 200, "the operation never got past the fault");
        const QString folder = base.filePath(QStringLiteral("run%1").arg(nth)) + u'/';
        makeProgram(folder);
        const Run run = runWriter(operation, folder,
            base.filePath(QStringLiteral("run%1.log").arg(nth)), call, nth, mode);
        const QString where
            = QStringLiteral("call %1 of %2 failed:\n%3").arg(nth).arg(call, run.output);
        QVERIFY2(run.output != u"HUNG", qPrintable(where));
        QVERIFY2(run.output.contains(QStringLiteral("\nREAD OK ")), qPrintable(where));
        QVERIFY2(!hasPartialFiles(folder), qPrintable(where));
        const Snapshot now = snapshot(folder);
        if (run.failed == 0) {
            // The operation made fewer calls than N: it ran clean, and the search is over.
            QVERIFY2(run.output.startsWith(QStringLiteral("OK\n")), qPrintable(where));
            QVERIFY2(now == after, qPrintable(where + differences(now, after)));
            break;
        }
        ++faultsMet;
        if (run.output.startsWith(QStringLiteral("OK\n"))) {
            // Reported as done: then it must be done, completely.
            QVERIFY2(now == after,
                qPrintable(
                    where + u"\nreported success, but differs in: " + differences(now, after)));
            continue;
        }
        QVERIFY2(run.output.startsWith(QStringLiteral("ERROR\n")), qPrintable(where));
        const QString message = run.output.section(u'\n', 1, 1);
        QVERIFY2(message.contains(folder), qPrintable(where + u"\nthe message names no file"));
        QVERIFY2(run.output.contains(reason), qPrintable(where + u"\nthe message gives no reason"));
        if (mode == u"once") {
            // The next attempt meets no fault and does the whole change, once.
            QVERIFY2(run.output.contains(QStringLiteral("\nRETRY OK\n")), qPrintable(where));
            QVERIFY2(now == after,
                qPrintable(where + u"\ndiffers after the retry in: " + differences(now, after)));
        } else {
            QVERIFY2(run.output.contains(QStringLiteral("\nRETRY ERROR\n")), qPrintable(where));
            // The file the message names is as it was (a change of the catalogue names the
            // catalogue, whichever of its files failed). An operation of several files (the
            // two backups, one ini file per CD) may have finished the files before it, but no
            // file is left half-way.
            const QString named = message.mid(message.indexOf(folder) + folder.size()).trimmed();
            QVERIFY2(before.contains(named), qPrintable(where + u"\nnames " + named));
            QVERIFY2(now.value(named) == before.value(named),
                qPrintable(where + u"\nchanged by the failed step: " + named));
            QCOMPARE(now.keys(), before.keys());
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                QVERIFY2(
                    it.value() == before.value(it.key()) || it.value() == after.value(it.key()),
                    qPrintable(where + u"\nhalf-written: " + it.key()));
            }
        }
    }
    // Calls the operation makes must have met the fault at least once.
    if (usesCall(operation, call))
        QVERIFY2(faultsMet > 0, "the fault library never met the call");
}

// Where the kernel cannot copy between two files (EXDEV), the backup goes through a buffer
// and comes out the same.
void FaultInjection::backupWithoutKernelCopy()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString clean = base.filePath(QStringLiteral("clean")) + u'/';
    makeProgram(clean);
    QVERIFY(runWriter(QStringLiteral("backup"), clean, base.filePath(QStringLiteral("clean.log")))
                .output.startsWith(QStringLiteral("OK\n")));
    const QString folder = base.filePath(QStringLiteral("run")) + u'/';
    makeProgram(folder);
    const Run run
        = runWriter(QStringLiteral("backup"), folder, base.filePath(QStringLiteral("run.log")),
            QStringLiteral("write"), 1, QStringLiteral("once"), EXDEV);
    QCOMPARE(run.failed, 1);
    QVERIFY2(run.output.startsWith(QStringLiteral("OK\n")), qPrintable(run.output));
    const Snapshot now = snapshot(folder);
    const Snapshot expected = snapshot(clean);
    QVERIFY2(now == expected, qPrintable(differences(now, expected)));
}

QTEST_GUILESS_MAIN(FaultInjection)
#include "tst_faultinjection.moc"

// Kills a process in the middle of catalogue changes, hundreds of times, and checks that the
// catalogue is always either the content before the change or the content after it.
#include "ChurnPlan.h"

#include "catalogue/BackupCatalogue.h"
#include "catalogue/ListBuilding.h"
#include "engine/Class_myDB.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "support/TempProgram.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

class KillTest : public QObject
{
    Q_OBJECT
private slots:
    void killDuringChanges();
};

void KillTest::killDuringChanges()
{
    TempProgram program;
    const QString catalogue = program.path(QStringLiteral("Movie_Data.db"));
    const QString journal = program.path(QStringLiteral("journal.txt"));

    QByteArray content;
    for (int i = 0; i < 3000; ++i)
        content += "K" + QByteArray::number(i) + "|Title " + QByteArray::number(i) + '|'
            + QByteArray(i % 150, 'x') + "\r\n";
    program.write(QStringLiteral("Movie_Data.db"), content);

    const int kills = 300;
    QRandomGenerator random(20261213);
    int changesSeen = 0;
    for (int run = 1; run <= kills; ++run) {
        QFile::remove(journal);
        QProcess child;
        child.start(QStringLiteral(RELIABILITY_WRITER),
            { QStringLiteral("churn"), catalogue, journal, QString::number(run) });
        QVERIFY2(child.waitForReadyRead(20000), "the writer did not start");
        // The kill falls after the child has begun a chosen number of changes (so it has
        // finished the ones before), then a little later, however fast the machine is.
        const int wanted = 2 + int(random.bounded(3));
        QDeadlineTimer deadline(20000);
        while (readFile(journal).count('\n') < wanted && !deadline.hasExpired())
            QThread::usleep(200);
        QVERIFY2(!deadline.hasExpired(), "the writer made no changes");
        QThread::usleep(random.bounded(5000));
        child.kill();
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // The last change the child began, if any: the file must be before or after it.
        const QList<QByteArray> steps = readFile(journal).split('\n');
        int begun = -1;
        for (const QByteArray &step : steps) {
            if (!step.isEmpty())
                begun = step.toInt();
        }
        ChurnPlan plan(content, quint32(run));
        for (int i = 0; i < begun; ++i)
            plan.next();
        const QByteArray before = plan.content();
        if (begun >= 0)
            plan.next();
        const QByteArray after = plan.content();

        const QByteArray now = readFile(catalogue);
        if (now != before && now != after)
            QFAIL(qPrintable(QStringLiteral("kill %1 during change %2 left a catalogue of %3 bytes "
                                            "that is neither %4 nor %5 bytes")
                                 .arg(run)
                                 .arg(begun)
                                 .arg(now.size())
                                 .arg(before.size())
                                 .arg(after.size())));
        changesSeen += begun + 1;
        content = now;

        // The program starts on the catalogue and lists every record.
        if (run % 25 == 0 || run == kills) {
            AppState state = program.startState();
            QCOMPARE(state.MovieCataloguePath, catalogue);
            Class_myDB db;
            auto entries = RefreshMovieTree(db, state);
            QVERIFY2(entries.ok(), qPrintable(entries.error()));
            QCOMPARE(entries->size(), CatalogueSnapshot::load(catalogue)->lineCount());
        }
    }
    qInfo("%d kills during %d changes", kills, changesSeen);
    // Every kill came after at least two changes had begun, so after one had ended.
    QVERIFY2(changesSeen >= 2 * kills, qPrintable(QString::number(changesSeen)));
}

QTEST_GUILESS_MAIN(KillTest)
#include "tst_killtest.moc"

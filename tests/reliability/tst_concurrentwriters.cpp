// Several processes change one catalogue at the same time, each adding and deleting records of
// its own for many rounds, while the test reads the file again and again. Every change a
// process reported as done must be in the final file, none it reported as failed, and every
// read must find a complete catalogue.
#include "support/TempProgram.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <memory>
#include <vector>

class ConcurrentWriters : public QObject
{
    Q_OBJECT
private slots:
    void changesTakeTurns();
};

void ConcurrentWriters::changesTakeTurns()
{
    TempProgram program;
    const QString catalogue = program.path(QStringLiteral("Movie_Data.db"));
    QByteArray base;
    for (int i = 0; i < 2000; ++i)
        base += "B" + QByteArray::number(i) + "|Base title " + QByteArray::number(i) + '|'
            + QByteArray(100, 'b') + "\r\n";
    program.write(QStringLiteral("Movie_Data.db"), base);
    const QByteArray payload = "|Stress title|" + QByteArray(120, 'p');

    const int writers = 4;
    const int rounds = 30;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int id = 0; id < writers; ++id) {
        auto child = std::make_unique<QProcess>();
        child->start(QStringLiteral(RELIABILITY_WRITER),
            { QStringLiteral("stress"), catalogue, QString::number(id), QString::number(rounds) });
        QVERIFY(child->waitForStarted(20000));
        children.push_back(std::move(child));
    }

    // While they work, the file is always a whole catalogue: the base records first and in
    // order, then whole stress records, each ended by CR LF.
    int reads = 0;
    auto running = [&] {
        for (const auto &child : children) {
            if (child->state() != QProcess::NotRunning)
                return true;
        }
        return false;
    };
    while (running()) {
        const QByteArray now = readFile(catalogue);
        QVERIFY2(now.startsWith(base),
            qPrintable(
                QStringLiteral("read %1 lost base records (%2 bytes)").arg(reads).arg(now.size())));
        const QList<QByteArray> lines = now.mid(base.size()).split('\n');
        QVERIFY(lines.last().isEmpty());
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(lines[i].startsWith('S') && lines[i].endsWith(QByteArray(payload + '\r')),
                lines[i].constData());
        ++reads;
        for (const auto &child : children)
            child->waitForFinished(2);
    }
    for (const auto &child : children) {
        QVERIFY(child->state() == QProcess::NotRunning || child->waitForFinished(120000));
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        QCOMPARE(child->exitCode(), 0);
    }

    // The records each writer's reported changes leave.
    QSet<QByteArray> expected;
    int done = 0;
    int failed = 0;
    for (const auto &child : children) {
        for (const QByteArray &line : child->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 3)
                continue;
            if (parts[2] != "OK") {
                ++failed;
                continue;
            }
            ++done;
            if (parts[0] == "ADD")
                expected.insert(parts[1]);
            else
                expected.remove(parts[1]);
        }
    }
    QCOMPARE(done + failed, writers * rounds * 3);
    // Waiting for the lock is short here: nearly every change is made.
    QVERIFY2(failed * 10 < done, qPrintable(QStringLiteral("%1 changes failed").arg(failed)));

    const QByteArray final = readFile(catalogue);
    QVERIFY(final.startsWith(base));
    QSet<QByteArray> actual;
    for (const QByteArray &line : final.mid(base.size()).split('\n')) {
        if (line.isEmpty())
            continue;
        const QByteArray key = line.left(line.indexOf('|'));
        QVERIFY2(!actual.contains(key), key.constData());
        actual.insert(key);
    }
    QCOMPARE(actual, expected);
    QVERIFY(QDir(program.folder())
                .entryList({ QStringLiteral("*.part-*") }, QDir::Files | QDir::Hidden)
                .isEmpty());
    qInfo("%d writers, %d changes made, %d refused, %d reads", writers, done, failed, reads);
}

QTEST_GUILESS_MAIN(ConcurrentWriters)
#include "tst_concurrentwriters.moc"

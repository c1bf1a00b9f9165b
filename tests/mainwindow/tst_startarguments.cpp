// A catalogue named on the command line is taken into use at start-up as Open DB takes it.

#include "MainWindowHarness.h"

#include <QTest>

class TestStartArguments : public QObject
{
    Q_OBJECT
private slots:
    void namedCatalogueIsOpenedAndRemembered()
    {
        Program p;
        p.dir.write(QStringLiteral("Other.db"),
            movieLine(QStringLiteral("VHS"), QStringLiteral("Night Train")));
        const QString other = p.dir.path(QStringLiteral("Other.db"));
        p.start(other);
        QCOMPARE(p.state.MovieCataloguePath, other);
        QCOMPARE(p.tree(), QStringList { QStringLiteral("VHS  Night Train") });
        QVERIFY(p.messages().isEmpty());
        QVERIFY(p.dir.read(QStringLiteral("Reeldex.cfg"))
                    .contains(QByteArray("LASTDB:").append(other.toUtf8()).append("\r\n")));
        // Opened like Open DB: its backup is written beside it.
        QCOMPARE(p.dir.read(QStringLiteral("Other.db.bak")), p.dir.read(QStringLiteral("Other.db")));
    }

    void missingCatalogueKeepsTheLastOne()
    {
        Program p;
        p.start(p.dir.path(QStringLiteral("Missing.db")));
        QCOMPARE(p.messages(), QStringList { QStringLiteral("DB not found!") });
        QCOMPARE(p.state.MovieCataloguePath, p.dir.path(QStringLiteral("Movie_Data.db")));
        QVERIFY(!QFile::exists(p.dir.path(QStringLiteral("Missing.db"))));
    }
};

QTEST_MAIN(TestStartArguments)
#include "tst_startarguments.moc"

// Two programs on one catalogue: the main window notices when another program changed the
// catalogue on disk and rebuilds the movie tree before the next command that relies on it.
#include "MainWindowHarness.h"

#include "catalogue/BackupCatalogue.h"

#include <QApplication>
#include <QEvent>

class SharedCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void treeFollowsOtherPrograms_data();
    void treeFollowsOtherPrograms();
    void ownSaveKeepsTheTree();
    void startUpAsksBeforeABackupShrinks();
};

void SharedCatalogue::treeFollowsOtherPrograms_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("window activated") << QStringLiteral("activate");
    QTest::newRow("click in the tree") << QStringLiteral("click");
    QTest::newRow("key in the tree") << QStringLiteral("key");
    QTest::newRow("export") << QStringLiteral("export");
}

void SharedCatalogue::treeFollowsOtherPrograms()
{
    QFETCH(QString, trigger);
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"),
        movieLine(QStringLiteral("DVD"), QStringLiteral("Alpha"))
            + movieLine(QStringLiteral("VHS"), QStringLiteral("Beta")));
    p.start();
    QCOMPARE(p.tree(), QStringList({ "DVD  Alpha", "VHS  Beta" }));

    // Another program adds one movie and deletes another.
    Class_myDB other;
    QVERIFY(other
                .Add(p.state.MovieCataloguePath,
                    QString::fromLatin1(
                        movieLine(QStringLiteral("LD"), QStringLiteral("Gamma")).chopped(2)),
                    QStringLiteral("0,1"))
                .ok());
    QVERIFY(
        other.Delete(p.state.MovieCataloguePath, QStringLiteral("DVD|Alpha"), QStringLiteral("0,1"))
            .ok());
    QCOMPARE(p.tree(), QStringList({ "DVD  Alpha", "VHS  Beta" }));

    auto *view = p.find<QListView>(QStringLiteral("MovieList"));
    if (trigger == u"activate") {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(p.form.get(), &activate);
    } else if (trigger == u"click") {
        // The press is taken by the rebuild: the rows under it have moved.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
            view->visualRect(view->model()->index(0, 0)).center());
        QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QString());
    } else if (trigger == u"key") {
        QTest::keyClick(view, Qt::Key_Down);
    } else {
        QVERIFY(p.form->refreshTreeIfCatalogueChanged());
    }
    QCOMPARE(p.tree(), QStringList({ "VHS  Beta", "LD  Gamma" }));
    // Once rebuilt, nothing more to do.
    QVERIFY(!p.form->refreshTreeIfCatalogueChanged());
}

// A save of this program that keeps the tree leaves it current: no rebuild follows.
void SharedCatalogue::ownSaveKeepsTheTree()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"),
        movieLine(QStringLiteral("DVD"), QStringLiteral("Alpha"))
            + movieLine(QStringLiteral("VHS"), QStringLiteral("Beta")));
    p.start();
    p.clickTree(QStringLiteral("VHS  Beta"));
    p.type(QStringLiteral("Text_Genre"), QStringLiteral("Drama"));
    p.click(QStringLiteral("Command_ADD"));
    QVERIFY(p.catalogue().contains("Drama"));
    QVERIFY(!p.form->refreshTreeIfCatalogueChanged());
}

// At start-up a catalogue that lost most of its records replaces its larger backup only when
// the user answers Yes.
void SharedCatalogue::startUpAsksBeforeABackupShrinks()
{
    QByteArray backup;
    for (int i = 0; i < 10; ++i)
        backup += movieLine(QStringLiteral("DVD"), QStringLiteral("Title %1").arg(i));
    for (const bool yes : { false, true }) {
        Program p;
        p.dir.write(QStringLiteral("Movie_Data.db.bak"), backup);
        p.dir.write(QStringLiteral("Movie_Data.db"), backup.left(backup.indexOf("DVD|Title 1")));
        p.scripted.messages.answers = { yes };
        p.start();
        QCOMPARE(p.messages(),
            QStringList { shrunkCatalogueQuestion(
                p.state.MovieCataloguePath, 1, p.dir.path(QStringLiteral("Movie_Data.db.bak")), 10) });
        QCOMPARE(p.dir.read(QStringLiteral("Movie_Data.db.bak")), yes ? p.catalogue() : backup);
        QCOMPARE(p.tree(), QStringList({ "DVD  Title 0" }));
    }
}

QTEST_MAIN(SharedCatalogue)
#include "tst_sharedcatalogue.moc"

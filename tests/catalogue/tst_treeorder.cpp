// The orders of the movie tree, on the entries as the list building gives them.

#include "catalogue/TreeOrder.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(TreeOrder)

namespace {

// The entries' texts in the order sortedTreeRows gives (file order when it gives none).
QStringList sorted(const QStringList &texts, TreeOrder order)
{
    ListEntries entries;
    for (const QString &text : texts)
        entries.append({ text, QString() });
    const QList<int> rows = sortedTreeRows(entries, order);
    if (rows.isEmpty())
        return texts;
    QStringList out;
    for (const int row : rows)
        out.append(entries.text(row));
    return out;
}

} // namespace

class TestTreeOrder : public QObject
{
    Q_OBJECT

private slots:
    void orders_data()
    {
        QTest::addColumn<TreeOrder>("order");
        QTest::addColumn<QStringList>("fileOrder");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("file order is the catalogue's")
            << TreeOrder::File << QStringList { u"VHS  Zulu"_s, u"DVD  alpha"_s }
            << QStringList { u"VHS  Zulu"_s, u"DVD  alpha"_s };
        QTest::newRow("title: case is ignored")
            << TreeOrder::Title
            << QStringList { u"DVD  zebra"_s, u"DVD  Apple"_s, u"DVD  BANANA"_s, u"DVD  apricot"_s }
            << QStringList { u"DVD  Apple"_s, u"DVD  apricot"_s, u"DVD  BANANA"_s,
                   u"DVD  zebra"_s };
        QTest::newRow("title: accents are ignored")
            << TreeOrder::Title
            << QStringList { u"DVD  Fargo"_s, u"DVD  \u00c9mile"_s, u"DVD  Ed Wood"_s,
                   u"DVD  \u00c4rger"_s, u"DVD  Amelie"_s, u"DVD  Am\u00e9lie Poulain"_s }
            << QStringList { u"DVD  Amelie"_s, u"DVD  Am\u00e9lie Poulain"_s, u"DVD  \u00c4rger"_s,
                   u"DVD  Ed Wood"_s, u"DVD  \u00c9mile"_s, u"DVD  Fargo"_s };
        // Titles that differ only in case or accents (or spell ß as ss) keep their file order.
        QTest::newRow("title: equal titles keep file order")
            << TreeOrder::Title
            << QStringList { u"DVD  Stra\u00dfe"_s, u"DVD  STRASSE"_s, u"DVD  Caf\u00e9"_s,
                   u"DVD  strasse"_s, u"DVD  CAFE"_s }
            << QStringList { u"DVD  Caf\u00e9"_s, u"DVD  CAFE"_s, u"DVD  Stra\u00dfe"_s,
                   u"DVD  STRASSE"_s, u"DVD  strasse"_s };
        // The same title on several supports: by support, then in file order.
        QTest::newRow("title: equal titles by support")
            << TreeOrder::Title
            << QStringList { u"VHS  Alien"_s, u"DVD  Alien"_s, u"DivX  alien"_s, u"DVD  ALIEN"_s }
            << QStringList { u"DivX  alien"_s, u"DVD  Alien"_s, u"DVD  ALIEN"_s, u"VHS  Alien"_s };
        QTest::newRow("title: numbers by value")
            << TreeOrder::Title
            << QStringList { u"DVD  Part 10"_s, u"DVD  Part 2"_s, u"DVD  Part 1"_s, u"DVD  2001"_s,
                   u"DVD  Part 02"_s, u"DVD  Ocean's Eleven"_s, u"DVD  Ocean's 8"_s }
            << QStringList { u"DVD  2001"_s, u"DVD  Ocean's 8"_s, u"DVD  Ocean's Eleven"_s,
                   u"DVD  Part 1"_s, u"DVD  Part 2"_s, u"DVD  Part 02"_s, u"DVD  Part 10"_s };
        // A leading article is part of the title, as the catalogue stores it.
        QTest::newRow("title: leading articles are not moved")
            << TreeOrder::Title << QStringList { u"DVD  The Birds"_s, u"DVD  Psycho"_s }
            << QStringList { u"DVD  Psycho"_s, u"DVD  The Birds"_s };
        // Other scripts sort after Latin letters, their case ignored too.
        QTest::newRow("title: other scripts")
            << TreeOrder::Title
            << QStringList { u"DVD  \u6771\u4eac\u7269\u8a9e"_s, u"DVD  \u03c9mega"_s,
                   u"DVD  Zorro"_s, u"DVD  \u03a9MEGA"_s }
            << QStringList { u"DVD  Zorro"_s, u"DVD  \u03c9mega"_s, u"DVD  \u03a9MEGA"_s,
                   u"DVD  \u6771\u4eac\u7269\u8a9e"_s };
        // Supports may hold a single space; the title follows the first double space.
        QTest::newRow("support then title")
            << TreeOrder::SupportThenTitle
            << QStringList { u"VHS  Alien"_s, u"dvd  Zulu"_s, u"Blu ray  Heat"_s, u"DVD  alien"_s,
                   u"Blu ray  Casino"_s, u"DVD  \u00c9mile"_s }
            << QStringList { u"Blu ray  Casino"_s, u"Blu ray  Heat"_s, u"DVD  alien"_s,
                   u"DVD  \u00c9mile"_s, u"dvd  Zulu"_s, u"VHS  Alien"_s };
        // An entry without a title (a hand-edited line) sorts first among its equals, and an
        // entry without a separator is all support.
        QTest::newRow("title: entries without a title")
            << TreeOrder::Title << QStringList { u"DVD  Heat"_s, u"DVD  "_s, u"VHS"_s }
            << QStringList { u"DVD  "_s, u"VHS"_s, u"DVD  Heat"_s };
    }
    void orders()
    {
        QFETCH(TreeOrder, order);
        QFETCH(QStringList, fileOrder);
        QFETCH(QStringList, expected);
        QCOMPARE(sorted(fileOrder, order), expected);
    }

    // The name an order is remembered by in the preferences, and back; anything else read
    // from a hand-edited preference file is file order.
    void orderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<TreeOrder>("order");
        QTest::newRow("file") << u"file"_s << TreeOrder::File;
        QTest::newRow("title") << u"title"_s << TreeOrder::Title;
        QTest::newRow("support") << u"support"_s << TreeOrder::SupportThenTitle;
    }
    void orderNames()
    {
        QFETCH(QString, name);
        QFETCH(TreeOrder, order);
        QCOMPARE(treeOrderName(order), name);
        QCOMPARE(treeOrderFromName(name), order);
        QCOMPARE(treeOrderFromName(name.toUpper() + u'x'), TreeOrder::File);
        QCOMPARE(treeOrderFromName(QString()), TreeOrder::File);
    }
};

QTEST_GUILESS_MAIN(TestTreeOrder)
#include "tst_treeorder.moc"

// The movie editor's save of characters a Windows-1252 catalogue cannot hold: the question
// whether to convert the catalogue to UTF-8, answered Yes and No.
#include "MainWindowHarness.h"

#include <QTest>

class ConversionTest : public QObject
{
    Q_OBJECT

private slots:
    void saveAsksToConvert_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void saveAsksToConvert()
    {
        QFETCH(bool, yes);
        Program p;
        const QByteArray old = "DVD|Caf\xE9|||||||||||||||||||||||||\r\n";
        p.dir.write(QStringLiteral("Movie_Data.db"), old);
        p.start();
        p.type(QStringLiteral("Combo_Support"), QStringLiteral("DVD"));
        p.type(QStringLiteral("Text_Movie_Title"), QStringLiteral("東京物語"));
        p.type(QStringLiteral("Text_Director"), QStringLiteral("Ozu Ωmega"));
        p.scripted.messages.answers = { yes };
        p.click(QStringLiteral("Command_ADD"));
        QCOMPARE(p.messages(),
            QStringList({ QStringLiteral("This movie holds characters that the catalogue's code "
                                         "page cannot store (東, 京, 物, 語, Ω). Convert the "
                                         "catalogue to UTF-8?") }));
        if (yes) {
            const QByteArray utf8 = "\xEF\xBB\xBF"
                + QString("DVD|Café|||||||||||||||||||||||||\r\n"
                          "DVD|東京物語||Ozu Ωmega||||||||||||||||||||||\r\n")
                      .toUtf8();
            QCOMPARE(p.catalogue(), utf8);
            QCOMPARE(p.tree(), QStringList({ "DVD  Café", "DVD  東京物語" }));
            QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QString());
            // The catalogue is UTF-8 now: the next such save asks nothing.
            p.type(QStringLiteral("Combo_Support"), QStringLiteral("VHS"));
            p.type(QStringLiteral("Text_Movie_Title"), QStringLiteral("中文"));
            p.click(QStringLiteral("Command_ADD"));
            QCOMPARE(p.messages().size(), 1);
            QCOMPARE(p.tree(), QStringList({ "DVD  Café", "DVD  東京物語", "VHS  中文" }));
        } else {
            // Nothing stored; the movie stays in the editor, still to be saved.
            QCOMPARE(p.catalogue(), old);
            QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QStringLiteral("東京物語"));
            QVERIFY(p.state.MovieModified);
            QCOMPARE(p.tree(), QStringList({ "DVD  Café" }));
        }
    }
};

QTEST_MAIN(ConversionTest)
#include "tst_conversion.moc"

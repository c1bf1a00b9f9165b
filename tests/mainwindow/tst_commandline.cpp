// The program's own command line: the help and the version print and end the program
// anywhere, also where no window system can be reached.

#include "shell/AppState.h"

#include <QProcess>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void textsNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("printed");
        QTest::newRow("--help") << u"--help"_s << u"[CATALOGUE.db]"_s;
        QTest::newRow("-h") << u"-h"_s << u"[CATALOGUE.db]"_s;
        QTest::newRow("--version") << u"--version"_s
                                   << u"Reeldex %1.%2 (build %3)"_s.arg(Version::Major)
                                          .arg(Version::Minor)
                                          .arg(Version::Revision);
        QTest::newRow("-v") << u"-v"_s << u"Reeldex "_s;
    }
    void textsNeedNoDisplay()
    {
        QFETCH(QString, argument);
        QFETCH(QString, printed);
        // No display of any kind, and the platform plugin Qt would pick by itself.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            environment.remove(QString::fromLatin1(name));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(REELDEX_APP_PATH), { argument });
        QVERIFY(program.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(out.contains(printed), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"

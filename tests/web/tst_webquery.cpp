// The query window and Get Data over HTTP, against a fixture server on 127.0.0.1.
#include "support/FixtureServer.h"
#include "support/Fixtures.h"
#include "support/ScriptedServices.h"

#include "shell/AppState.h"
#include "web/gui/Form_Internet.h"
#include "web/gui/NetworkWebClient.h"
#include "web/gui/QueryCommands.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// "Error while getting data!", the site and the reason, "Please retry".
QString errorMessage(const QString &reason)
{
    return u"Error while getting data!\r\n"_s + reason + u"\r\nPlease retry"_s;
}
const QString timeoutMessage
    = errorMessage(u"The site 127.0.0.1 did not answer within 1 second."_s);
const QString movieNotFound = u"Movie not found!\r\nTry inserting the Original Title"_s;

// The editor controls of the main window that Get Data reads and fills, by object name.
class EditorStandIn : public QWidget
{
public:
    EditorStandIn()
    {
        auto *layout = new QVBoxLayout(this);
        for (const char *name :
            { "Text_Movie_Title", "Text_Original_Title", "Text_Year", "Text_Director", "Text_Genre",
                "Text_Tagline", "Text_MPAA", "Text_Lenght", "Text_Country",
                "Text_Original_Language", "Text_Color", "Text_Original_Sound", "Text_Sound" }) {
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QLatin1String(name));
            layout->addWidget(edit);
        }
        plot = new QPlainTextEdit(this);
        plot->setObjectName(u"Text_Plot_Outline"_s);
        rating = new QComboBox(this);
        rating->setObjectName(u"Combo_Rating"_s);
        rating->setEditable(true);
        rating->addItems({ u"7"_s, u"8"_s });
        cast = new QListWidget(this);
        cast->setObjectName(u"List_Cast"_s);
        layout->addWidget(plot);
        layout->addWidget(rating);
        layout->addWidget(cast);
    }
    QLineEdit *edit(const char *name) { return findChild<QLineEdit *>(QLatin1String(name)); }
    QString text(const char *name) { return edit(name)->text(); }

    QPlainTextEdit *plot;
    QComboBox *rating;
    QListWidget *cast;
};

} // namespace

class TestWebQuery : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void titleQueryListsAndConfirmReadsEntry();
    void titleDirectHitByRedirectIsNotLoadedAgain();
    void nameDirectHitLoadsNamePage();
    void searchPageWithOneLinkListsNothing();
    void confirmWithoutSelection_data();
    void confirmWithoutSelection();
    void failedQuery_data();
    void failedQuery();
    void failedConfirmKeepsList();
    void secureRedirects_data();
    void secureRedirects();
    void secondQueryWhileBusyIsRefused();
    void stopWhileLoading_data();
    void stopWhileLoading();
    void queryWindowComesForward();
    void cancelHides();

    void getDataChecksTitles();
    void getDataSearchesTitleWhole_data();
    void getDataSearchesTitleWhole();
    void getDataTimeoutShowsOneMessage();
    void getDataLooksUpTheTitleTypedLast();
    void savedPageAfterAFailedQuery_data();
    void savedPageAfterAFailedQuery();
    void confirmForAClosedWindowFetchesNothing_data();
    void confirmForAClosedWindowFetchesNothing();
    void getDataFillsEditor();
    void nameGetData();

    void placement();
    void renderWindow();

private:
    Form_Internet &window() { return *m_window; }
    bool select(int row)
    {
        auto *list = m_window->findChild<QListWidget *>(u"List_Query"_s);
        if (!list || row >= list->count())
            return false;
        list->setCurrentRow(row);
        return true;
    }
    QStringList rows() const
    {
        QStringList result;
        auto *list = m_window->findChild<QListWidget *>(u"List_Query"_s);
        for (int i = 0; i < list->count(); ++i)
            result.append(list->item(i)->text());
        return result;
    }
    void clickConfirm()
    {
        QTest::mouseClick(m_window->findChild<QToolButton *>(u"Command_Confirm"_s), Qt::LeftButton);
    }

    FixtureServer *m_server = nullptr;
    NetworkWebClient *m_client = nullptr;
    ScriptedServices *m_scripted = nullptr;
    AppState *m_state = nullptr;
    Form_Internet *m_window = nullptr;
};

void TestWebQuery::init()
{
    m_server = new FixtureServer;
    QVERIFY(m_server->start());
    m_client = new NetworkWebClient;
    m_scripted = new ScriptedServices;
    m_state = new AppState;
    Services services = m_scripted->services();
    services.web = m_client;
    m_window = new Form_Internet(*m_state, services, m_server->base());

    m_server->route(
        "/Tsearch?Lantern+Keeper", FixtureServer::page(readFixture("web/search_title.html")));
    m_server->route("/Title?Lantern+Keeper,+The+(1987)",
        FixtureServer::page(readFixture("web/title_raw.html"), "text/html; charset=utf-8"));
    m_server->route(
        "/Nsearch?Quillfeather", FixtureServer::page(readFixture("web/search_name.html")));
    m_server->route(
        "/Name?Quillfeather,+Hedda", FixtureServer::page(readFixture("web/name_raw.html")));
}

void TestWebQuery::cleanup()
{
    delete m_window;
    delete m_state;
    delete m_scripted;
    delete m_client;
    delete m_server;
}

void TestWebQuery::titleQueryListsAndConfirmReadsEntry()
{
    QSignalSpy read(&window(), &Form_Internet::titlePageRead);
    QVERIFY(window().queryInternet(u"Lantern Keeper"_s, u"T"_s));
    QVERIFY(window().isVisible());
    QCOMPARE(rows(),
        (QStringList { u"The Lantern Keeper (1987)"_s, u"The Lantern Keeper (1987) (TV)"_s }));
    QCOMPARE(window().findChild<QLabel *>(u"Label_Status"_s)->text(), u"  Data received!"_s);

    QVERIFY(select(0));
    clickConfirm();
    QCOMPARE(read.size(), 1);
    const auto values = read.first().first().value<TitlePageValues>();
    QCOMPARE(values.originalTitle, u"The Lantern Keeper"_s);
    QCOMPARE(values.tagline, u"The light never sleeps — ever."_s);
    QCOMPARE(values.cast.size(), 2);
    QCOMPARE(m_server->requests,
        (QList<QByteArray> { "/Tsearch?Lantern+Keeper", "/Title?Lantern+Keeper,+The+(1987)" }));
    QVERIFY(!window().isVisible());
    QVERIFY(m_scripted->messages.shown.isEmpty());
}

void TestWebQuery::titleDirectHitByRedirectIsNotLoadedAgain()
{
    m_server->route("/Tsearch?The+Lantern+Keeper",
        FixtureServer::redirect("/Title?Lantern+Keeper,+The+(1987)"));
    QSignalSpy read(&window(), &Form_Internet::titlePageRead);
    QVERIFY(window().queryInternet(u"The Lantern Keeper"_s, u"T"_s));
    QCOMPARE(rows(), QStringList { u"The Lantern Keeper"_s });
    QCOMPARE(window().queryLinks(), QStringList { u"\\FOUND\\"_s });

    QVERIFY(select(0));
    clickConfirm();
    QCOMPARE(read.size(), 1);
    const auto values = read.first().first().value<TitlePageValues>();
    QCOMPARE(values.originalTitle, u"The Lantern Keeper"_s);
    QCOMPARE(values.director, u"Oskar Vantreul"_s);
    QCOMPARE(m_server->requests,
        (QList<QByteArray> { "/Tsearch?The+Lantern+Keeper", "/Title?Lantern+Keeper,+The+(1987)" }));
}

void TestWebQuery::nameDirectHitLoadsNamePage()
{
    m_server->route(
        "/Nsearch?Hedda+Quillfeather", FixtureServer::page(readFixture("web/name_raw.html")));
    m_server->route(
        "/Name?Hedda+Quillfeather", FixtureServer::page(readFixture("web/name_serialised.html")));
    QSignalSpy read(&window(), &Form_Internet::namePageRead);
    QVERIFY(window().queryInternet(u"Hedda Quillfeather"_s, u"N"_s));
    QCOMPARE(rows(), QStringList { u"Hedda Quillfeather"_s });

    QVERIFY(select(0));
    clickConfirm();
    QCOMPARE(read.size(), 1);
    const auto values = read.first().first().value<NamePageValues>();
    QCOMPARE(values.realName, u"Hedda Marit Quillfeather"_s);
    QCOMPARE(values.birthDate, u"March 3, 1950"_s);
    QCOMPARE(values.films.size(), 6);
    QCOMPARE(m_server->requests.last(), QByteArray("/Name?Hedda+Quillfeather"));
}

void TestWebQuery::searchPageWithOneLinkListsNothing()
{
    m_server->route("/Tsearch?Lone",
        FixtureServer::page("<TITLE>Title Search</TITLE><A href=\"/Title?Lone\">Lone</A>"));
    QVERIFY(!window().queryInternet(u"Lone"_s, u"T"_s));
    QCOMPARE(window().lastOutcome(), Form_Internet::Outcome::NothingFound);
    // Nothing listed: the window stays, so a saved page can be opened instead.
    QVERIFY(window().isVisible());
    QVERIFY(rows().isEmpty());
}

void TestWebQuery::confirmWithoutSelection_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("title") << u"Lantern Keeper"_s << u"T"_s << u"Select a movie!"_s;
    QTest::newRow("name") << u"Quillfeather"_s << u"N"_s << u"Select an actor!"_s;
}

void TestWebQuery::confirmWithoutSelection()
{
    QFETCH(QString, query);
    QFETCH(QString, kind);
    QVERIFY(window().queryInternet(query, kind));
    const qsizetype requests = m_server->requests.size();
    clickConfirm();
    QFETCH(QString, message);
    QCOMPARE(m_scripted->messages.texts(), QStringList { message });
    QCOMPARE(m_server->requests.size(), requests);
    QVERIFY(window().isVisible());
}

void TestWebQuery::failedQuery_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<FixtureServer::Reply>("reply");
    QTest::addColumn<QString>("reason"); // the whole reason, or its start when it ends in "..."

    FixtureServer::Reply stall;
    stall.stall = true;
    FixtureServer::Reply error = FixtureServer::page("<TITLE>Title Search</TITLE>");
    error.status = 500;
    FixtureServer::Reply forbidden;
    forbidden.status = 403;
    FixtureServer::Reply cut = FixtureServer::page(readFixture("web/search_title.html"));
    cut.closeMidPage = true;
    FixtureServer::Reply slow = FixtureServer::page(readFixture("web/search_title.html"));
    slow.delayMs = 3000;
    FixtureServer::Reply accepted = FixtureServer::page(QByteArray());
    accepted.status = 202;
    FixtureServer::Reply headers;
    headers.endlessHeaders = true;
    // A page one byte over the cap, announced: refused from its length alone, before its body
    // is read (what the client reads is then far below the cap). 80 MiB of page sent without
    // a length in 1 MiB chunks is refused once it grows over the cap.
    const QByteArray justOver
        = "<TITLE>Title Search</TITLE>" + QByteArray(NetworkWebClient::maxPageBytes - 26, 'x');
    FixtureServer::Reply announced = FixtureServer::page(justOver);
    const QByteArray huge = "<TITLE>Title Search</TITLE>" + QByteArray(80 << 20, 'x');
    FixtureServer::Reply streamed = FixtureServer::page(huge);
    streamed.chunked = true;

    const QString timedOut = u"The site 127.0.0.1 did not answer within 1 second."_s;
    const QString tooLarge = u"The site 127.0.0.1 sent a page larger than 64 MiB."_s;
    // Failures that come at once must not wait for the time-out; a time-out this long would
    // make the test run past its limit if they did.
    QTest::newRow("stalled page") << QString() << 1 << stall << timedOut;
    QTest::newRow("slow page") << QString() << 1 << slow << timedOut;
    QTest::newRow("endless headers") << QString() << 120 << headers
                                     << u"The site 127.0.0.1 sent more than 256 KiB of headers."_s;
    QTest::newRow("error status")
        << QString() << 120 << error
        << u"The site 127.0.0.1 refused the request (HTTP 500 Fixture)."_s;
    QTest::newRow("refused request")
        << QString() << 120 << forbidden
        << u"The site 127.0.0.1 refused the request (HTTP 403 Fixture)."_s;
    QTest::newRow("empty page") << QString() << 120 << accepted
                                << u"The site 127.0.0.1 answered with an empty page (HTTP 202)."_s;
    QTest::newRow("closed mid-page")
        << QString() << 120 << cut << u"The site 127.0.0.1 broke off the page: ..."_s;
    QTest::newRow("page announced over the cap") << QString() << 120 << announced << tooLarge;
    QTest::newRow("page growing over the cap") << QString() << 120 << streamed << tooLarge;
    QTest::newRow("refused connection")
        << u"http://127.0.0.1:%1/"_s.arg(FixtureServer::closedPort()) << 120
        << FixtureServer::Reply {}
        << u"The site 127.0.0.1 cannot be reached: Connection refused."_s;
}

// A page that does not arrive is reported with the site and the reason, the transfer is
// aborted and freed (the server sees the connection closed, nothing more is read), a page
// over the cap is dropped while it is read, and the window can be used again.
void TestWebQuery::failedQuery()
{
    QFETCH(QString, base);
    QFETCH(int, timeout);
    QFETCH(FixtureServer::Reply, reply);
    QFETCH(QString, reason);
    m_server->route("/Tsearch?Stuck", reply);
    m_state->WebTimeout = timeout;
    Services services = m_scripted->services();
    services.web = m_client;
    Form_Internet other(*m_state, services, base.isEmpty() ? m_server->base() : base);

    QVERIFY(!other.queryInternet(u"Stuck"_s, u"T"_s));
    QCOMPARE(other.lastOutcome(), Form_Internet::Outcome::Failed);
    // One message, naming the site and the reason.
    const QStringList texts = m_scripted->messages.texts();
    QCOMPARE(texts.size(), 1);
    if (reason.endsWith(u"..."_s)) {
        QVERIFY2(texts[0].startsWith(u"Error while getting data!\r\n"_s + reason.chopped(3)),
            qPrintable(texts[0]));
        QVERIFY(texts[0].endsWith(u".\r\nPlease retry"_s));
    } else {
        QCOMPARE(texts[0], errorMessage(reason));
    }
    // The window stays with its saved-page command and an empty list.
    QVERIFY(other.isVisible());
    QVERIFY(other.findChild<QPushButton *>(u"Command_OpenSaved"_s)->isVisible());
    QCOMPARE(
        other.findChild<QLabel *>(u"Label_Status"_s)->text(), u"  Error while getting data!"_s);
    QVERIFY(!other.isBusy());

    QTRY_COMPARE(m_client->transfersAlive(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->openConnections(), 0, 2000);
    const qint64 sent = m_server->bytesSent;
    QTest::qWait(200);
    QCOMPARE(m_server->bytesSent, sent);
    // The cap holds while the page is read: the client stops taking it soon after 64 MiB, and
    // takes no more than the system's socket buffers of a page announced over it.
    const qint64 bound = QByteArrayView(QTest::currentDataTag()) == "page announced over the cap"
        ? qint64(16) << 20
        : NetworkWebClient::maxPageBytes + (16 << 20);
    QVERIFY2(sent < bound, qPrintable(QString::number(sent)));

    // The window can be used again.
    if (base.isEmpty())
        QVERIFY(other.queryInternet(u"Lantern Keeper"_s, u"T"_s));
}

void TestWebQuery::secureRedirects_data()
{
    QTest::addColumn<bool>("toPlain"); // the secure page redirects to a plain http address
    QTest::newRow("https to http") << true;
    // The same server redirecting to a secure page of its own: the certificate is trusted, so
    // the refusal above is the redirect's.
    QTest::newRow("https to https") << false;
}

// A secure page that redirects to a plain http address is refused: the plain address is never
// asked for. The secure site is a TLS server of the test's own, with a certificate made now.
void TestWebQuery::secureRedirects()
{
    QFETCH(bool, toPlain);
    QVERIFY2(QSslSocket::supportsSsl(), "Qt's TLS backend is missing");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString key = dir.filePath(u"key.pem"_s);
    const QString certificate = dir.filePath(u"certificate.pem"_s);
    QProcess openssl;
    openssl.start(u"openssl"_s,
        { u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"1"_s,
            u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s,
            u"-keyout"_s, key, u"-out"_s, certificate });
    QVERIFY2(openssl.waitForFinished(60000) && openssl.exitCode() == 0,
        openssl.readAllStandardError().constData());

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    QFile keyFile(key);
    QVERIFY(keyFile.open(QIODevice::ReadOnly));
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
    tls.setLocalCertificate(QSslCertificate::fromPath(certificate).value(0));
    QSslServer secure;
    secure.setSslConfiguration(tls);
    QVERIFY(secure.listen(QHostAddress::LocalHost));
    const QByteArray secureBase = "https://127.0.0.1:" + QByteArray::number(secure.serverPort());
    QList<QByteArray> secureRequests;
    connect(&secure, &QSslServer::pendingConnectionAvailable, this, [&] {
        while (QTcpSocket *socket = secure.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                const QByteArray request = socket->readAll();
                const QByteArray target = request.mid(4, request.indexOf(" HTTP/") - 4);
                secureRequests.append(target);
                const QByteArray location = toPlain
                    ? QByteArray(m_server->base().toLatin1() + "Tsearch?Lantern+Keeper")
                    : QByteArray(secureBase + "/page");
                if (target == "/page")
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                                  "27\r\nConnection: close\r\n\r\n<TITLE>Title Search</TITLE>");
                else
                    socket->write(QByteArray("HTTP/1.1 302 Found\r\nLocation: " + location
                        + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
                socket->disconnectFromHost();
            });
        }
    });

    m_client->setCertificateAuthorities(certificate);
    m_client->Navigate(QUrl(QString::fromLatin1(QByteArray(secureBase + "/start"))));
    QTRY_VERIFY_WITH_TIMEOUT(m_client->state() != WebClient::State::Loading, 20000);
    QCOMPARE(secureRequests.value(0), QByteArray("/start"));
    if (toPlain) {
        QCOMPARE(m_client->state(), WebClient::State::Failed);
        QVERIFY2(m_client->failure().startsWith(u"The site 127.0.0.1 "_s),
            qPrintable(m_client->failure()));
        QVERIFY(m_server->requests.isEmpty());
    } else {
        QVERIFY2(m_client->state() == WebClient::State::Complete, qPrintable(m_client->failure()));
        QCOMPARE(secureRequests, (QList<QByteArray> { "/start", "/page" }));
    }
}

void TestWebQuery::failedConfirmKeepsList()
{
    FixtureServer::Reply error;
    error.status = 404;
    m_server->route("/Title?Lantern+Keeper,+The+(1987)+(TV)", error);
    QSignalSpy read(&window(), &Form_Internet::titlePageRead);
    QVERIFY(window().queryInternet(u"Lantern Keeper"_s, u"T"_s));
    QVERIFY(select(1));
    clickConfirm();
    QCOMPARE(m_scripted->messages.texts(),
        (QStringList {
            errorMessage(u"The site 127.0.0.1 refused the request (HTTP 404 Fixture)."_s) }));
    QCOMPARE(read.size(), 0);
    QVERIFY(window().isVisible());
    QCOMPARE(rows().size(), 2);

    // Confirming again, another row this time, works.
    QVERIFY(select(0));
    clickConfirm();
    QCOMPARE(read.size(), 1);
}

void TestWebQuery::secondQueryWhileBusyIsRefused()
{
    FixtureServer::Reply slow = FixtureServer::page(readFixture("web/search_title.html"));
    slow.delayMs = 400;
    m_server->route("/Tsearch?Slow", slow);
    bool secondQuery = true;
    bool busySeen = false;
    QTimer::singleShot(100, this, [&] {
        busySeen = window().isBusy();
        secondQuery = window().queryInternet(u"Lantern Keeper"_s, u"T"_s);
        window().confirm();
    });
    QVERIFY(window().queryInternet(u"Slow"_s, u"T"_s));
    QVERIFY(busySeen);
    QVERIFY(!secondQuery);
    QCOMPARE(m_server->requests, QList<QByteArray> { "/Tsearch?Slow" });
    QCOMPARE(rows().size(), 2);
    QVERIFY(m_scripted->messages.shown.isEmpty());
}

// Cancel or the close box while a page loads stops the load at once: the transfer is
// aborted and freed, nothing is reported (the user asked for it), Get Data says nothing of
// the movie, and the window works again. Also while a confirmed entry's page loads.
void TestWebQuery::stopWhileLoading_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::addColumn<bool>("confirming");
    QTest::newRow("cancel, query") << false << false;
    QTest::newRow("close box, query") << true << false;
    QTest::newRow("cancel, confirm") << false << true;
    QTest::newRow("close box, confirm") << true << true;
}

void TestWebQuery::stopWhileLoading()
{
    QFETCH(bool, closeBox);
    QFETCH(bool, confirming);
    FixtureServer::Reply stall;
    stall.stall = true;
    m_server->route("/Tsearch?Stuck", stall);
    m_server->route("/Title?Lantern+Keeper,+The+(1987)", stall);
    m_state->WebTimeout = 120;
    QSignalSpy read(&window(), &Form_Internet::titlePageRead);
    if (confirming)
        QVERIFY(window().queryInternet(u"Lantern Keeper"_s, u"T"_s));
    bool stopped = false;
    QTimer::singleShot(300, this, [&] {
        QVERIFY(window().isBusy());
        if (closeBox)
            window().close();
        else
            QTest::mouseClick(
                window().findChild<QToolButton *>(u"Command_Cancel"_s), Qt::LeftButton);
        stopped = true;
    });
    QElapsedTimer clock;
    clock.start();
    if (confirming) {
        QVERIFY(select(0));
        clickConfirm();
    } else {
        EditorStandIn editor;
        editor.edit("Text_Original_Title")->setText(u"Stuck"_s);
        MovieGetData(editor, m_scripted->messages, window());
        QCOMPARE(window().lastOutcome(), Form_Internet::Outcome::Cancelled);
    }
    QVERIFY(stopped);
    QVERIFY(clock.elapsed() < 30000);
    QVERIFY(m_scripted->messages.shown.isEmpty());
    QCOMPARE(read.size(), 0);
    QVERIFY(!window().isVisible());
    QVERIFY(!window().isBusy());
    QTRY_COMPARE(m_client->transfersAlive(), 0);
    QTRY_COMPARE(m_server->openConnections(), 0);

    QVERIFY(window().queryInternet(u"Lantern Keeper"_s, u"T"_s));
    QCOMPARE(rows().size(), 2);
}

// The query window comes to the front whenever a query shows it, and Get Data pressed
// while a query waits brings it forward instead of doing nothing.
void TestWebQuery::queryWindowComesForward()
{
    QWidget other;
    other.setWindowTitle(u"Other"_s);
    other.resize(200, 100);
    other.show();
    auto activate = [&] {
        other.raise();
        other.activateWindow();
        return QTest::qWaitForWindowActive(&other);
    };
    QVERIFY(activate());
    QVERIFY(window().queryInternet(u"Lantern Keeper"_s, u"T"_s));
    QTRY_VERIFY(window().isActiveWindow());

    // A list waits for a choice; another window comes in front; a new query brings it back.
    QVERIFY(activate());
    EditorStandIn editor;
    editor.edit("Text_Original_Title")->setText(u"Lantern Keeper"_s);
    MovieGetData(editor, m_scripted->messages, window());
    QTRY_VERIFY(window().isActiveWindow());

    // While a page is awaited, Get Data brings the window forward and starts nothing.
    FixtureServer::Reply slow = FixtureServer::page(readFixture("web/search_title.html"));
    slow.delayMs = 1500;
    m_server->route("/Tsearch?Slow", slow);
    bool activeAgain = false;
    QTimer::singleShot(300, this, [&] {
        if (!activate())
            return;
        EditorStandIn second;
        second.edit("Text_Original_Title")->setText(u"Other Title"_s);
        MovieGetData(second, m_scripted->messages, window());
        activeAgain = QTest::qWaitFor([&] { return window().isActiveWindow(); }, 1000);
    });
    QVERIFY(window().queryInternet(u"Slow"_s, u"T"_s));
    QVERIFY(activeAgain);
    QVERIFY(!m_server->requests.contains("/Tsearch?Other+Title"));
    QVERIFY(m_scripted->messages.shown.isEmpty());
}

void TestWebQuery::cancelHides()
{
    QVERIFY(window().queryInternet(u"Lantern Keeper"_s, u"T"_s));
    QTest::mouseClick(window().findChild<QToolButton *>(u"Command_Cancel"_s), Qt::LeftButton);
    QVERIFY(!window().isVisible());
    QCOMPARE(rows().size(), 2);
}

void TestWebQuery::getDataChecksTitles()
{
    EditorStandIn editor;
    MovieGetData(editor, m_scripted->messages, window());
    QCOMPARE(m_scripted->messages.texts(), QStringList { u"Insert the Movie Title!"_s });
    QVERIFY(m_server->requests.isEmpty());
    QVERIFY(!window().isVisible());
}

void TestWebQuery::getDataSearchesTitleWhole_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("originalTitle");
    QTest::addColumn<QString>("originalAfter");
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("title copied, trimmed")
        << u"  Lantern Keeper "_s << QString() << u"Lantern Keeper"_s
        << QByteArray("/Tsearch?Lantern+Keeper");
    QTest::newRow("original title as typed")
        << u"x"_s << u" Lantern Keeper"_s << u" Lantern Keeper"_s
        << QByteArray("/Tsearch?+Lantern+Keeper");
    QTest::newRow("query breakers encoded")
        << QString() << u"Tom & Jerry #2"_s << u"Tom & Jerry #2"_s
        << QByteArray("/Tsearch?Tom+%26+Jerry+%232");
    QTest::newRow("outside ascii") << QString() << u"Amélie 50%"_s << u"Amélie 50%"_s
                                   << QByteArray("/Tsearch?Am%C3%A9lie+50%25");
}

void TestWebQuery::getDataSearchesTitleWhole()
{
    QFETCH(QString, title);
    QFETCH(QString, originalTitle);
    EditorStandIn editor;
    editor.edit("Text_Movie_Title")->setText(title);
    editor.edit("Text_Original_Title")->setText(originalTitle);
    MovieGetData(editor, m_scripted->messages, window());
    QTEST(editor.text("Text_Original_Title"), "originalAfter");
    QCOMPARE(m_server->requests.size(), 1);
    QTEST(m_server->requests.first(), "request");
}

// A title query that times out shows one message, the error with the site and its reason,
// and not "Movie not found!": nothing is known about the movie.
void TestWebQuery::getDataTimeoutShowsOneMessage()
{
    FixtureServer::Reply stall;
    stall.stall = true;
    m_server->route("/Tsearch?Stuck", stall);
    m_state->WebTimeout = 1;
    EditorStandIn editor;
    editor.edit("Text_Original_Title")->setText(u"Stuck"_s);
    MovieGetData(editor, m_scripted->messages, window());
    QCOMPARE(m_scripted->messages.texts(), (QStringList { timeoutMessage }));
    for (const auto &message : m_scripted->messages.shown)
        QCOMPARE(message.second, QChar(u'I'));

    // A query that lists nothing still says so.
    m_scripted->messages.shown.clear();
    m_server->route("/Tsearch?Nothing", FixtureServer::page("<TITLE>Title Search</TITLE>"));
    editor.edit("Text_Original_Title")->setText(u"Nothing"_s);
    MovieGetData(editor, m_scripted->messages, window());
    QCOMPARE(m_scripted->messages.texts(), QStringList { movieNotFound });
}

// Get Data looks up the title the user typed last: a Movie Title typed after an earlier
// Confirm filled the Original Title is searched (not the film fetched before), while an
// Original Title typed afterwards is. A query that fails leaves both boxes as they were.
void TestWebQuery::getDataLooksUpTheTitleTypedLast()
{
    m_server->route("/Tsearch?Vertigo",
        FixtureServer::page(
            "<TITLE>Title Search</TITLE>"
            "<A href=\"/Title?Vertigo\">Vertigo (1958)</A><A href=\"/Title?End\">End</A>"));
    m_server->route("/Title?Vertigo", FixtureServer::page("<A href=/Years/1958>1958</A>"));
    FixtureServer::Reply refused;
    refused.status = 503;
    m_server->route("/Tsearch?Stuck", refused);
    EditorStandIn editor;
    connect(&window(), &Form_Internet::titlePageRead, &editor,
        [&](const TitlePageValues &values) { FillMovieEditor(editor, *m_state, values); });
    auto getData = [&] { MovieGetData(editor, m_scripted->messages, window()); };
    auto retype = [&](const char *box, const QString &text) {
        editor.edit(box)->selectAll();
        QTest::keyClicks(editor.edit(box), text);
    };

    trackTitleTyping(editor);
    retype("Text_Movie_Title", u"Lantern Keeper"_s);
    getData();
    QCOMPARE(m_server->requests.last(), QByteArray("/Tsearch?Lantern+Keeper"));
    QVERIFY(select(0));
    clickConfirm();
    QCOMPARE(editor.text("Text_Original_Title"), u"The Lantern Keeper"_s);

    // A new title typed over the fetched movie is the one searched, and confirmed.
    retype("Text_Movie_Title", u"Vertigo"_s);
    getData();
    QCOMPARE(m_server->requests.last(), QByteArray("/Tsearch?Vertigo"));
    QCOMPARE(editor.text("Text_Original_Title"), u"Vertigo"_s);
    QVERIFY(select(0));
    clickConfirm();
    QCOMPARE(editor.text("Text_Year"), u"1958"_s);

    // A failed query for a newly typed title changes neither box.
    retype("Text_Movie_Title", u"Stuck"_s);
    getData();
    QCOMPARE(m_server->requests.last(), QByteArray("/Tsearch?Stuck"));
    QCOMPARE(editor.text("Text_Movie_Title"), u"Stuck"_s);
    QCOMPARE(editor.text("Text_Original_Title"), u"Vertigo"_s);

    // An Original Title typed after the Movie Title is the one searched.
    retype("Text_Original_Title", u"Lantern Keeper"_s);
    getData();
    QCOMPARE(m_server->requests.last(), QByteArray("/Tsearch?Lantern+Keeper"));
    QCOMPARE(editor.text("Text_Movie_Title"), u"Stuck"_s);

    // Nothing typed since: the Original Title as it stands.
    getData();
    QCOMPARE(m_server->requests.last(), QByteArray("/Tsearch?Lantern+Keeper"));
}

// When a title or name query fails or lists nothing, "Open saved page..." can still be used:
// the query window stays, and a page saved from a browser fills the editor.
void TestWebQuery::savedPageAfterAFailedQuery_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("page");
    QTest::newRow("title, site down") << u"T"_s << QByteArray() << u"movie.html"_s;
    QTest::newRow("title, nothing found")
        << u"T"_s << QByteArray("<TITLE>Title Search</TITLE>") << u"movie.html"_s;
    QTest::newRow("name, site down") << u"N"_s << QByteArray() << u"person.html"_s;
}

void TestWebQuery::savedPageAfterAFailedQuery()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, reply);
    QFETCH(QString, page);
    FixtureServer::Reply answer = FixtureServer::page(reply);
    if (reply.isEmpty())
        answer.status = 503;
    m_server->route(kind == u"T" ? "/Tsearch?Night+Train" : "/Nsearch?Night+Train", answer);
    QSignalSpy movies(&window(), &Form_Internet::movieDataRead);
    QSignalSpy people(&window(), &Form_Internet::personDataRead);
    QVERIFY(!window().queryInternet(u"Night Train"_s, kind));
    QVERIFY(window().isVisible());
    m_scripted->fileDialogs.paths
        = { QString(QStringLiteral(REELDEX_FIXTURES "/moviedata/pages/") + page) };
    QTest::mouseClick(window().findChild<QPushButton *>(u"Command_OpenSaved"_s), Qt::LeftButton);
    QCOMPARE(movies.size(), kind == u"T" ? 1 : 0);
    QCOMPARE(people.size(), kind == u"T" ? 0 : 1);
    QVERIFY(!window().isVisible());
}

// Confirm (or a saved page) for the filmography window after it was closed fetches and reads
// nothing: the entries were listed for a window that is gone.
void TestWebQuery::confirmForAClosedWindowFetchesNothing_data()
{
    QTest::addColumn<bool>("destroyed");
    QTest::addColumn<bool>("savedPage");
    QTest::newRow("hidden, Confirm") << false << false;
    QTest::newRow("destroyed, Confirm") << true << false;
    QTest::newRow("hidden, saved page") << false << true;
}

void TestWebQuery::confirmForAClosedWindowFetchesNothing()
{
    QFETCH(bool, destroyed);
    QFETCH(bool, savedPage);
    auto *requester = new QWidget;
    requester->show();
    QSignalSpy names(&window(), &Form_Internet::namePageRead);
    QSignalSpy people(&window(), &Form_Internet::personDataRead);
    QVERIFY(NameGetData(u"Quillfeather"_s, m_scripted->messages, window(), requester));
    const qsizetype requests = m_server->requests.size();
    if (destroyed)
        delete requester;
    else
        requester->close();
    QVERIFY(select(0));
    m_scripted->fileDialogs.paths
        = { QStringLiteral(REELDEX_FIXTURES "/moviedata/pages/person.html") };
    if (savedPage)
        QTest::mouseClick(
            window().findChild<QPushButton *>(u"Command_OpenSaved"_s), Qt::LeftButton);
    else
        clickConfirm();
    QCOMPARE(m_server->requests.size(), requests);
    QCOMPARE(names.size(), 0);
    QCOMPARE(people.size(), 0);
    QVERIFY(!window().isVisible());
    QVERIFY(m_scripted->messages.shown.isEmpty());
    if (!destroyed)
        delete requester;

    // A window still shown gets its person.
    QWidget shown;
    shown.show();
    QVERIFY(NameGetData(u"Quillfeather"_s, m_scripted->messages, window(), &shown));
    QVERIFY(select(0));
    clickConfirm();
    QCOMPARE(names.size(), 1);
}

void TestWebQuery::getDataFillsEditor()
{
    // Every filled control is written, empty values too, and the movie counts as modified.
    m_server->route(
        "/Title?Sparse", FixtureServer::page("<HTML><A href=\"/Years/2001\">2001</A></HTML>"));
    m_server->route("/Tsearch?Sparse",
        FixtureServer::page("<TITLE>Title Search</TITLE>"
                            "<A href=\"/Title?Sparse\">Sparse Film (2001)</A>"
                            "<A href=\"/Title?End\">End</A>"));
    EditorStandIn editor;
    connect(&window(), &Form_Internet::titlePageRead, &editor,
        [&](const TitlePageValues &values) { FillMovieEditor(editor, *m_state, values); });
    editor.edit("Text_Movie_Title")->setText(u"Kept Title"_s);
    editor.edit("Text_Original_Title")->setText(u"Sparse"_s);
    editor.edit("Text_Director")->setText(u"Old Director"_s);
    editor.edit("Text_Sound")->setText(u"Mono"_s);
    editor.plot->setPlainText(u"Old plot"_s);
    editor.rating->setEditText(u"8"_s);
    editor.cast->addItem(u"Old Actor [Old]"_s);

    MovieGetData(editor, m_scripted->messages, window());
    QVERIFY(select(0));
    clickConfirm();

    QCOMPARE(editor.text("Text_Original_Title"), u"Sparse Film"_s);
    QCOMPARE(editor.text("Text_Year"), u"2001"_s);
    QCOMPARE(editor.text("Text_Director"), QString());
    QCOMPARE(editor.plot->toPlainText(), QString());
    QCOMPARE(editor.rating->currentText(), QString());
    QCOMPARE(editor.cast->count(), 0);
    QCOMPARE(editor.text("Text_Movie_Title"), u"Kept Title"_s);
    QCOMPARE(editor.text("Text_Sound"), u"Mono"_s);
    QVERIFY(m_state->MovieModified);

    // A full page: the rating stands as text even though it is none of the list's items.
    m_state->MovieModified = false;
    editor.edit("Text_Original_Title")->setText(u"Lantern Keeper"_s);
    MovieGetData(editor, m_scripted->messages, window());
    QVERIFY(select(0));
    clickConfirm();
    QCOMPARE(editor.text("Text_Original_Title"), u"The Lantern Keeper"_s);
    QCOMPARE(editor.rating->currentText(), u"7.4"_s);
    QCOMPARE(editor.plot->toPlainText(),
        u"A keeper on a remote island finds letters that were never sent."_s);
    QCOMPARE(editor.cast->count(), 2);
    QCOMPARE(editor.cast->item(1)->text(), u"Femi Oduya [Captain (Ret.) Abel ! Narrator]"_s);
    QCOMPARE(editor.text("Text_Original_Sound"), u"Dolby, DTS"_s);
    QVERIFY(m_state->MovieModified);
    QVERIFY(m_scripted->messages.shown.isEmpty());
}

void TestWebQuery::nameGetData()
{
    QVERIFY(!NameGetData(u"   "_s, m_scripted->messages, window()));
    QCOMPARE(m_scripted->messages.last(), u"Insert the Name!"_s);
    QVERIFY(m_server->requests.isEmpty());

    m_server->route("/Nsearch?Nobody", FixtureServer::page("<TITLE>Name Search</TITLE>"));
    QVERIFY(!NameGetData(u"Nobody"_s, m_scripted->messages, window()));
    QCOMPARE(m_scripted->messages.last(), u"Name not found!"_s);

    NamePageValues received;
    QObject context;
    connectNameQuery(window(), &context, [&](const NamePageValues &v) { received = v; });
    QVERIFY(NameGetData(u"Quillfeather"_s, m_scripted->messages, window()));
    QVERIFY(select(0));
    clickConfirm();
    QCOMPARE(received.birthPlace, u"Anytown, Norway"_s);
    QCOMPARE(m_server->requests.last(), QByteArray("/Name?Quillfeather,+Hedda"));
}

void TestWebQuery::placement()
{
    QVERIFY(window().queryInternet(u"Lantern Keeper"_s, u"T"_s));
    QCOMPARE(window().windowTitle(), u"Reeldex - Internet"_s);
    QCOMPARE(window().size(), QSize(420, 360));
    QCOMPARE(window().pos(), QPoint(430, 332));
}

// The window rendered shows the rows it lists: text is drawn in the rectangle of each row and
// nowhere in the list below the last one. With REELDEX_RENDER_DIR set the picture is also saved
// there, to look at.
void TestWebQuery::renderWindow()
{
    QVERIFY(window().queryInternet(u"Lantern Keeper"_s, u"T"_s));
    QVERIFY(select(0));
    auto *list = window().findChild<QListWidget *>(u"List_Query"_s);
    const QImage image = window().grab().toImage();
    QCOMPARE(image.size() / image.devicePixelRatio(), window().size());
    const QColor base = list->palette().color(QPalette::Base);
    // Pixels of a rectangle of the list (in its viewport) far from the list's background.
    const auto inked = [&](const QRect &inViewport) {
        const QRect r(list->viewport()->mapTo(&window(), inViewport.topLeft()), inViewport.size());
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(QPoint(x, y) * image.devicePixelRatio());
                if (qAbs(c.lightness() - base.lightness()) > 96)
                    ++count;
            }
        }
        return count;
    };
    const QRect first = list->visualItemRect(list->item(0));
    const QRect second = list->visualItemRect(list->item(1));
    QVERIFY2(inked(second) > 20, "the second row shows no text");
    QVERIFY2(inked(first) > 20, "the chosen row shows no text");
    const QRect below(0, second.bottom() + 4, list->viewport()->width(),
        list->viewport()->height() - second.bottom() - 8);
    QVERIFY(below.height() > 10);
    QCOMPARE(inked(below), 0);
    const QString out = qEnvironmentVariable("REELDEX_RENDER_DIR");
    if (out.isEmpty())
        return;
    QVERIFY(image.save(out + u"/Form_Internet.png"_s));
    // After a failed query: an empty list, the failure in the status line.
    FixtureServer::Reply refused;
    refused.status = 503;
    m_server->route("/Tsearch?Stuck", refused);
    QVERIFY(!window().queryInternet(u"Stuck"_s, u"T"_s));
    QVERIFY(window().grab().save(out + u"/Form_Internet_failed.png"_s));
}

QTEST_MAIN(TestWebQuery)
#include "tst_webquery.moc"

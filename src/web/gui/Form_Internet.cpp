/*
 * Lets the user look up a movie or a person, choose an entry and hand its values to whoever
 * listens to the signals. A query fills the visible rows and the matching links from a chosen data
 * source or, without one, from the site's search page. Confirm reads the entry behind the selected
 * row, relying on the kind, source and links the last query left. A saved page skips the list and
 * goes straight from file to signal. Events still arrive during a web load, so m_busy refuses a
 * second one, while cancelling, closing or abandoning stops the web client and so ends the wait.
 */
#include "web/gui/Form_Internet.h"

#include "moviedata/ChosenSource.h"
#include "moviedata/SavedPage.h"
#include "platform/gui/WindowServices.h"
#include "shell/AppState.h"
#include "web/PageNormalForm.h"
#include "web/QueryAddress.h"
#include "web/QueryAnswer.h"
#include "web/WebClient.h"
#include "widgets/Artwork.h"
#include "widgets/CommandControls.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// CustomizeWindowHint drops the default frame buttons, so just the title and the close box that
// are named here appear.
Form_Internet::Form_Internet(AppState &state, Services services, QString siteBase, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint)
    , m_state(state)
    , m_services(services)
    , m_siteBase(std::move(siteBase))
{
    setObjectName(QStringLiteral("Form_Internet"));
    setWindowTitle(QStringLiteral("Reeldex - Internet"));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List_Query"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    QToolButton *confirmButton = makePictureButton(QStringLiteral("Command_Confirm"),
        Artwork::commandIcon(QStringLiteral("ok")), 32, QStringLiteral("Confirm"), this);
    ClickLabel *confirmLabel
        = makeCaptionLabel(QStringLiteral("Label_Confirm"), QStringLiteral("Confirm"), this);
    QToolButton *cancelButton = makePictureButton(QStringLiteral("Command_Cancel"),
        Artwork::commandIcon(QStringLiteral("cancel")), 32, QStringLiteral("Cancel"), this);
    ClickLabel *cancelLabel
        = makeCaptionLabel(QStringLiteral("Label_Cancel"), QStringLiteral("Cancel"), this);
    connect(confirmButton, &QToolButton::clicked, this, &Form_Internet::confirm);
    connect(confirmLabel, &ClickLabel::clicked, this, &Form_Internet::confirm);
    connect(cancelButton, &QToolButton::clicked, this, &Form_Internet::cancel);
    connect(cancelLabel, &ClickLabel::clicked, this, &Form_Internet::cancel);
    auto *savedButton = new QPushButton(Artwork::commandIcon(QStringLiteral("open")),
        QStringLiteral("Open saved page\u2026"), this);
    savedButton->setObjectName(QStringLiteral("Command_OpenSaved"));
    savedButton->setToolTip(QStringLiteral("Fill the editor from a page saved from a browser"));
    connect(savedButton, &QPushButton::clicked, this, &Form_Internet::openSavedPage);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Label_Status"));
    m_status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Keeps the status line at one text height even while it is empty, so the list above does not
    // change size when a message comes or goes.
    m_status->setMinimumHeight(m_status->fontMetrics().height() + 6);

    auto *commands = new QGridLayout;
    commands->setHorizontalSpacing(24);
    commands->setVerticalSpacing(2);
    commands->addWidget(confirmButton, 0, 1, Qt::AlignHCenter);
    commands->addWidget(confirmLabel, 1, 1, Qt::AlignHCenter);
    commands->addWidget(cancelButton, 0, 2, Qt::AlignHCenter);
    commands->addWidget(cancelLabel, 1, 2, Qt::AlignHCenter);
    // The empty columns 0 and 3 share the spare width equally, which centres the two buttons in
    // columns 1 and 2.
    commands->setColumnStretch(0, 1);
    commands->setColumnStretch(3, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(m_list, 1);
    layout->addLayout(commands);
    layout->addWidget(savedButton, 0, Qt::AlignLeft);
    layout->addWidget(m_status);

    setTabOrder(m_list, confirmButton);
    setTabOrder(confirmButton, cancelButton);
    setTabOrder(cancelButton, savedButton);
    setFixedSize(420, 360);
    // Escape is Cancel: the window hides and a page that is loading stops.
    hideOnEscape(this, [this] { cancel(); });
}

void Form_Internet::showEvent(QShowEvent *event)
{
    // Centres on the first showing only, so a window the user has moved stays where it was put. On
    // a 1920 x 1080 screen the 420 x 360 window goes to x = (1920 - 420) / 2 = 750 and y = (1080 -
    // 360) / 2 = 360.
    if (!m_centred && m_services.screen) {
        const QSize screen = m_services.screen->screenSize();
        move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
        m_centred = true;
    }
    QWidget::showEvent(event);
}

void Form_Internet::closeEvent(QCloseEvent *event)
{
    // The frame's close box ends the window's use like a new window would begin it: empty.
    // A page that is loading is stopped (the wait under way then ends quietly); the window
    // itself stays, hidden, so that wait has somewhere to come back to.
    if (m_busy) {
        event->ignore();
        if (m_services.web)
            m_services.web->stop();
        hide();
    } else {
        event->accept();
    }
    // Runs in both cases. When a Confirm is waiting, this empties the rows and links under it,
    // which is why confirm copies what it needs first.
    clearList();
    m_status->clear();
}

void Form_Internet::bringForward()
{
    show();
    raise();
    activateWindow();
}

void Form_Internet::abandon()
{
    // Set before the stop, so anything that runs while the wait unwinds already finds new queries
    // refused.
    m_abandoned = true;
    if (m_busy && m_services.web)
        m_services.web->stop();
}

QString Form_Internet::siteBase() const
{
    return m_siteBase.isEmpty() ? m_state.MovieSite : m_siteBase;
}

void Form_Internet::setStatus(const QString &text)
{
    m_status->setText(text);
}

void Form_Internet::setBusy(bool busy)
{
    m_busy = busy;
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// Rows and links are cleared together because row n of the list is looked up as m_queryLinks[n].
void Form_Internet::clearList()
{
    m_list->clear();
    m_queryLinks.clear();
}

bool Form_Internet::queryInternet(const QString &myQUERY, const QString &myTYPE, QWidget *requester)
{
    if (m_busy || m_abandoned || !m_services.messages)
        return false;
    m_requester = requester;
    // The QPointer turns null when the requester is destroyed, so by itself it could not tell a
    // closed requester from a query that never had one. This flag keeps the difference.
    m_hasRequester = requester != nullptr;
    bringForward();
    // Reduces the kind to "T" or "N"; confirm, confirmSource and openSavedPage later decide by
    // this stored value.
    m_queryKind = isTitleKind(myTYPE) ? QStringLiteral("T") : QStringLiteral("N");
    Result<std::shared_ptr<MovieDataSource>> source = OpenChosenSource(m_state);
    if (!source) {
        // Entries of the previous query must go here too, since keepOpenAfter sets only the
        // outcome and the status text.
        clearList();
        keepOpenAfter(Outcome::Failed);
        m_services.messages->ShowMessage(source.error(), u'I');
        return false;
    }
    // A null source is stored as well: it replaces the one from an earlier query and sends confirm
    // down the web path.
    m_source = std::move(source).value();
    if (m_source)
        return querySource(myQUERY);
    if (!m_services.web) {
        hide();
        return false;
    }

    // Must come before processEvents and the wait: a click on Confirm or a second query delivered
    // by either is then turned away by the m_busy check.
    setBusy(true);
    setStatus(QStringLiteral("  Please wait.... removing old data...."));
    clearList();
    setStatus(QStringLiteral("  Please wait.... getting data...."));
    QCoreApplication::processEvents();

    WebClient &web = *m_services.web;
    web.Navigate(SearchAddress(siteBase(), m_queryKind, myQUERY));
    // A page that does not arrive is reported once, with the site and the reason, by the wait.
    const PageWait wait = WaitForPageResult(web, m_state.WebTimeout, *m_services.messages);
    if (wait != PageWait::Complete) {
        setBusy(false);
        if (wait == PageWait::Stopped) {
            // Callers such as MovieGetData report "not found" only for NothingFound, so a query
            // the user stopped ends without a message.
            m_outcome = Outcome::Cancelled;
            hide();
        } else {
            keepOpenAfter(Outcome::Failed);
        }
        return false;
    }
    const QueryResults results = ReadQueryAnswer(web.document(), m_queryKind, myQUERY);
    setStatus(QStringLiteral("  Data received!"));
    // Links and rows come from the same answer and are kept in the same order, so the selected row
    // number finds its link.
    m_queryLinks = results.links;
    m_list->addItems(results.rows);

    setBusy(false);
    if (m_list->count() > 0) {
        m_outcome = Outcome::Listed;
        return true;
    }
    // No message is shown here; MovieGetData and NameGetData word their own from this outcome.
    keepOpenAfter(Outcome::NothingFound);
    return false;
}

void Form_Internet::keepOpenAfter(Outcome outcome)
{
    // The window stays with an empty list: a page saved from a browser can still be opened
    // from it when the site does not answer or lists nothing.
    m_outcome = outcome;
    setStatus(outcome == Outcome::Failed ? QStringLiteral("  Error while getting data!")
                                         : QStringLiteral("  Nothing found."));
}

bool Form_Internet::requesterGone()
{
    // True only if a requester was given and is now destroyed or hidden. A query without one, such
    // as a title lookup, passes at once.
    if (!m_hasRequester || (m_requester && m_requester->isVisible()))
        return false;
    // The window the entries were listed for has been closed: nothing is fetched for it.
    clearList();
    hide();
    return true;
}

void Form_Internet::confirm()
{
    if (m_busy || m_abandoned || !m_services.messages || (!m_source && !m_services.web))
        return;
    if (requesterGone())
        return;
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    // With nothing selected the row becomes -1, which the range check below turns into the request
    // to select something.
    const int row = selected.isEmpty() ? -1 : m_list->row(selected.first());
    const bool title = isTitleKind(m_queryKind);
    if (row < 0 || row >= m_queryLinks.size()) {
        m_services.messages->ShowMessage(
            title ? QStringLiteral("Select a movie!") : QStringLiteral("Select an actor!"), u'I');
        return;
    }
    // Text and link are copied before any waiting, because closing the window during the load
    // clears both lists.
    const QString rowText = selected.first()->text();
    const QString link = m_queryLinks[row];
    if (m_source) {
        confirmSource(link);
        return;
    }

    setBusy(true);
    setStatus(QStringLiteral("  Please wait.... getting data...."));
    WebClient &web = *m_services.web;
    // After a direct hit the client already holds the title page.
    if (!(title && m_queryLinks.first() == FoundLink)) {
        web.Navigate(EntryAddress(siteBase(), m_queryKind, link));
        // A page that does not arrive has been reported by the wait, with the site and the
        // reason; one the user stopped (Cancel, the close box) is not reported.
        const PageWait wait = WaitForPageResult(web, m_state.WebTimeout, *m_services.messages);
        if (wait != PageWait::Complete) {
            // After a failure the window and its list stay, so the same or another entry can be
            // tried. After a stop, cancel or closeEvent has already hidden the window.
            setBusy(false);
            if (wait == PageWait::Failed)
                setStatus(QStringLiteral("  Error while getting data!"));
            return;
        }
    }
    const QString page = RemoveCrLfPairs(web.document());
    // Cleared before the signals go out, so a directly connected receiver that starts another
    // query is not refused as busy.
    setBusy(false);
    if (title)
        emit titlePageRead(ExtractTitlePage(page, rowText));
    else
        emit namePageRead(ExtractNamePage(page));
    hide();
    QCoreApplication::processEvents();
}

void Form_Internet::cancel()
{
    // A page that is loading is stopped and its transfer freed; the wait then ends quietly.
    if (m_busy && m_services.web)
        m_services.web->stop();
    // Hiding leaves the rows and links in place, unlike the close box, which empties them.
    hide();
}

// Fills the list from m_source, which must not be null. The answer comes back from the call
// itself, so m_busy is not set and there is no page to wait for.
bool Form_Internet::querySource(const QString &myQUERY)
{
    setStatus(QStringLiteral("  Please wait.... removing old data...."));
    clearList();
    setStatus(QStringLiteral("  Please wait.... getting data...."));
    const Result<QList<SourceEntry>> entries = m_source->find(m_queryKind, myQUERY);
    if (!entries) {
        keepOpenAfter(Outcome::Failed);
        m_services.messages->ShowMessage(entries.error(), u'I');
        return false;
    }
    for (const SourceEntry &entry : entries.value()) {
        m_queryLinks.append(entry.id);
        m_list->addItem(entry.row);
    }
    setStatus(QStringLiteral("  Data received!"));
    if (m_list->count() > 0) {
        m_outcome = Outcome::Listed;
        return true;
    }
    keepOpenAfter(Outcome::NothingFound);
    return false;
}

// Reads the entry directly from m_source by its id. An error returns before the hide, leaving the
// list open for another choice.
void Form_Internet::confirmSource(const QString &id)
{
    if (isTitleKind(m_queryKind)) {
        const Result<MovieDataValues> values = m_source->title(id);
        if (!values) {
            m_services.messages->ShowMessage(values.error(), u'I');
            return;
        }
        emit movieDataRead(values.value());
    } else {
        const Result<PersonDataValues> values = m_source->person(id);
        if (!values) {
            m_services.messages->ShowMessage(values.error(), u'I');
            return;
        }
        emit personDataRead(values.value());
    }
    hide();
}

void Form_Internet::openSavedPage()
{
    if (m_busy || !m_services.fileDialogs || !m_services.messages)
        return;
    // Checked before the file dialog opens, so the user is not asked for a page whose requester
    // has gone.
    if (requesterGone())
        return;
    const QString path = m_services.fileDialogs->openFile(QStringLiteral("Open saved page"),
        QString(), QStringLiteral("Web pages (*.html *.htm);;All files (*)"));
    // An empty path means no file was chosen; the window stays as it is.
    if (path.isEmpty())
        return;
    // Before any query the kind is its initial "T". The signal is chosen by isPerson in the
    // result, not by this kind.
    const Result<SavedPageValues> values = ReadSavedPage(path, m_queryKind);
    if (!values) {
        m_services.messages->ShowMessage(values.error(), u'I');
        return;
    }
    if (values->isPerson)
        emit personDataRead(values->person);
    else
        emit movieDataRead(values->movie);
    hide();
}

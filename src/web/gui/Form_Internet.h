#pragma once

#include "moviedata/MovieData.h"
#include "platform/Services.h"
#include "web/NamePage.h"
#include "web/TitlePage.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

struct AppState;
class QLabel;
class QListWidget;

// The web query window: loads the site's search page for a title or a name, lists the entries
// found, and on Confirm loads the chosen entry's page and hands its values on (titlePageRead
// or namePageRead). The pages themselves are never shown.
//
// One query or Confirm runs at a time: while one waits for its page, another is refused.
class Form_Internet : public QWidget
{
    Q_OBJECT
public:
    // `siteBase` fixes the site's address; when empty, the movie site of the settings is used,
    // read at every query so a change in CONFIG applies to the next one.
    Form_Internet(
        AppState &state, Services services, QString siteBase = {}, QWidget *parent = nullptr);

    // Shows the window and lists the entries found for `myQUERY`, of kind `myTYPE` ("T" for a
    // title, any other value for a name). True when at least one entry is listed (the window
    // stays open for the choice). False otherwise: when the page did not arrive or nothing
    // was found the window stays shown with an empty list, so a saved page can be opened
    // instead; a query the user stopped hides it. Also false, doing nothing, while another
    // query or Confirm is under way. A `requester` (a window that asked for a person) must
    // still be shown when Confirm or Open saved page is used; once it is closed they fetch
    // and read nothing.
    bool queryInternet(const QString &myQUERY, const QString &myTYPE, QWidget *requester = nullptr);

    // How the last query ended: entries listed, none found, the page not received (already
    // reported), or cancelled by the user while the page loaded.
    enum class Outcome { Listed, NothingFound, Failed, Cancelled };
    Outcome lastOutcome() const { return m_outcome; }

    // The Click of Command_Confirm: loads the selected entry's page and reads it.
    void confirm();
    // The Click of Command_Cancel: hides the window, stopping a page that is loading.
    void cancel();
    // Shows the window in front of the others and gives it the focus.
    void bringForward();
    // The Click of Command_OpenSaved: reads a page saved from a browser and hands its values
    // on (movieDataRead or personDataRead), then hides the window.
    void openSavedPage();

    // The program is ending: a query or Confirm that waits for its page stops at once,
    // silently, and no later one starts.
    void abandon();
    bool isAbandoned() const { return m_abandoned; }

    // True while a query or a Confirm waits for its page.
    bool isBusy() const { return m_busy; }
    QString siteBase() const;
    // "T" or "N": the kind of the last query.
    const QString &queryKind() const { return m_queryKind; }
    const QStringList &queryLinks() const { return m_queryLinks; }

signals:
    // A title page was confirmed and read; the values are ready for the movie editor.
    void titlePageRead(const TitlePageValues &values);
    // A name page was confirmed and read; the values are ready for the filmography window.
    void namePageRead(const NamePageValues &values);
    // A title of another source (the local index, a saved page) was confirmed: only the
    // values it holds are present.
    void movieDataRead(const MovieDataValues &values);
    // The same for a person.
    void personDataRead(const PersonDataValues &values);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setStatus(const QString &text);
    void setBusy(bool busy);
    void clearList();
    bool querySource(const QString &myQUERY);
    void keepOpenAfter(Outcome outcome);
    bool requesterGone();
    void confirmSource(const QString &id);

    AppState &m_state;
    Services m_services;
    QString m_siteBase;
    QString m_queryKind = QStringLiteral("T");
    QStringList m_queryLinks;
    // The source the last query listed from; null when it was the movie site.
    std::shared_ptr<MovieDataSource> m_source;
    QPointer<QWidget> m_requester;
    bool m_hasRequester = false;
    bool m_busy = false;
    Outcome m_outcome = Outcome::NothingFound;
    bool m_abandoned = false;
    bool m_centred = false;

    QListWidget *m_list;
    QLabel *m_status;
};

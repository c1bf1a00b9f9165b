#include "web/gui/QueryCommands.h"

#include "catalogue/MovieRecord.h"
#include "shell/AppState.h"
#include "web/PageText.h"
#include "web/gui/Form_Internet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringListModel>
#include <QTextEdit>

namespace {

QString controlText(QWidget &root, const QString &name)
{
    QWidget *w = root.findChild<QWidget *>(name);
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    return {};
}

// Sets a control's text through its own setter, so its change handling runs as for typing.
void setControlText(QWidget &root, const QString &name, const QString &text)
{
    QWidget *w = root.findChild<QWidget *>(name);
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        edit->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentText(text);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
        plain->setPlainText(plotForDisplay(text));
    } else if (auto *rich = qobject_cast<QTextEdit *>(w)) {
        rich->setPlainText(plotForDisplay(text));
    }
}

void setListRows(QWidget &root, const QString &name, const QStringList &rows)
{
    QWidget *w = root.findChild<QWidget *>(name);
    if (auto *list = qobject_cast<QListWidget *>(w)) {
        list->clear();
        list->addItems(rows);
    } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
        if (auto *model = qobject_cast<QStringListModel *>(view->model()))
            model->setStringList(rows);
    }
}

} // namespace

namespace {

// Watches the two title boxes of an editor, to tell which one the user typed in last: a
// Movie Title typed after the Original Title last changed (typed, filled by Confirm, or by
// loading or clearing the movie) is the title to look up.
class TitleTyping final : public QObject
{
public:
    explicit TitleTyping(QWidget &editor)
        : QObject(&editor)
    {
        setObjectName(QStringLiteral("TitleTyping"));
        auto *title = editor.findChild<QLineEdit *>(QStringLiteral("Text_Movie_Title"));
        auto *original = editor.findChild<QLineEdit *>(QStringLiteral("Text_Original_Title"));
        // A title set by the program (a movie loaded, the editor cleared) counts as typed by
        // no one; the text the user typed last tells the two apart, whichever of the two
        // signals of a typed change comes first.
        if (title) {
            connect(title, &QLineEdit::textEdited, this, [this](const QString &text) {
                m_typed = text;
                m_titleTypedLast = true;
            });
            connect(title, &QLineEdit::textChanged, this, [this](const QString &text) {
                if (text != m_typed)
                    m_titleTypedLast = false;
            });
        }
        if (original)
            connect(original, &QLineEdit::textChanged, this, [this] { m_titleTypedLast = false; });
    }
    bool titleTypedLast() const { return m_titleTypedLast; }

private:
    QString m_typed;
    bool m_titleTypedLast = false;
};

TitleTyping &titleTyping(QWidget &editor)
{
    auto *typing = editor.findChild<TitleTyping *>(
        QStringLiteral("TitleTyping"), Qt::FindDirectChildrenOnly);
    return typing ? *typing : *new TitleTyping(editor);
}

} // namespace

void trackTitleTyping(QWidget &editor)
{
    titleTyping(editor);
}

void MovieGetData(QWidget &editor, MessageService &messages, Form_Internet &internet)
{
    // A query under way keeps its place; its window comes forward instead.
    if (internet.isBusy()) {
        internet.bringForward();
        return;
    }
    const TitleTyping &typing = titleTyping(editor);
    const QString originalTitle = QStringLiteral("Text_Original_Title");
    const QString title = spaceTrimmed(controlText(editor, QStringLiteral("Text_Movie_Title")));
    // The title typed last is looked up: the Original Title as it stands, unless it is empty
    // or the Movie Title was typed after it last changed (a new movie typed over the last one
    // fetched). Then the Movie Title is searched and, once entries are listed, copied into
    // the Original Title box; a query that fails or is stopped leaves both boxes as they were.
    QString query = controlText(editor, originalTitle);
    const bool fromTitle
        = spaceTrimmed(query).isEmpty() || (typing.titleTypedLast() && !title.isEmpty());
    if (fromTitle) {
        if (title.isEmpty()) {
            messages.ShowMessage(QStringLiteral("Insert the Movie Title!"), u'I');
            return;
        }
        query = title;
    }
    const bool listed = internet.queryInternet(query, QStringLiteral("T"));
    if (listed && fromTitle)
        setControlText(editor, originalTitle, title);
    // A page that did not arrive has been reported already: it says nothing of the movie.
    if (!listed && internet.lastOutcome() == Form_Internet::Outcome::NothingFound)
        messages.ShowMessage(
            QStringLiteral("Movie not found!\r\nTry inserting the Original Title"), u'I');
}

void FillMovieEditor(QWidget &editor, AppState &state, const TitlePageValues &v)
{
    setControlText(editor, QStringLiteral("Text_Original_Title"), v.originalTitle);
    setControlText(editor, QStringLiteral("Text_Year"), v.year);
    setControlText(editor, QStringLiteral("Text_Director"), v.director);
    setControlText(editor, QStringLiteral("Text_Genre"), v.genre);
    setControlText(editor, QStringLiteral("Text_Tagline"), v.tagline);
    setControlText(editor, QStringLiteral("Text_Plot_Outline"), v.plotOutline);
    setControlText(editor, QStringLiteral("Combo_Rating"), v.rating);
    setListRows(editor, QStringLiteral("List_Cast"), v.cast);
    setControlText(editor, QStringLiteral("Text_MPAA"), v.mpaa);
    setControlText(editor, QStringLiteral("Text_Lenght"), v.length);
    setControlText(editor, QStringLiteral("Text_Country"), v.country);
    setControlText(editor, QStringLiteral("Text_Original_Language"), v.language);
    setControlText(editor, QStringLiteral("Text_Color"), v.color);
    setControlText(editor, QStringLiteral("Text_Original_Sound"), v.sound);
    // A value equal to the one already shown raises no change signal, and the cast list has
    // none: the fetched data counts as unsaved all the same.
    state.MovieModified = true;
}

void FillMovieData(QWidget &editor, AppState &state, const MovieDataValues &values)
{
    static const std::pair<const char *, const char *> controls[] = {
        { "original_title", "Text_Original_Title" },
        { "year", "Text_Year" },
        { "director", "Text_Director" },
        { "genre", "Text_Genre" },
        { "tagline", "Text_Tagline" },
        { "plot_outline", "Text_Plot_Outline" },
        { "rating", "Combo_Rating" },
        { "MPAA_rating", "Text_MPAA" },
        { "length", "Text_Lenght" },
        { "country", "Text_Country" },
        { "original_language", "Text_Original_Language" },
        { "color", "Text_Color" },
        { "original_sound", "Text_Original_Sound" },
    };
    for (const auto &[field, control] : controls) {
        const auto it = values.values.constFind(QString::fromLatin1(field));
        if (it != values.values.cend())
            setControlText(editor, QString::fromLatin1(control), it.value());
    }
    if (values.cast)
        setListRows(editor, QStringLiteral("List_Cast"), *values.cast);
    state.MovieModified = true;
}

bool NameGetData(
    const QString &name, MessageService &messages, Form_Internet &internet, QWidget *requester)
{
    if (internet.isBusy()) {
        internet.bringForward();
        return false;
    }
    if (spaceTrimmed(name).isEmpty()) {
        messages.ShowMessage(QStringLiteral("Insert the Name!"), u'I');
        return false;
    }
    if (internet.queryInternet(name, QStringLiteral("N"), requester))
        return true;
    if (internet.lastOutcome() == Form_Internet::Outcome::NothingFound)
        messages.ShowMessage(QStringLiteral("Name not found!"), u'I');
    return false;
}

void connectNameQuery(
    Form_Internet &internet, QObject *context, std::function<void(const NamePageValues &)> fill)
{
    QObject::connect(&internet, &Form_Internet::namePageRead, context,
        [fill = std::move(fill)](const NamePageValues &values) { fill(values); });
}

void connectPersonData(
    Form_Internet &internet, QObject *context, std::function<void(const PersonDataValues &)> fill)
{
    QObject::connect(&internet, &Form_Internet::personDataRead, context,
        [fill = std::move(fill)](const PersonDataValues &values) { fill(values); });
}

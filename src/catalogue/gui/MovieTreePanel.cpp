/*
 * Builds the tree column and keeps the list in step with the program-wide filter. The filter
 * buttons and the title search end in setMovieFilter, which stores the filter in the shared state
 * and calls RefreshMovieTree; that reads the entries, sorts them, hands them to the model and
 * marks the filter in force. CatalogueWatch calls the same rebuild for changes made on disk. A row
 * the user picks comes back through ListChoice and leaves as entryChosen, carrying the entry's
 * text instead of a row number, because rows move with each filter and order.
 */
#include "catalogue/gui/MovieTreePanel.h"

#include "catalogue/BackupCatalogue.h"
#include "catalogue/ListBuilding.h"
#include "catalogue/MovieRecord.h"
#include "catalogue/TreeOrder.h"
#include "catalogue/gui/CatalogueWatch.h"
#include "catalogue/gui/MovieTreeModel.h"
#include "shell/AppState.h"
#include "shell/Preferences.h"
#include "widgets/Artwork.h"
#include "widgets/CommandControls.h"
#include "widgets/ListChoice.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The position in this array is the position in the order box: the captions added to m_order in
// the constructor must follow the same sequence, and a new order needs an entry in both places.
const TreeOrder Orders[] = { TreeOrder::File, TreeOrder::Title, TreeOrder::SupportThenTitle };

} // namespace

MovieTreePanel::MovieTreePanel(
    AppState &state, Class_myDB &db, const Services &services, QWidget *window, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_db(db)
    , m_services(services)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    // Creation order is the tab order: filters, search, order, then the tree.
    // Two rows of three: the six filters keep their whole captions in the tree column's width.
    auto *filters = new QGridLayout;
    filters->setHorizontalSpacing(8);
    filters->setVerticalSpacing(2);
    int place = 0;
    // The object name's key, the caption and the filter text (also the support's icon key).
    const struct
    {
        const char16_t *key;
        const char16_t *caption;
        QString filter;
    } filterCommands[] = { { u"DVD", u"DVD", QStringLiteral("DVD") },
        { u"VHS", u"VHS", QStringLiteral("VHS") }, { u"DivX", u"DivX", QStringLiteral("DivX") },
        { u"BluRay", u"Blu-ray", QStringLiteral("Blu-ray") },
        { u"UHD", u"4K UHD", QStringLiteral("4K UHD") }, { u"None", u"ALL", QString() } };
    for (const auto &f : filterCommands) {
        const QString key = QString::fromUtf16(f.key);
        const QString caption = QString::fromUtf16(f.caption);
        const QIcon icon = key == u"None" ? Artwork::commandIcon(QStringLiteral("all"))
                                          : Artwork::supportIcon(f.filter);
        const QString tip = key == u"None"
            ? QStringLiteral("List all movies")
            : QStringLiteral("List the ") + caption + QStringLiteral(" movies only");
        auto *button = makePictureButton(u"Img_Filter_" + key, icon, 24, tip, this);
        // Checked while its filter is in force.
        button->setCheckable(true);
        auto *label = makeCaptionLabel(u"Txt_Filter_" + key, caption, this);
        label->setToolTip(tip);
        auto *cell = new QHBoxLayout;
        cell->setSpacing(4);
        cell->addWidget(button);
        cell->addWidget(label);
        cell->addStretch(1);
        // Fills the grid row by row: the fourth command has place 3 and lands in row 1, column 0.
        filters->addLayout(cell, place / 3, place % 3);
        ++place;
        // The connections outlive filterCommands, which ends with the constructor, so each lambda
        // captures its own copy of the filter text.
        const QString filter = f.filter;
        connect(button, &QToolButton::clicked, this, [this, filter] { setMovieFilter(filter, 0); });
        connect(label, &ClickLabel::clicked, this, [this, filter] { setMovieFilter(filter, 0); });
        m_filters.append({ filter, button, label });
    }
    layout->addLayout(filters);

    auto *search = new QHBoxLayout;
    search->setSpacing(4);
    m_titleFilter = namedLineEdit(QStringLiteral("Text_TitleFilter"), this);
    m_titleFilter->setPlaceholderText(QStringLiteral("Title contains..."));
    m_titleFilter->setToolTip(QStringLiteral("Title search"));
    m_searchInForce = m_titleFilter->addAction(
        Artwork::commandIcon(QStringLiteral("query-small")), QLineEdit::LeadingPosition);
    m_searchInForce->setVisible(false);
    m_search = new QPushButton(QStringLiteral("Search"), this);
    m_search->setObjectName(QStringLiteral("Command_Search"));
    m_searchClear = new QPushButton(QStringLiteral("Clear"), this);
    m_searchClear->setObjectName(QStringLiteral("Command_Search_Clear"));
    search->addWidget(m_titleFilter, 1);
    search->addWidget(m_search);
    search->addWidget(m_searchClear);
    layout->addLayout(search);

    m_order = new QComboBox(this);
    m_order->setObjectName(QStringLiteral("Combo_Sort"));
    m_order->addItems({ QStringLiteral("File order"), QStringLiteral("Title A\u2013Z"),
        QStringLiteral("Support, then title") });
    m_order->setToolTip(QStringLiteral("Order of the movie list"));
    // When no entry of Orders matches, the box stays on its first item, the file order, which Qt
    // selects as items are added to an empty box.
    const TreeOrder remembered = treeOrderFromName(Preferences().treeOrder());
    for (int i = 0; i < int(std::size(Orders)); ++i) {
        if (Orders[i] == remembered)
            m_order->setCurrentIndex(i);
    }
    auto *orderRow = new QHBoxLayout;
    orderRow->setSpacing(6);
    orderRow->addWidget(fieldLabel(QStringLiteral("Order"), m_order, this));
    orderRow->addWidget(m_order, 1);
    layout->addLayout(orderRow);

    m_model = new MovieTreeModel(this);
    QHash<QString, QIcon> icons;
    for (const QString &key : supportImageKeyList())
        icons.insert(key, Artwork::supportIcon(key));
    m_model->setIcons(std::move(icons));
    m_movieList = new QListView(this);
    m_movieList->setObjectName(QStringLiteral("MovieList"));
    m_movieList->setModel(m_model);
    // The view measures one row and uses its size for the whole list, which keeps long lists quick
    // but needs rows of equal height; the model's blank icon sees to that.
    m_movieList->setUniformItemSizes(true);
    m_movieList->setIconSize(QSize(20, 20));
    m_movieList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_movieList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_movieList->setAlternatingRowColors(true);
    layout->addWidget(m_movieList, 1);

    connect(m_search, &QPushButton::clicked, this, &MovieTreePanel::titleSearch);
    connect(m_titleFilter, &QLineEdit::returnPressed, this, &MovieTreePanel::titleSearch);
    connect(m_searchClear, &QPushButton::clicked, this, &MovieTreePanel::clearTitleSearch);
    // activated is sent only for a choice by the user, so setting the index from code does not
    // save the preference or rebuild the tree.
    connect(m_order, &QComboBox::activated, this, &MovieTreePanel::orderChosen);
    // A row chosen by keyboard loads like a click, with the same question first.
    m_choice = new ListChoice(m_movieList);
    connect(m_choice, &ListChoice::chosen, this, &MovieTreePanel::treeChosen);
    // The path is fetched through a function at the time it is needed, so a catalogue opened later
    // is followed without telling the watch.
    m_watch = new CatalogueWatch(
        window, m_movieList, [this] { return m_state.MovieCataloguePath; },
        [this] { RefreshMovieTree(); });
    // Brings the buttons and the search box in line with the filter already in the shared state;
    // this call builds no list.
    showFilterInForce();
}

void MovieTreePanel::RefreshMovieTree()
{
    // The leading :: picks the free function that reads the entries under the current filter, not
    // this method of the same name.
    auto entries = ::RefreshMovieTree(m_db, m_state);
    // A tree that could not be built is not tried again until the file changes.
    m_watch->treeBuilt(m_db.lastReadStamp());
    // Done before the error check, so the marks follow the filter even when the catalogue cannot
    // be read. It also corrects the button just clicked: a checkable button toggles itself, and a
    // second click on the filter in force would otherwise leave it unchecked.
    showFilterInForce();
    // On failure the model is not touched: the earlier rows stay listed and rebuilt is not sent.
    if (!entries.ok()) {
        if (m_services.messages)
            m_services.messages->ShowMessage(entries.error(), u'I');
        return;
    }
    // Details and order are both worked out from the entries in file order and refer to them by
    // number, so they must be ready before the entries are moved into the model.
    QStringList details = lentMovieDetails(m_db, m_state, *entries);
    // currentIndex is -1 when a combo box has no current item; the lower bound of 0 turns that
    // into file order instead of reading before the array.
    QList<int> order = sortedTreeRows(*entries, Orders[std::max(0, m_order->currentIndex())]);
    m_model->setEntries(std::move(entries).value(), std::move(order), std::move(details));
    emit rebuilt(m_model->rowCount());
}

QStringList MovieTreePanel::texts() const
{
    return m_model->texts();
}

int MovieTreePanel::count() const
{
    return m_model->rowCount();
}

bool MovieTreePanel::refreshIfCatalogueChanged()
{
    return m_watch->refreshIfChanged();
}

void MovieTreePanel::changedHere(const Class_myDB::ChangeStamps &change)
{
    m_watch->changedHere(change);
}

void MovieTreePanel::setMovieFilter(const QString &text, int field)
{
    // There is one filter at a time: text and field are replaced together, so a title search drops
    // a support filter and the other way round. Both must be stored before the rebuild, which
    // reads them from the state.
    m_state.MovieFilterText = text;
    m_state.MovieFilterField = field;
    RefreshMovieTree();
}

void MovieTreePanel::titleSearch()
{
    setMovieFilter(m_titleFilter->text(), MovieField::Movie);
}

void MovieTreePanel::clearTitleSearch()
{
    m_titleFilter->clear();
    // An empty text with field 0 is the same filter that the ALL button sets, so clearing the
    // search also lifts a support filter or the list of lent movies.
    setMovieFilter(QString(), 0);
}

void MovieTreePanel::showLentMovies()
{
    // The loan list is a filter like the others: it replaces the one in force and lasts through
    // later rebuilds until another is set.
    setMovieFilter(QStringLiteral("*"), MovieField::LendTo);
}

void MovieTreePanel::focusTitleSearch()
{
    m_titleFilter->setFocus(Qt::ShortcutFocusReason);
    m_titleFilter->selectAll();
}

void MovieTreePanel::orderChosen()
{
    const TreeOrder order = Orders[std::max(0, m_order->currentIndex())];
    // Saved by name, not by position in the box, so the stored choice does not depend on the
    // sequence of Orders.
    Preferences().setTreeOrder(treeOrderName(order));
    // The movie shown stays selected in its new place.
    const QModelIndex current = m_choice->current();
    // The text is copied before the rebuild because a model reset makes the index invalid.
    const QString selected
        = current.isValid() ? current.data(MovieTreeModel::EntryTextRole).toString() : QString();
    {
        // The mute lasts for the inner block only: it covers the rebuild and has ended by the time
        // the entry is selected again.
        const ListChoice::Mute mute(*m_choice);
        RefreshMovieTree();
    }
    // If the rebuild left a row selected, this call changes nothing.
    if (!selected.isEmpty())
        selectEntryIfNone(selected);
}

void MovieTreePanel::showFilterInForce()
{
    // Field 0 marks a support filter, and ALL is the one with an empty text: field 0 with "DVD"
    // checks the DVD button, field 0 with no text checks ALL. Under another field no button is
    // checked, even if the searched title happens to be "DVD".
    const bool supportFilter = m_state.MovieFilterField == 0;
    for (const FilterCommand &f : std::as_const(m_filters)) {
        const bool inForce = supportFilter && m_state.MovieFilterText == f.filter;
        f.button->setChecked(inForce);
        QFont font = f.label->font();
        font.setUnderline(inForce);
        f.label->setFont(font);
    }
    const bool searching = m_state.MovieFilterField == MovieField::Movie;
    m_searchInForce->setVisible(searching);
    m_searchInForce->setToolTip(searching ? QStringLiteral("Listing the titles containing \u201c")
                + m_state.MovieFilterText + QStringLiteral("\u201d")
                                          : QString());
    QFont font = m_titleFilter->font();
    font.setBold(searching);
    m_titleFilter->setFont(font);
}

void MovieTreePanel::treeChosen()
{
    const QModelIndex index = m_choice->current();
    if (!index.isValid() || m_model->rowCount() == 0)
        return;
    // The entry is taken now: saving the edited movie first may rebuild the tree.
    emit entryChosen(index.data(MovieTreeModel::EntryTextRole).toString());
}

void MovieTreePanel::restoreChoice()
{
    m_choice->restore();
}

void MovieTreePanel::selectEntryIfNone(const QString &text)
{
    // A valid selection is kept even when it shows another entry than the one asked for.
    if (m_choice->current().isValid())
        return;
    // Entries with equal texts cannot be told apart here, so the first such row is taken. The row
    // is -1 when the current filter hides the entry, and the tree then stays without a selection.
    const qsizetype row = m_model->texts().indexOf(text);
    if (row >= 0) {
        m_choice->select(m_model->index(int(row), 0));
        m_movieList->scrollTo(m_model->index(int(row), 0));
    }
}

bool MovieTreePanel::hasSelection() const
{
    return m_choice->current().isValid();
}

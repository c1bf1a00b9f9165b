/*
 * Shows the window that scans a folder for video files, lets the user check which film each copy
 * is, and stores the ticked copies in the catalogue. ScanRunner does the scan and the store and
 * reports back through signals; ScanTableModel holds the copies, and the pane under the list edits
 * the current one. A run goes from scanFolder or startStore through showProgress to scanEnded or
 * storeEnded. Three flags tie this together: m_storing locks the list during a store, m_filling
 * stops the pane from answering its own changes, and m_closeWhenDone puts off closing until the
 * run has ended.
 */
#include "scan/gui/Form_Scan.h"

#include "engine/Class_myDB.h"
#include "import/ImportRun.h"
#include "moviedata/ChosenSource.h"
#include "moviedata/MovieIndex.h"
#include "platform/gui/WindowServices.h"
#include "scan/FilmMatcher.h"
#include "scan/ReleaseName.h"
#include "scan/gui/ScanRunner.h"
#include "scan/gui/ScanTableModel.h"
#include "shell/AppState.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The singular is for exactly 1, so an empty result reads "0 copies".
QString countOf(qsizetype n, const char *one, const char *many)
{
    return QString::number(n) + u' ' + QString::fromLatin1(n == 1 ? one : many);
}

} // namespace

Form_Scan::Form_Scan(AppState &state, Class_myDB &db, const Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_state(state)
    , m_db(db)
    , m_services(services)
    , m_runner(new ScanRunner(this))
    , m_model(new ScanTableModel(this))
{
    setObjectName(QStringLiteral("Form_Scan"));
    setWindowTitle(QStringLiteral("Reeldex - Scan Folder"));
    // The controls must exist before the connections and the first updates below, which use them.
    buildControls();
    connect(m_runner, &ScanRunner::progress, this, &Form_Scan::showProgress);
    connect(m_runner, &ScanRunner::scanFinished, this, &Form_Scan::scanEnded);
    connect(m_runner, &ScanRunner::storeFinished, this, &Form_Scan::storeEnded);
    connect(m_model, &ScanTableModel::tickedCountChanged, this, &Form_Scan::updateCommands);
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from) {
        // The pane follows changes made in the list (a tick, a title typed in the list), not
        // the ones it makes itself while the user types or chooses in it.
        if (!m_filling && from.row() == currentRow())
            currentRowChanged();
    });
    hideOnEscape(this);
    // Puts the commands and the pane in their idle state with no row chosen; no signal has done so
    // yet.
    setRunning(false);
    currentRowChanged();
}

// Defined in this file, where MovieIndex is a complete type, as deleting the handle in m_index
// requires.
Form_Scan::~Form_Scan() = default;

void Form_Scan::buildControls()
{
    // Creation order is the tab order: folder, list, the chosen copy, storing, commands.
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(8);

    auto *source = new QHBoxLayout;
    source->setSpacing(6);
    auto *folderLabel = new QLabel(QStringLiteral("Folder:"), this);
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("Text_ScanFolder"));
    m_folder->setMinimumWidth(360);
    m_folder->setPlaceholderText(QStringLiteral("The folder of the video files"));
    folderLabel->setBuddy(m_folder);
    m_browse = new QPushButton(QStringLiteral("Browse\u2026"), this);
    m_browse->setObjectName(QStringLiteral("Command_ScanBrowse"));
    m_browse->setToolTip(QStringLiteral("Choose the folder to scan"));
    m_scan = new QPushButton(QStringLiteral("Scan"), this);
    m_scan->setObjectName(QStringLiteral("Command_ScanStart"));
    m_scan->setToolTip(QStringLiteral("Look for video files in the folder and its subfolders"));
    source->addWidget(folderLabel);
    source->addWidget(m_folder, 1);
    source->addWidget(m_browse);
    source->addWidget(m_scan);
    root->addLayout(source);
    connect(m_browse, &QPushButton::clicked, this, &Form_Scan::chooseFolder);
    connect(
        m_scan, &QPushButton::clicked, this, [this] { scanFolder(m_folder->text().trimmed()); });
    // Enter in the folder box does the same as the Scan button. During a run the box can still
    // send this signal, and scanFolder then ignores it.
    connect(m_folder, &QLineEdit::returnPressed, this,
        [this] { scanFolder(m_folder->text().trimmed()); });

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("Table_Scan"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_table->setAlternatingRowColors(true);
    m_table->setTabKeyNavigation(false); // Tab leaves the list; the arrows move in it
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    m_table->setTextElideMode(Qt::ElideRight);
    // The note takes the width the other columns leave; a long one is cut with "…" and read
    // whole in its tooltip.
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setSectionResizeMode(ScanTableModel::Note, QHeaderView::Stretch);
    // The list is still empty, so this fits the columns to their headers; scanEnded fits them
    // again once there are texts.
    fitColumns();
    m_table->setMinimumHeight(220);
    root->addWidget(m_table, 1);
    // The selection model comes into being with setModel above, so this connection cannot be made
    // earlier.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &Form_Scan::currentRowChanged);

    // The copy chosen in the list: its film, the title it is stored under, a search of the
    // index for another film.
    auto *chosen = new QGroupBox(QStringLiteral("The copy chosen in the list"), this);
    chosen->setObjectName(QStringLiteral("Group_ScanCopy"));
    auto *form = new QGridLayout(chosen);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    m_film = new QComboBox(chosen);
    m_film->setObjectName(QStringLiteral("Combo_ScanFilm"));
    m_film->setToolTip(QStringLiteral("The film this copy is stored as"));
    // The width follows the minimum length set below and not the longest film, so one long entry
    // cannot widen the window.
    m_film->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_film->setMinimumContentsLength(30);
    m_title = new QLineEdit(chosen);
    m_title->setObjectName(QStringLiteral("Text_ScanTitle"));
    m_title->setToolTip(QStringLiteral("Left empty, the copy is stored under the film's title"));
    m_search = new QLineEdit(chosen);
    m_search->setObjectName(QStringLiteral("Text_ScanSearch"));
    m_search->setPlaceholderText(QStringLiteral("Title and year, or an IMDb id (tt0000000)"));
    m_searchButton = new QPushButton(QStringLiteral("Search index"), chosen);
    m_searchButton->setObjectName(QStringLiteral("Command_ScanSearch"));
    auto *filmLabel = new QLabel(QStringLiteral("Film:"), chosen);
    filmLabel->setBuddy(m_film);
    auto *titleLabel = new QLabel(QStringLiteral("Title:"), chosen);
    titleLabel->setBuddy(m_title);
    auto *searchLabel = new QLabel(QStringLiteral("Find another film:"), chosen);
    searchLabel->setBuddy(m_search);
    form->addWidget(filmLabel, 0, 0, Qt::AlignRight);
    form->addWidget(m_film, 0, 1, 1, 2);
    form->addWidget(titleLabel, 1, 0, Qt::AlignRight);
    form->addWidget(m_title, 1, 1, 1, 2);
    form->addWidget(searchLabel, 2, 0, Qt::AlignRight);
    form->addWidget(m_search, 2, 1);
    form->addWidget(m_searchButton, 2, 2);
    form->setColumnStretch(1, 1);
    root->addWidget(chosen);
    // This signal also comes when the code fills the box, which is why filmChosen checks
    // m_filling.
    connect(m_film, &QComboBox::currentIndexChanged, this, &Form_Scan::filmChosen);
    // textEdited comes from the user's typing and not from setText, so filling the pane does not
    // write a title back to the model.
    connect(m_title, &QLineEdit::textEdited, this, &Form_Scan::titleEdited);
    connect(m_searchButton, &QPushButton::clicked, this, &Form_Scan::searchIndex);
    connect(m_search, &QLineEdit::returnPressed, this, &Form_Scan::searchIndex);

    auto *storing = new QHBoxLayout;
    storing->setSpacing(8);
    auto *supportLabel = new QLabel(QStringLiteral("Support:"), this);
    m_support = new QComboBox(this);
    m_support->setObjectName(QStringLiteral("Combo_ScanSupport"));
    m_support->setEditable(true);
    // A support typed by hand is used through currentText without joining the list of choices.
    m_support->setInsertPolicy(QComboBox::NoInsert);
    m_support->setCompleter(nullptr); // typed text stays as typed
    m_support->addItems({ QStringLiteral("DivX"), QStringLiteral("DVD"), QStringLiteral("SVCD"),
        QStringLiteral("VCD"), QStringLiteral("VHS"), QStringLiteral("LD"),
        QStringLiteral("Blu-ray"), QStringLiteral("4K UHD") });
    m_support->setCurrentIndex(0);
    supportLabel->setBuddy(m_support);
    auto *duplicateLabel = new QLabel(QStringLiteral("A title stored on that support:"), this);
    // Both options have the same parent, so Qt keeps them exclusive without a button group.
    m_skip = new QRadioButton(QStringLiteral("Skip it"), this);
    m_skip->setObjectName(QStringLiteral("Option_ScanSkip"));
    m_skip->setChecked(true);
    m_replace = new QRadioButton(QStringLiteral("Replace it"), this);
    m_replace->setObjectName(QStringLiteral("Option_ScanReplace"));
    storing->addWidget(supportLabel);
    storing->addWidget(m_support);
    storing->addSpacing(16);
    storing->addWidget(duplicateLabel);
    storing->addWidget(m_skip);
    storing->addWidget(m_replace);
    storing->addStretch(1);
    root->addLayout(storing);

    m_report = new QPlainTextEdit(this);
    m_report->setObjectName(QStringLiteral("Text_ScanReport"));
    m_report->setReadOnly(true);
    m_report->setTabChangesFocus(true);
    m_report->setPlaceholderText(
        QStringLiteral("Files and folders that could not be read are listed here."));
    // Room for about five lines; longer reports scroll, and the list keeps the height.
    m_report->setMaximumHeight(5 * m_report->fontMetrics().lineSpacing() + 12);
    root->addWidget(m_report);

    auto *commands = new QHBoxLayout;
    commands->setSpacing(6);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("Progress_Scan"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Command_ScanCancel"));
    m_store = new QPushButton(QStringLiteral("Store"), this);
    m_store->setObjectName(QStringLiteral("Command_Store"));
    m_store->setToolTip(QStringLiteral("Add the ticked copies to the catalogue"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("Command_ScanClose"));
    commands->addWidget(m_bar, 1);
    commands->addWidget(m_cancel);
    commands->addWidget(m_store);
    commands->addWidget(m_close);
    root->addLayout(commands);
    connect(m_cancel, &QPushButton::clicked, this, &Form_Scan::cancel);
    connect(m_store, &QPushButton::clicked, this, &Form_Scan::storeTicked);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Scan_Status"));
    m_status->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setMinimumHeight(m_status->fontMetrics().height() + 6);
    root->addWidget(m_status);
}

QSize Form_Scan::sizeHint() const
{
    // About 165 digits: the columns at their usual widths and 25 characters of note.
    const int digit = fontMetrics().horizontalAdvance(u'0');
    // With digits 8 pixels wide this asks for at least 1360 by 620. The bound below then keeps the
    // window within nine tenths of the screen, so on a small one the list scrolls instead.
    QSize size = QWidget::sizeHint().expandedTo(QSize(165 * digit + 40, 40 * digit + 300));
    if (const QScreen *shown = screen())
        size = size.boundedTo(shown->availableSize() * 9 / 10);
    return size;
}

void Form_Scan::fitColumns()
{
    // Each column as wide as its header and the widest of its texts (Qt looks at the first
    // thousand rows), within bounds set in characters: a long file name or title is cut with
    // "…" rather than pushing the others out of sight.
    const int digit = m_table->fontMetrics().horizontalAdvance(u'0');
    // The note column is left out on purpose: it is stretched over what remains, and a fixed width
    // would work against that.
    const struct
    {
        int column;
        int widest; // in characters
    } bounds[] = { { ScanTableModel::Store, 8 }, { ScanTableModel::Files, 22 },
        { ScanTableModel::Recognised, 20 }, { ScanTableModel::Film, 24 },
        { ScanTableModel::Confidence, 12 }, { ScanTableModel::Title, 20 },
        { ScanTableModel::Length, 9 }, { ScanTableModel::Quality, 14 },
        { ScanTableModel::Bitrate, 13 }, { ScanTableModel::Audio, 22 },
        { ScanTableModel::AspectRatio, 8 } };
    for (const auto &b : bounds) {
        m_table->resizeColumnToContents(b.column);
        const int fitted = m_table->columnWidth(b.column);
        // A column can end up narrower than its texts but not wider than its bound: with digits 8
        // pixels wide, the files get at most 22 * 8 + 16 = 192 pixels. The 16 leaves room for the
        // cell margins.
        m_table->setColumnWidth(b.column, std::min(fitted, b.widest * digit + 16));
    }
}

void Form_Scan::setStatus(const QString &text)
{
    m_status->setText(text);
}

bool Form_Scan::isRunning() const
{
    return m_runner->isRunning();
}

// Gives -1 when no row is current, as after the list was cleared; callers check for that before
// they ask the model for a copy.
int Form_Scan::currentRow() const
{
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Switches the controls that depend on a run. The final updateCommands asks the runner itself and
// not the argument, so the runner has to be started before this is called with true.
void Form_Scan::setRunning(bool running)
{
    m_cancel->setVisible(running);
    m_cancel->setEnabled(running);
    m_folder->setReadOnly(running);
    m_browse->setEnabled(!running);
    m_scan->setEnabled(!running);
    if (running)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    updateCommands();
}

// Called when a run starts or ends and whenever the number of ticks changes, so Store is enabled
// just while there is something to store and no run is under way.
void Form_Scan::updateCommands()
{
    const bool running = m_runner->isRunning();
    m_store->setEnabled(!running && m_model->tickedCount() > 0);
    m_support->setEnabled(!running);
    m_skip->setEnabled(!running);
    m_replace->setEnabled(!running);
    // A scan leaves the list usable, but a store locks it: m_storeRows holds row numbers that
    // storeEnded looks up again, so the rows and their ticks must stay as they were.
    m_table->setEnabled(!m_storing);
}

// Choosing a folder starts the scan at once. An empty answer means the dialog was dismissed, and
// the folder box then keeps its text.
void Form_Scan::chooseFolder()
{
    if (!m_services.fileDialogs || isRunning())
        return;
    const QString chosen = m_services.fileDialogs->chooseFolder(
        QStringLiteral("Choose the folder to scan"), m_folder->text().trimmed());
    if (!chosen.isEmpty())
        scanFolder(chosen);
}

void Form_Scan::scanFolder(const QString &folder)
{
    if (isRunning())
        return;
    if (folder.isEmpty()) {
        setStatus(QStringLiteral(" Choose the folder to scan"));
        return;
    }
    // The folder may come from the dialog or from a caller, so the box is brought in line with
    // what is scanned.
    m_folder->setText(folder);
    // The old results go before the new scan starts, so a scan that fails leaves an empty list and
    // not the copies of another folder.
    m_model->clear();
    m_report->clear();
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    // An empty path tells the runner that there is no index; the titles then come from the names
    // alone, as scanEnded explains in the report.
    const QString index = LocalIndexBuilt(m_state) ? m_state.MovieIndexPath : QString();
    setStatus(QStringLiteral(" Scanning ") + folder + QStringLiteral("..."));
    m_runner->startScan(folder, index, m_state.MovieCataloguePath);
    setRunning(true);
}

// A negative percentage means the amount of work is not known yet. Qt shows a bar whose range is 0
// to 0 as busy, so the range has to be put back before a real value is set.
void Form_Scan::showProgress(int percent, const QString &text)
{
    if (percent < 0) {
        m_bar->setRange(0, 0); // busy while the folders are walked
    } else {
        m_bar->setRange(0, 100);
        m_bar->setValue(percent);
    }
    // During a store the status keeps the "Storing" line set by startStore; only the bar moves.
    if (!text.isEmpty() && !m_storing)
        setStatus(QStringLiteral(" Scanning ") + text);
}

// A cancelled scan arrives here as a success with `cancelled` set, and the copies found up to then
// are listed and can be stored. The error branch is for a folder that could not be scanned at all.
void Form_Scan::scanEnded(const Result<ScanResult> &result)
{
    // A scan that ends during the folder walk leaves the bar in its busy range, so that is undone
    // first.
    m_bar->setRange(0, 100);
    setRunning(false);
    if (!result) {
        m_bar->setValue(0);
        setStatus(QStringLiteral(" The folder cannot be scanned"));
        m_report->setPlainText(result.error());
    } else {
        m_bar->setValue(100);
        const ScanResult &scan = result.value();
        // Must come before the summary, which reads the ticked count from the model.
        m_model->setCopies(scan.copies, scan.known);
        fitColumns();
        QStringList lines;
        if (!LocalIndexBuilt(m_state))
            lines.append(QStringLiteral(
                "No movie index: titles and years come from the names only. Build the movie "
                "index in CONFIG to recognise the films."));
        // A copy whose file could not be read stays in the list, and its error is repeated here,
        // ahead of the folders and files that gave no copy.
        for (const ScannedCopy &copy : scan.copies) {
            if (!copy.error.isEmpty())
                lines.append(copy.error);
        }
        for (const ScanProblem &problem : scan.problems)
            lines.append(problem.path + QStringLiteral(": ") + problem.reason);
        m_report->setPlainText(lines.join(u'\n'));
        // The parts build one line, for example " Found 12 copies (9 ticked), 3 in the catalogue
        // already, 1 problem". The last two appear when there is something to count.
        QString summary = (scan.cancelled ? QStringLiteral(" Scan cancelled: found ")
                                          : QStringLiteral(" Found "))
            + countOf(scan.copies.size(), "copy", "copies") + QStringLiteral(" (")
            + QString::number(m_model->tickedCount()) + QStringLiteral(" ticked)");
        if (!scan.known.isEmpty())
            summary += QStringLiteral(", ") + QString::number(scan.known.size())
                + QStringLiteral(" in the catalogue already");
        if (!scan.problems.isEmpty())
            summary += QStringLiteral(", ") + countOf(scan.problems.size(), "problem", "problems");
        setStatus(summary);
        if (m_model->rowCount() > 0)
            m_table->selectRow(0);
    }
    // Called directly as well, because an empty list selects nothing and so sends no signal to
    // refresh the pane.
    currentRowChanged();
    // The user asked to close during the scan. The runner is idle now, so closeEvent lets the
    // window go this time.
    if (m_closeWhenDone)
        close();
}

// Takes down the ticked rows and the support before it starts, so that a second attempt after the
// conversion question stores the same copies under the same support.
void Form_Scan::storeTicked()
{
    if (isRunning())
        return;
    m_storeRows = m_model->tickedRows();
    if (m_storeRows.isEmpty()) {
        setStatus(QStringLiteral(" Tick the copies to store"));
        return;
    }
    m_storeSupport = m_support->currentText().trimmed();
    if (m_storeSupport.isEmpty())
        m_storeSupport = QStringLiteral("DivX");
    // The first attempt refuses to convert the catalogue; only the user's answer in storeEnded
    // leads to a run that does.
    startStore(Class_myDB::Conversion::Refuse);
}

// Builds the job from m_storeRows and m_storeSupport, which storeTicked must have set. storeEnded
// calls this again with ToUtf8 when the user agrees to convert.
void Form_Scan::startStore(Class_myDB::Conversion conversion)
{
    ScanRunner::StoreJob job;
    job.cataloguePath = m_state.MovieCataloguePath;
    for (int row : std::as_const(m_storeRows))
        job.copies.append(m_model->copy(row));
    job.support = m_storeSupport;
    job.duplicates = m_replace->isChecked() ? DuplicateChoice::Replace : DuplicateChoice::Skip;
    job.conversion = conversion;
    job.indexPath = LocalIndexBuilt(m_state) ? m_state.MovieIndexPath : QString();
    // Set before setRunning, whose updateCommands reads it to lock the list.
    m_storing = true;
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    setStatus(QStringLiteral(" Storing ") + countOf(job.copies.size(), "copy", "copies")
        + QStringLiteral("..."));
    m_runner->startStore(std::move(job));
    setRunning(true);
}

// Sorts the outcome into four: cancelled, text the catalogue cannot hold, any other failure, and
// stored. Just the last marks rows and tells the listeners; the others leave the ticks alone, so
// the user can try again.
void Form_Scan::storeEnded(const Result<ScanStoreReport> &result)
{
    // Cleared before the outcome is looked at, since the conversion branch may start another
    // store, which sets it again.
    m_storing = false;
    setRunning(false);
    if (result.ok() && result->cancelled) {
        m_bar->setValue(0);
        // When the window is waiting to close, the question is not asked, and the result is
        // handled as an ordinary failure below.
        setStatus(QStringLiteral(" Store cancelled: nothing was stored"));
    } else if (!result.ok() && result.status().isUnstorable() && !m_closeWhenDone) {
        // Characters the catalogue's code page lacks: stored only when the user converts it.
        const QString holder = QStringLiteral("scan");
        if (m_services.messages
            && m_services.messages->ShowMessage(
                conversionQuestion(holder, result.status()), u'Q')) {
            // Returns at once after the restart: the code at the end would empty m_storeRows,
            // which the new run still needs when it comes back here.
            startStore(Class_myDB::Conversion::ToUtf8);
            return;
        }
        m_bar->setValue(0);
        setStatus(QStringLiteral(" Not stored: the catalogue was not converted"));
        m_report->setPlainText(unstorableMessage(holder, result.status()));
    } else if (!result.ok()) {
        m_bar->setValue(0);
        setStatus(QStringLiteral(" Store failed"));
        m_report->setPlainText(result.error());
        if (m_services.messages)
            m_services.messages->ShowMessage(result.error(), u'I');
    } else {
        m_bar->setValue(100);
        const ImportReport &report = result->report;
        // Skipped copies are named by their first file.
        QHash<int, QString> skipped;
        // The report knows a copy by the shown path of its first file, not by its row, so each
        // skip is matched back to the rows that were sent. One that matches no row is still
        // counted in the summary but marks nothing in the list.
        for (const ImportSkip &skip : report.skipped) {
            for (int row : std::as_const(m_storeRows)) {
                const ScannedCopy &copy = m_model->copy(row);
                if (!copy.files.isEmpty() && copy.files.front().displayPath == skip.place)
                    skipped.insert(row, skip.reason);
            }
        }
        // Gets all the rows sent; those in `skipped` carry their reason, so the model can tell
        // them from the stored ones.
        m_model->markStored(m_storeRows, skipped);
        // A replaced copy counts as stored too: 4 imported, 1 replaced and 2 skipped read " Stored
        // 5 copies (1 replaced), skipped 2".
        const qsizetype added = report.imported + report.replaced;
        QString summary = QStringLiteral(" Stored ") + countOf(added, "copy", "copies");
        if (report.replaced > 0)
            summary += QStringLiteral(" (") + QString::number(report.replaced)
                + QStringLiteral(" replaced)");
        if (!report.skipped.isEmpty())
            summary += QStringLiteral(", skipped ") + QString::number(report.skipped.size());
        setStatus(summary);
        m_report->setPlainText(ImportDetails(report).join(u'\n'));
        emit stored(summary);
    }
    m_storeRows.clear();
    // Refreshes the pane now that m_storing is off and the rows may no longer be open to storing.
    currentRowChanged();
    if (m_closeWhenDone)
        close();
}

// Only asks the runner to stop. The run ends later through scanEnded or storeEnded, which put the
// controls back.
void Form_Scan::cancel()
{
    if (!isRunning())
        return;
    m_runner->cancel();
    // One request is enough; setRunning enables the button again for the next run.
    m_cancel->setEnabled(false);
    setStatus(QStringLiteral(" Cancelling..."));
}

// Fills the pane from the current row, or empties it when there is none, and enables the fields a
// copy that can still be stored may change. It runs for a new selection, for a change made in the
// list and at the end of each run, so it must be fit to be repeated at any moment.
void Form_Scan::currentRowChanged()
{
    const int row = currentRow();
    const bool editable = row >= 0 && m_model->canStore(row) && !m_storing;
    // Clearing and filling the film box sends currentIndexChanged, which filmChosen would
    // otherwise take for the user's choice and write to the model.
    m_filling = true;
    m_film->clear();
    if (row >= 0) {
        const ScannedCopy &copy = m_model->copy(row);
        for (const FilmCandidate &film : copy.candidates)
            m_film->addItem(film.row() + QStringLiteral("  \u2013 ")
                + confidenceName(film.confidence)
                + (film.type.isEmpty() || film.type == u"movie"
                        ? QString()
                        : QStringLiteral(", ") + film.type));
        // Stands after the candidates, so its index equals their number: with 3 candidates, items
        // 0 to 2 are films and item 3 means none. filmChosen relies on this order.
        m_film->addItem(QStringLiteral("(no film: the title as read from the name)"));
        m_film->setCurrentIndex(copy.chosenFilm() ? copy.chosen : m_film->count() - 1);
        // Setting the same text again would move the cursor to the end, so the box is touched just
        // when it differs.
        if (m_title->text() != copy.storeTitle)
            m_title->setText(copy.storeTitle);
        // Shows the title the copy gets when the box is left empty.
        m_title->setPlaceholderText(copy.recordTitle());
        // Text the user is typing in the search box is left alone; otherwise the title and year
        // read from the name are offered as a start.
        if (!m_search->hasFocus())
            m_search->setText(
                copy.year > 0 ? copy.title + u' ' + QString::number(copy.year) : copy.title);
    } else {
        m_title->clear();
        m_title->setPlaceholderText(QString());
        m_search->clear();
    }
    m_filling = false;
    m_film->setEnabled(editable);
    m_title->setEnabled(editable);
    // The search needs an index as well as an editable copy; the tooltip tells the user which step
    // is missing when there is none.
    const bool indexBuilt = LocalIndexBuilt(m_state);
    m_search->setEnabled(editable && indexBuilt);
    m_searchButton->setEnabled(editable && indexBuilt);
    m_searchButton->setToolTip(indexBuilt
            ? QStringLiteral("Search the movie index for the right film")
            : QStringLiteral("Build the movie index in CONFIG to search it"));
}

void Form_Scan::filmChosen(int item)
{
    const int row = currentRow();
    if (m_filling || row < 0)
        return;
    const ScannedCopy &copy = m_model->copy(row);
    // The "no film" item lies past the candidates and becomes -1, as does the -1 Qt sends for an
    // empty box.
    const int candidate = item >= 0 && item < copy.candidates.size() ? item : -1;
    // Keeps the model's dataChanged from refilling the film box while it is still handling the
    // choice.
    m_filling = true;
    m_model->chooseFilm(row, candidate);
    // A film chosen by hand is a reviewed copy: it is ticked for storing.
    if (candidate >= 0)
        m_model->setTicked(row, true);
    m_filling = false;
    // The pane was not refilled, so the one thing in it that depends on the film is updated here.
    // The copy is fetched again to read it after the change.
    m_title->setPlaceholderText(m_model->copy(row).recordTitle());
}

// Passes each keystroke to the model. The flag keeps the resulting dataChanged from rewriting the
// pane while the user types in it.
void Form_Scan::titleEdited()
{
    const int row = currentRow();
    if (m_filling || row < 0)
        return;
    m_filling = true;
    m_model->setStoreTitle(row, m_title->text());
    m_filling = false;
}

// Opens the index at the first search and keeps it for the later ones. A null result means there
// is no built index or it would not open; in the second case the reason is already on screen.
MovieIndex *Form_Scan::searchIndexHandle()
{
    if (!m_index && LocalIndexBuilt(m_state)) {
        auto index = std::make_unique<MovieIndex>();
        const Status opened = index->open(m_state.MovieIndexPath);
        if (!opened) {
            setStatus(QStringLiteral(" The movie index cannot be opened"));
            m_report->setPlainText(opened.error());
            return nullptr;
        }
        // Kept only after a successful open, so a failed one is tried afresh at the next search.
        m_index = std::move(index);
    }
    return m_index.get();
}

// Looks up the typed text in the index and gives the current copy the films found. A search
// without a match or with an error leaves the copy's candidates as they were.
void Form_Scan::searchIndex()
{
    const int row = currentRow();
    const QString text = m_search->text().trimmed();
    if (row < 0 || !m_model->canStore(row) || text.isEmpty() || m_storing)
        return;
    MovieIndex *index = searchIndexHandle();
    if (!index)
        return;
    // The text is read like a release name to separate title, year and IMDb id. If that gives no
    // id, the whole text is searched for one; if no title is left, the text itself serves as
    // title.
    const ReleaseName name = ParseReleaseName(text);
    const QString id = name.imdbId.isEmpty() ? FindImdbId(text) : name.imdbId;
    FilmMatcher matcher(index);
    auto found = matcher.match(name.title.isEmpty() ? text : name.title, name.year, id);
    if (!found) {
        setStatus(QStringLiteral(" The movie index cannot be searched"));
        m_report->setPlainText(found.error());
        return;
    }
    if (found->isEmpty()) {
        setStatus(QStringLiteral(" No film of the index matches \u201c") + text
            + QStringLiteral("\u201d"));
        return;
    }
    // Taken first, because the next line moves the list out of `found`.
    const qsizetype count = found->size();
    // m_filling stays off here, unlike in filmChosen, so a change the model reports for this row
    // refills the pane with the new films.
    m_model->setCandidates(row, std::move(found).value());
    m_model->setTicked(row, true);
    setStatus(QStringLiteral(" ") + countOf(count, "film", "films")
        + QStringLiteral(" found: the first is chosen"));
    // Puts the user on the film box, where another of the films found can be picked with the arrow
    // keys.
    m_film->setFocus();
}

// During a run the close is refused and remembered; scanEnded or storeEnded calls close() again
// when the run is over.
void Form_Scan::closeEvent(QCloseEvent *event)
{
    if (isRunning()) {
        // A store under way writes its file whole or not at all; the window closes after it.
        m_closeWhenDone = true;
        cancel();
        event->ignore();
        return;
    }
    // Reset so that, if the window is shown again, the end of its next run does not close it.
    m_closeWhenDone = false;
    QWidget::closeEvent(event);
}

/*
 * Lets the user choose a collection file, see how it will be stored and import it into the
 * catalogue. A new file or a changed choice goes through reread(), whose worker fills an outcome
 * that readEnded() turns into m_data and a preview. Importing copies m_data, completes the copy
 * and stores it on the runner's thread, and storeEnded() reports the result or asks about a
 * conversion and stores again. m_job lets one step run at a time, and m_filling keeps the
 * controls' handlers quiet while the code itself sets them.
 */
#include "import/gui/Form_Import.h"

#include "catalogue/MovieRecord.h"
#include "engine/Class_myDB.h"
#include "engine/RecordRules.h"
#include "import/gui/ImportRunner.h"
#include "moviedata/MovieIndex.h"
#include "platform/gui/WindowServices.h"
#include "shell/AppState.h"

#include <QButtonGroup>
#include <QCheckBox>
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
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The preview shows the first rows with the fields a collector checks first.
constexpr int PreviewRows = 50;
// The headings and the cells of the preview both walk this array, so its order is the order of the
// columns and its size is their number.
const int PreviewFields[]
    = { MovieField::Support, MovieField::Movie, MovieField::Year, MovieField::Director,
          MovieField::Genre, MovieField::Length, MovieField::Cast, MovieField::LendTo };

// The order must match ImportFormat: loadFile() uses a format's value as a row of the combo box,
// and reread() turns the row back into a format.
const char *const FormatCaptions[] = { "Tellico", "GCstar", "Ant Movie Catalog", "CSV" };

// The movie field of a column is in its "Field" cell (Qt::UserRole, -1 to skip it).
constexpr int FieldRole = Qt::UserRole;

// Any negative field reads as "(skip)"; any other must be a valid index into MovieField::names().
QString fieldCaption(int field)
{
    return field < 0 ? QStringLiteral("(skip)") : MovieField::names()[size_t(field)];
}

// The field of a column is chosen in a combo box that exists only while its cell is edited: a
// file of many columns costs a row of the table each, not a widget each.
class FieldDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("Combo_Field"));
        // The skip entry comes first, so field f sits in row f + 1 and row 0 is the fallback
        // setEditorData() relies on.
        combo->addItem(fieldCaption(-1), -1);
        for (int f = 0; f < MovieField::Count; ++f)
            combo->addItem(fieldCaption(f), f);
        // A choice takes effect at once, as a combo box in the cell itself would.
        connect(combo, &QComboBox::currentIndexChanged, this,
            [this, combo] { emit const_cast<FieldDelegate *>(this)->commitData(combo); });
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // Without the blocker, showing the cell's present field would count as a choice: it would
        // be committed to the table and could start a new reading.
        const QSignalBlocker quiet(combo);
        // findData() gives -1 for a value the list lacks, and the lower bound of 0 turns that into
        // "(skip)".
        combo->setCurrentIndex(std::max(0, combo->findData(index.data(FieldRole))));
    }

    // Writes the caption and the field number back to the cell. The table's itemChanged then leads
    // to reread(), which collects the numbers, not the captions.
    void setModelData(
        QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // Both roles at once: the table reports one change.
        model->setItemData(index,
            { { Qt::DisplayRole, combo->currentText() }, { FieldRole, combo->currentData() } });
    }
};

} // namespace

// What a reading on the thread hands back.
struct Form_Import::ReadOutcome
{
    // Empty until the worker has assigned it. readEnded() dereferences it without a test, so the
    // work must have run to its end before that call.
    std::optional<Result<ImportData>> read;
    // Filled beside the result, and taken over by readEnded() for CSV files only, even when the
    // reading failed.
    CsvLayout layout;
};

// What a store on the thread hands back.
struct Form_Import::StoreOutcome
{
    // Empty until the worker has stored or failed; storeEnded() dereferences it without a test.
    std::optional<Result<ImportReport>> report;
};

// The file box loses its focus while the window's children are destroyed and then reports
// editingFinished; by then this window is gone, so its handler is cut off first. A step under
// way is asked to stop and waited for before the window's data goes.
Form_Import::~Form_Import()
{
    m_file->disconnect(this);
    // The base class destroys child objects only after this class's members are gone, which would
    // be too late for callbacks that use them, so the runner is deleted here by hand.
    delete m_runner;
}

// The movies are stored on the import's thread through an engine of its own: the main
// window's engine reports to the main window, which only its own thread may touch.
Form_Import::Form_Import(
    AppState &state, [[maybe_unused]] Class_myDB &db, const Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_state(state)
    , m_services(services)
{
    setObjectName(QStringLiteral("Form_Import"));
    setWindowTitle(QStringLiteral("Reeldex - Import Data"));
    // An accepted close also destroys the window, so code that runs after an event loop of its
    // own, such as a message box, cannot count on this object still being there.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    hideOnEscape(this);
}

// Creates the controls from top to bottom and connects each one to the step it starts. Handlers
// that the code could trigger by setting a control test m_filling first.
void Form_Import::buildControls()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(8);

    auto *source = new QGridLayout;
    source->setHorizontalSpacing(6);
    source->setVerticalSpacing(6);
    auto *fileLabel = new QLabel(QStringLiteral("File:"), this);
    fileLabel->setObjectName(QStringLiteral("Label_ImportFile"));
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("Text_ImportFile"));
    m_file->setMinimumWidth(360);
    fileLabel->setBuddy(m_file);
    // Enter can report the end of editing though nothing was typed. Comparing with m_path keeps
    // the same file from being read again, and an emptied box leaves the loaded file in place.
    connect(m_file, &QLineEdit::editingFinished, this, [this] {
        if (m_file->text() != m_path && !m_file->text().isEmpty())
            loadFile(m_file->text());
    });
    m_chooseFile = new QToolButton(this);
    m_chooseFile->setObjectName(QStringLiteral("Command_ImportFile"));
    m_chooseFile->setText(QStringLiteral(". . ."));
    m_chooseFile->setToolTip(QStringLiteral("Select the file to import"));
    connect(m_chooseFile, &QToolButton::clicked, this, &Form_Import::chooseFile);
    source->addWidget(fileLabel, 0, 0);
    source->addWidget(m_file, 0, 1, 1, 3);
    source->addWidget(m_chooseFile, 0, 4);

    auto *formatLabel = new QLabel(QStringLiteral("Format:"), this);
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("Combo_ImportFormat"));
    for (const char *caption : FormatCaptions)
        m_format->addItem(QString::fromLatin1(caption));
    formatLabel->setBuddy(m_format);
    connect(m_format, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            reread();
    });
    m_separatorLabel = new QLabel(QStringLiteral("Separator:"), this);
    m_separator = new QComboBox(this);
    m_separator->setObjectName(QStringLiteral("Combo_Separator"));
    // Each entry carries its separator as a one-character string: the handler below takes its
    // first character, and readEnded() looks a detected separator up by the same kind of string.
    m_separator->addItem(QStringLiteral("Comma"), QStringLiteral(","));
    m_separator->addItem(QStringLiteral("Semicolon"), QStringLiteral(";"));
    m_separator->addItem(QStringLiteral("Tab"), QStringLiteral("\t"));
    m_separatorLabel->setBuddy(m_separator);
    connect(m_separator, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling) {
            // From here on the readings use the user's separator instead of detecting one, until
            // loadFile() sets it back to a null character.
            m_chosenSeparator = m_separator->currentData().toString().at(0);
            m_layout.header.clear(); // new columns: guess their fields again
            reread();
        }
    });
    // IMDb's lists hold series, episodes and games beside the movies; they are left out (and
    // counted) unless the user asks for every type.
    m_allTypes = new QCheckBox(QStringLiteral("Series, episodes and other titles too"), this);
    m_allTypes->setObjectName(QStringLiteral("Check_AllTypes"));
    m_allTypes->setToolTip(QStringLiteral(
        "A list that gives each title's type (an IMDb export) is read for its movies only; "
        "tick this to take every title"));
    connect(m_allTypes, &QCheckBox::toggled, this, [this] {
        if (!m_filling)
            reread();
    });
    source->addWidget(formatLabel, 1, 0);
    source->addWidget(m_format, 1, 1);
    source->addWidget(m_separatorLabel, 1, 2, Qt::AlignRight);
    source->addWidget(m_separator, 1, 3, Qt::AlignLeft);
    source->addWidget(m_allTypes, 2, 1, 1, 3);
    source->setColumnStretch(1, 1);
    source->setColumnStretch(3, 1);
    root->addLayout(source);

    m_mappingLabel = new QLabel(QStringLiteral("Columns (the first row of the file):"), this);
    root->addWidget(m_mappingLabel);
    m_mapping = new QTableWidget(0, 2, this);
    m_mapping->setObjectName(QStringLiteral("Table_Mapping"));
    m_mapping->setHorizontalHeaderLabels({ QStringLiteral("Column"), QStringLiteral("Field") });
    m_mapping->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_mapping->verticalHeader()->hide();
    m_mapping->setTabKeyNavigation(false); // Tab leaves the tables; the arrows move in them
    m_mapping->setItemDelegateForColumn(1, new FieldDelegate(m_mapping));
    // Any of the usual ways into a cell opens the combo box at once, so the field column behaves
    // as if each cell held one.
    m_mapping->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_mapping->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_mapping, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Only the field column matters to a reading. Without the m_filling test, the cells that
        // fillMapping() sets would each ask for another reading.
        if (!m_filling && item->column() == 1)
            reread();
    });
    m_mapping->setMinimumHeight(110);
    m_mapping->setMaximumHeight(170);
    root->addWidget(m_mapping);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Label_ImportCount"));
    root->addWidget(m_count);
    m_preview = new QTableWidget(0, int(std::size(PreviewFields)), this);
    m_preview->setObjectName(QStringLiteral("Table_Preview"));
    QStringList heads;
    for (int f : PreviewFields)
        heads.append(MovieField::names()[size_t(f)]);
    m_preview->setHorizontalHeaderLabels(heads);
    m_preview->horizontalHeader()->setStretchLastSection(true);
    m_preview->verticalHeader()->hide();
    m_preview->setTabKeyNavigation(false);
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setAlternatingRowColors(true);
    m_preview->setMinimumHeight(160);
    root->addWidget(m_preview, 1);

    auto *duplicates = new QGroupBox(
        QStringLiteral("Movies whose support and title the catalogue holds already"), this);
    auto *dupRow = new QHBoxLayout(duplicates);
    // Radio buttons with the same parent exclude one another, so no button group is needed.
    // startStore() asks for Replace and Keep both and takes Skip as what remains.
    m_skip = new QRadioButton(QStringLiteral("Skip them"), duplicates);
    m_skip->setObjectName(QStringLiteral("Option_Skip"));
    m_skip->setChecked(true);
    m_replace = new QRadioButton(QStringLiteral("Replace them"), duplicates);
    m_replace->setObjectName(QStringLiteral("Option_Replace"));
    m_keepBoth = new QRadioButton(QStringLiteral("Keep both when the years differ"), duplicates);
    m_keepBoth->setObjectName(QStringLiteral("Option_KeepBoth"));
    m_keepBoth->setToolTip(
        QStringLiteral("A remake is stored with its year after the title: \"Solaris (2002)\""));
    dupRow->addWidget(m_skip);
    dupRow->addWidget(m_replace);
    dupRow->addWidget(m_keepBoth);
    dupRow->addStretch(1);
    root->addWidget(duplicates);

    // What the file does not give: a support for the movies without one, and the fields the
    // local movie index knows.
    auto *complete = new QHBoxLayout;
    complete->setSpacing(6);
    auto *supportLabel = new QLabel(QStringLiteral("Support for movies without one:"), this);
    m_support = new QLineEdit(this);
    m_support->setObjectName(QStringLiteral("Text_ImportSupport"));
    m_support->setMaximumWidth(140);
    m_support->setToolTip(QStringLiteral("Given to every movie the file names no support for"));
    supportLabel->setBuddy(m_support);
    // The support is no part of the reading: a change redraws the preview from m_data, and the
    // value enters the records themselves only in prepared().
    connect(m_support, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            showPreview();
    });
    m_fill = new QCheckBox(QStringLiteral("Complete from the movie index"), this);
    m_fill->setObjectName(QStringLiteral("Check_FillFromIndex"));
    m_fill->setToolTip(QStringLiteral(
        "Fills the empty fields of each movie found in the local movie index by its IMDb id, "
        "or by its exact title and year"));
    complete->addWidget(supportLabel);
    complete->addWidget(m_support);
    complete->addSpacing(18);
    complete->addWidget(m_fill);
    complete->addStretch(1);
    root->addLayout(complete);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ImportBar"));
    // Progress is shown as a percentage: the runner's values go straight to the bar, and a
    // finished reading or store sets it to 100.
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Command_ImportCancel"));
    m_cancel->setToolTip(QStringLiteral("Stop reading the file"));
    m_cancel->setEnabled(false);
    connect(m_cancel, &QPushButton::clicked, this, &Form_Import::cancelReading);
    auto *barRow = new QHBoxLayout;
    barRow->addWidget(m_bar, 1);
    barRow->addWidget(m_cancel);
    root->addLayout(barRow);
    m_runner = new ImportRunner(this);
    connect(m_runner, &ImportRunner::progress, m_bar, &QProgressBar::setValue);

    m_report = new QPlainTextEdit(this);
    m_report->setObjectName(QStringLiteral("Text_ImportReport"));
    m_report->setReadOnly(true);
    m_report->setTabChangesFocus(true);
    m_report->setPlaceholderText(QStringLiteral("The report of the import appears here."));
    m_report->setMaximumHeight(90);
    root->addWidget(m_report);

    auto *buttons = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Import_Status"));
    m_status->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Keeps room for one line of text and the frame while the status is empty, so the row does not
    // change its height with each message.
    m_status->setMinimumHeight(m_status->fontMetrics().height() + 6);
    m_import = new QPushButton(QStringLiteral("Import"), this);
    m_import->setObjectName(QStringLiteral("Command_Import"));
    m_import->setEnabled(false);
    m_import->setDefault(true);
    connect(m_import, &QPushButton::clicked, this, &Form_Import::importMovies);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("Command_ImportClose"));
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_import);
    buttons->addWidget(m_close);
    root->addLayout(buttons);

    // Each call puts its second control right after its first, so the calls form one chain in the
    // order of the window. A new control must be linked to both of its neighbours.
    setTabOrder(m_file, m_chooseFile);
    setTabOrder(m_chooseFile, m_format);
    setTabOrder(m_format, m_separator);
    setTabOrder(m_separator, m_allTypes);
    setTabOrder(m_allTypes, m_mapping);
    setTabOrder(m_mapping, m_preview);
    setTabOrder(m_preview, m_skip);
    setTabOrder(m_skip, m_replace);
    setTabOrder(m_replace, m_keepBoth);
    setTabOrder(m_keepBoth, m_support);
    setTabOrder(m_support, m_fill);
    setTabOrder(m_fill, m_cancel);
    setTabOrder(m_cancel, m_report);
    setTabOrder(m_report, m_import);
    setTabOrder(m_import, m_close);
    // Must come last, as it touches controls from all over the window. With no file chosen it
    // empties the tables, shows or hides the CSV controls by the format, and leaves Import and
    // Cancel disabled.
    showPreview();
}

void Form_Import::setStatus(const QString &text)
{
    m_status->setText(text);
}

void Form_Import::chooseFile()
{
    // Without a dialog service the button does nothing, and during a store the file must not
    // change. An empty answer below means that no file was chosen and the present one stays.
    if (!m_services.fileDialogs || m_job == Job::Storing)
        return;
    const QString chosen = m_services.fileDialogs->openFile(
        QStringLiteral("Select the file to import"), m_path,
        QStringLiteral("Collections (*.tc *.xml *.gcs *.csv *.tsv *.txt *.zip);;All files (*)"));
    if (!chosen.isEmpty())
        loadFile(chosen);
}

// Starts over with a new file: the layout, the chosen separator and the old report are forgotten
// before the first reading. If another reading is under way, m_path is already the new one when
// reread() runs again.
void Form_Import::loadFile(const QString &path)
{
    if (m_job == Job::Storing)
        return;
    m_path = path;
    m_file->setText(path);
    // An empty header makes reread() send no mapping, so the fields chosen for the previous file
    // are not applied to this one.
    m_layout = CsvLayout();
    m_chosenSeparator = QChar();
    // Both index changes would otherwise call their handlers: readings would start too early, and
    // the separator's handler would record a comma as the user's own choice.
    m_filling = true;
    m_format->setCurrentIndex(int(DetectImportFormat(path)));
    m_separator->setCurrentIndex(0);
    m_filling = false;
    m_report->clear();
    m_bar->setValue(0);
    reread(); // the separator is detected on this first reading
}

// The single way into a reading. It takes the path and the choices from the window as they are
// now, so callers change a control or a member first and then call it.
void Form_Import::reread()
{
    if (m_job == Job::Storing)
        return;
    if (m_job == Job::Reading) {
        // The reading under way used the old choices: it stops, and this one follows.
        m_rereadPending = true;
        // The thread is not waited for here. readEnded() sees m_rereadPending and calls reread()
        // again, so several changes made during one reading lead to one new reading with the
        // latest choices.
        m_runner->cancel();
        return;
    }
    // What was read with the old choices must not be imported, so it goes before the new reading
    // starts, and updateCommands() then keeps Import disabled.
    m_data.reset();
    if (m_path.isEmpty()) {
        showPreview();
        return;
    }
    const auto format = ImportFormat(m_format->currentIndex());
    CsvOptions options;
    options.separator = m_chosenSeparator;
    options.allTypes = m_allTypes->isChecked();
    // The mapping is sent only once a reading has given the header. After a new file or another
    // separator the header is empty, and the reader works out the fields itself.
    if (format == ImportFormat::Csv && !m_layout.header.isEmpty()) {
        // The columns' fields as the user set them.
        for (int row = 0; row < m_mapping->rowCount(); ++row) {
            const QTableWidgetItem *item = m_mapping->item(row, 1);
            const int field = item ? item->data(FieldRole).toInt() : -1;
            // Row r of the table stands for column r of the file. If column 0 is headed "Title"
            // and set to the Movie field, the entry is "Title" with that field's name; a skipped
            // column (-1) gets an empty name.
            options.mapping.insert(m_layout.header.value(row),
                field < 0 ? QString() : MovieField::names()[size_t(field)]);
        }
    }
    // From here until readEnded() the window counts as reading: Cancel is enabled, Import is not,
    // and further changes go the pending way above.
    m_job = Job::Reading;
    m_bar->setValue(0);
    setStatus(QStringLiteral(" Reading the file..."));
    m_preview->setRowCount(0);
    m_count->setText(QStringLiteral("Reading the file..."));
    updateCommands();
    // Both callbacks share the outcome, so it lives as long as either needs it. The worker writes
    // it and the end callback reads it afterwards.
    auto outcome = std::make_shared<ReadOutcome>();
    // The worker gets copies of the path, format and options, because it must not touch the
    // window's members or controls while the user goes on using them.
    m_runner->start(
        [path = m_path, format, options, outcome](const ImportControl &control) {
            outcome->read = ReadAnyCollection(path, format, options, &outcome->layout, control);
        },
        [this, format, outcome] { readEnded(format, *outcome); });
}

// Takes over the result of a reading. The job is cleared first, since a pending reread() would
// otherwise take this reading as still running and only ask for another cancel.
void Form_Import::readEnded(ImportFormat format, const ReadOutcome &outcome)
{
    m_job = Job::None;
    const bool cancelled = m_runner->cancelRequested();
    // The choices have changed since this reading began, so its outcome is dropped, even if it
    // finished before the cancel reached it.
    if (m_rereadPending) {
        m_rereadPending = false;
        reread();
        return;
    }
    // The layout is shown even after a failed reading, so the user can correct the separator or
    // the columns and try again.
    if (format == ImportFormat::Csv) {
        m_layout = outcome.layout;
        // Shows the separator the reading used without making it the user's choice:
        // m_chosenSeparator stays as it was, so detection goes on for later readings. One that the
        // list lacks shows as the first entry.
        m_filling = true;
        m_separator->setCurrentIndex(
            std::max(0, m_separator->findData(QString(m_layout.separator))));
        m_filling = false;
    }
    const Result<ImportData> &read = *outcome.read;
    // The cancel request only picks the wording here. A reading that ended well in spite of it
    // passes this test and is shown like any other.
    if (!read) {
        m_bar->setValue(0);
        setStatus(cancelled ? QStringLiteral(" Reading cancelled")
                            : QStringLiteral(" The file cannot be imported"));
        m_report->setPlainText(read.error());
        showPreview();
        return;
    }
    m_bar->setValue(100);
    m_data = read.value();
    // A file without any support (an IMDb or Letterboxd export) gets "DVD" unless the user
    // typed another.
    const bool noSupportColumn = format == ImportFormat::Csv
        ? !m_layout.fields.contains(MovieField::Support)
        : !AnyMovieHasSupport(*m_data);
    // For CSV a column mapped to Support is enough, even if its cells are empty; the other formats
    // are judged by their movies. m_filling holds back the preview the new text would draw, as it
    // is drawn once at the end.
    if (noSupportColumn && m_support->text().trimmed().isEmpty()) {
        m_filling = true;
        m_support->setText(QStringLiteral("DVD"));
        m_filling = false;
    }
    setStatus(QString());
    m_report->clear();
    // A CSV file of a recognised kind gets its name in the status line; an empty name leaves the
    // line blank.
    if (const QString kind = CsvKindName(m_layout.kind);
        format == ImportFormat::Csv && !kind.isEmpty())
        setStatus(u' ' + kind);
    showPreview();
}

// Rebuilds the column table from m_layout and shows the CSV controls only for that format. The
// caller must have set m_filling, since setting the cells reports changes that would otherwise
// start readings.
void Form_Import::fillMapping()
{
    m_mapping->setRowCount(0);
    const bool csv = ImportFormat(m_format->currentIndex()) == ImportFormat::Csv;
    m_mapping->setVisible(csv);
    m_mappingLabel->setVisible(csv);
    m_separator->setVisible(csv);
    m_separatorLabel->setVisible(csv);
    m_allTypes->setVisible(csv);
    if (!csv)
        return;
    m_mapping->setRowCount(int(m_layout.header.size()));
    for (int row = 0; row < m_layout.header.size(); ++row) {
        auto *name = new QTableWidgetItem(m_layout.header[row]);
        // Enabled but neither selectable nor editable: the heading is only shown, and the choice
        // is made in the cell beside it.
        name->setFlags(Qt::ItemIsEnabled);
        m_mapping->setItem(row, 0, name);
        // A column the layout gives no field for counts as -1 and shows as "(skip)".
        const int field = m_layout.fields.value(row, -1);
        auto *choice = new QTableWidgetItem(fieldCaption(field));
        choice->setData(FieldRole, field);
        choice->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        choice->setToolTip(QStringLiteral("The movie field this column goes into"));
        m_mapping->setItem(row, 1, choice);
    }
}

// Redraws the mapping, the count line and the first movies from m_data, without reading the file.
// It ends in updateCommands() on both paths, so callers need not call it themselves.
void Form_Import::showPreview()
{
    m_filling = true;
    fillMapping();
    m_filling = false;
    m_preview->setRowCount(0);
    // No data means that no file is chosen, or that the last reading failed or was cancelled; the
    // path tells the two cases apart.
    if (!m_data) {
        m_count->setText(m_path.isEmpty() ? QStringLiteral("Choose a file to import.")
                                          : QStringLiteral("Nothing to import."));
        updateCommands();
        return;
    }
    const qsizetype count = m_data->movies.size();
    qsizetype leftOut = 0;
    // otherTypes holds a count for each type of title that was left out; the label gives their
    // sum.
    for (const qsizetype n : std::as_const(m_data->otherTypes))
        leftOut += n;
    // With 120 movies and 3 other titles the line reads "120 movies in the file (3 other titles
    // left out), the first 50 as they will be stored:". With 50 movies or fewer the part about the
    // first ones is left out.
    m_count->setText(QString::number(count)
        + (count == 1 ? QStringLiteral(" movie in the file")
                      : QStringLiteral(" movies in the file"))
        + (leftOut == 0
                ? QString()
                : QStringLiteral(" (%1 other %2 left out)")
                      .arg(leftOut)
                      .arg(leftOut == 1 ? QStringLiteral("title") : QStringLiteral("titles")))
        + (count > PreviewRows ? QStringLiteral(", the first ") + QString::number(PreviewRows)
                    + QStringLiteral(" as they will be stored:")
                               : QStringLiteral(", as they will be stored:")));
    // The smaller number is taken before the cast, so a very large count cannot overflow the int.
    const int rows = int(std::min<qsizetype>(count, PreviewRows));
    m_preview->setRowCount(rows);
    const QString support = CleanField(m_support->text().trimmed());
    for (int r = 0; r < rows; ++r) {
        QStringList fields = m_data->movies[r].text().split(FieldSeparator);
        // Only an empty support is replaced, and only in this copy of the fields; m_data stays as
        // it was read. The size test keeps the index in range when a record splits into fewer
        // fields.
        if (fieldAt(fields, MovieField::Support).isEmpty() && fields.size() > MovieField::Support)
            fields[MovieField::Support] = support;
        for (int c = 0; c < int(std::size(PreviewFields)); ++c) {
            QString text = fieldAt(fields, PreviewFields[c]);
            if (PreviewFields[c] == MovieField::Cast)
                text = SplitCast(text).join(QStringLiteral(", "));
            m_preview->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    m_preview->resizeColumnsToContents();
    updateCommands();
}

// Derives the state of the controls from m_job and m_data alone, so it must be called after either
// of them changes.
void Form_Import::updateCommands()
{
    // A reading that succeeded but found no movie still leaves nothing to import.
    m_import->setEnabled(m_job == Job::None && m_data && !m_data->movies.isEmpty());
    // A store rewrites the catalogue in one go; only a reading can be stopped.
    m_cancel->setEnabled(m_job == Job::Reading);
    // While a store runs, the file, format, separator and columns are locked. During a reading
    // they stay open, because a change there simply replaces the reading.
    m_chooseFile->setEnabled(m_job != Job::Storing);
    m_file->setReadOnly(m_job == Job::Storing);
    m_format->setEnabled(m_job != Job::Storing);
    m_separator->setEnabled(m_job != Job::Storing);
    m_mapping->setEnabled(m_job != Job::Storing);
}

void Form_Import::cancelReading()
{
    if (m_job == Job::Reading) {
        // A new reading waiting behind this one is given up too; otherwise it would start as soon
        // as this one had stopped.
        m_rereadPending = false;
        // This only asks the thread to stop. m_job stays at Reading until readEnded() runs, which
        // also replaces the status set below.
        m_runner->cancel();
        setStatus(QStringLiteral(" Cancelling..."));
    }
}

// Works on a copy, so m_data keeps what the file gave and a refused or failed import can be
// repeated with another support. m_data must hold a value, which importMovies() checks.
ImportData Form_Import::prepared() const
{
    ImportData movies = *m_data;
    GiveSupport(movies, m_support->text());
    return movies;
}

// Prepares the movies and starts the first attempt to store them. Each way out after the job is
// set must reset it, through storeRefused() or storeEnded(), or the window would stay locked.
void Form_Import::importMovies()
{
    if (m_job != Job::None || !m_data)
        return;
    m_importing = true;
    m_job = Job::Storing;
    updateCommands();
    setCursor(Qt::BusyCursor);
    setStatus(QStringLiteral(" Importing..."));
    m_bar->setValue(0);
    ImportData movies = prepared();
    if (m_fill->isChecked()) {
        MovieIndex index;
        Status filled = index.open(m_state.MovieIndexPath);
        // The index is asked only if it could be opened. A failure of either step ends the import
        // before anything is stored, instead of storing movies that are only partly completed.
        if (filled)
            filled = FillFromIndex(movies, index);
        if (!filled) {
            storeRefused(
                QStringLiteral(" Not imported: the movie index cannot be read"), filled.error());
            return;
        }
    }
    // Kept in a member rather than passed along, because a second attempt after the conversion
    // question stores these same completed movies.
    m_storing = std::move(movies);
    // The first attempt may not convert the catalogue: text it cannot hold comes back as an
    // unstorable status, and storeEnded() then asks the user.
    startStore(Class_myDB::Conversion::Refuse);
}

// Undoes what importMovies() set up when the store never started. m_data is kept, so Import is
// enabled again and the user can change a choice and retry.
void Form_Import::storeRefused(const QString &status, const QString &report)
{
    m_importing = false;
    m_job = Job::None;
    m_storing.reset();
    unsetCursor();
    updateCommands();
    setStatus(status);
    m_report->setPlainText(report);
}

// Runs one attempt on the runner's thread. m_storing must be set; it is called once from
// importMovies() and once more if the user agrees to the conversion.
void Form_Import::startStore(Class_myDB::Conversion conversion)
{
    auto outcome = std::make_shared<StoreOutcome>();
    // The buttons are read here because the worker may not touch controls; it gets the finished
    // choice.
    const DuplicateChoice choice = m_replace->isChecked() ? DuplicateChoice::Replace
        : m_keepBoth->isChecked()                         ? DuplicateChoice::KeepBoth
                                                          : DuplicateChoice::Skip;
    // The worker has its own copy of the movies and the path, which leaves m_storing in place for
    // a second attempt. The conversion also goes to the end callback, so that storeEnded() knows
    // whether the question is still open.
    m_runner->start(
        [catalogue = m_state.MovieCataloguePath, data = *m_storing, choice, conversion, outcome](
            const ImportControl &control) {
            Class_myDB engine;
            outcome->report
                = StoreImport(engine, catalogue, data, choice, false, control.progress, conversion);
        },
        [this, outcome, conversion] { storeEnded(*outcome, conversion); });
}

// Ends an attempt in one of four ways: another attempt with conversion, a declined conversion, a
// failure or a success. The last three share the clean-up in the middle.
void Form_Import::storeEnded(const StoreOutcome &outcome, Class_myDB::Conversion conversion)
{
    const Result<ImportReport> &report = *outcome.report;
    // Characters the catalogue's code page lacks: stored only when the user converts it.
    bool declined = false;
    // The question is asked only after an attempt that refused to convert, so it comes at most
    // once. With no message service the refusal is reported as an ordinary failure.
    if (report.status().isUnstorable() && conversion == Class_myDB::Conversion::Refuse
        && m_services.messages) {
        // The message box runs its own event loop, in which this window may be destroyed. The
        // guarded pointer then turns null, and no member may be touched any more. The job is still
        // Storing meanwhile, so closeEvent() refuses a close.
        QPointer<Form_Import> alive(this);
        declined = !m_services.messages->ShowMessage(
            conversionQuestion(QStringLiteral("collection"), report.status()), u'Q');
        if (!alive)
            return;
        if (!declined) {
            // Returns before the clean-up: the job, the busy cursor and m_storing must all last
            // through the second attempt.
            startStore(Class_myDB::Conversion::ToUtf8);
            return;
        }
    }
    // The store is over whatever its result. m_data is still there, so after a refusal or a
    // failure Import is enabled again.
    m_importing = false;
    m_job = Job::None;
    m_storing.reset();
    unsetCursor();
    updateCommands();
    if (declined) {
        // The user said No: nothing was stored, and the file can still be imported later.
        m_bar->setValue(0);
        setStatus(QStringLiteral(" Not imported: the catalogue was not converted"));
        m_report->setPlainText(unstorableMessage(QStringLiteral("collection"), report.status()));
        return;
    }
    if (!report) {
        setStatus(QStringLiteral(" Import failed"));
        m_report->setPlainText(report.error());
        // The message comes last, after the window already shows the failure, and nothing after it
        // uses this object, which may be gone once the box is closed.
        if (m_services.messages)
            m_services.messages->ShowMessage(report.error(), u'I');
        return;
    }
    m_bar->setValue(100);
    const QString summary = ImportSummary(report.value());
    setStatus(summary);
    m_report->setPlainText(ImportDetails(report.value()).join(u'\n'));
    // The same file again would only repeat the skips: it must be chosen anew.
    m_data.reset();
    updateCommands();
    // Set directly, because showPreview() would say that there is nothing to import and clear the
    // rows, which stay visible after an import.
    m_count->setText(QStringLiteral("Imported. Choose another file to import more."));
    // Sent when the window has settled, so a receiver finds the job ended and the commands up to
    // date.
    emit imported(summary);
}

void Form_Import::closeEvent(QCloseEvent *event)
{
    if (m_job == Job::Storing) {
        event->ignore(); // the catalogue is being written; the window closes after it
        return;
    }
    // A reading changes nothing, so the close goes ahead. Without the pending flag cleared, the
    // end of the cancelled reading could start another for a window that is closing.
    if (m_job == Job::Reading) {
        m_rereadPending = false;
        m_runner->cancel();
    }
    QWidget::closeEvent(event);
}

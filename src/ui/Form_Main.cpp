#include "ui/Form_Main.h"

#include "catalogue/BackupCatalogue.h"
#include "catalogue/gui/CatalogueCommands.h"
#include "catalogue/gui/MovieTreePanel.h"
#include "divx/gui/Form_DivX.h"
#include "engine/Class_myDB.h"
#include "engine/PathChecks.h"
#include "engine/Paths.h"
#include "platform/gui/WindowServices.h"
#include "shell/AppState.h"
#include "shell/Preferences.h"
#include "shell/Settings.h"
#include "shell/gui/Form_Config.h"
#include "shell/gui/StatusObserver.h"
#include "widgets/Artwork.h"
#include "widgets/CommandControls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QShortcut>
#include <QSplitter>
#include <QThread>
#include <QTime>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The size the window opens at the first time; the layout keeps every control visible at it.
constexpr QSize MainSize(996, 705);
constexpr int TreeColumnWidth = 300;
// How the width beside the tree column's minimum is shared between the tree and the editor.
constexpr int TreeShare = 2;
constexpr int EditorShare = 3;

QString siteAddress()
{
    return QStringLiteral(REELDEX_SITE_URL);
}

} // namespace

Form_Main::Form_Main(AppState &state, Class_myDB &db, Services services, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_state(state)
    , m_db(db)
    , m_services(services)
{
    setObjectName(QStringLiteral("Form_Main"));
    setWindowTitle(Version::caption());
    setWindowIcon(Artwork::applicationIcon());
    buildWindow();
    m_divx = new Form_DivX(m_state, m_services.screen, this);
    m_divx->setServices(m_services.fileDialogs, m_services.messages);
    m_editor->setDivxWindow(m_divx);
    connect(m_divx, &Form_DivX::technicalDataRead, m_editor, &MovieEditor::applyTechnicalData);
    m_statusObserver = std::make_unique<StatusObserver>(m_status);
    m_db.setObserver(m_statusObserver.get());
    addShortcuts();
    resize(MainSize);
}

Form_Main::~Form_Main()
{
    if (m_backupThread)
        m_backupThread->wait();
    m_db.setObserver(nullptr);
}

void Form_Main::buildWindow()
{
    // Creation order is the tab order: the tree column, the editor, then the command bar. A
    // splitter between the tree column and the editor lets the user give the tree more room;
    // the window's growth goes two parts to the tree, three to the editor.
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter_Main"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(14);
    m_splitter->addWidget(buildTreeColumn(m_splitter));
    auto *right = new QWidget(m_splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(8);
    m_editor = new MovieEditor(m_state, m_db, m_services, right);
    rightLayout->addWidget(m_editor, 1);
    rightLayout->addWidget(buildCommandBar(right));
    m_splitter->addWidget(right);
    m_splitter->setStretchFactor(0, TreeShare);
    m_splitter->setStretchFactor(1, EditorShare);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Reeldex_Status"));
    m_status->setFrameShape(QFrame::Panel);
    m_status->setFrameShadow(QFrame::Sunken);
    m_status->setMinimumWidth(TreeColumnWidth);
    m_status->setMinimumHeight(m_status->fontMetrics().height() + 6);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Label_MovieCount"));
    m_count->setFrameShape(QFrame::Panel);
    m_count->setFrameShadow(QFrame::Sunken);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_count->setMinimumWidth(
        m_count->fontMetrics().horizontalAdvance(QStringLiteral("000000 movies listed")) + 12);
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_count);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 6);
    layout->setSpacing(6);
    layout->addWidget(m_splitter, 1);
    layout->addLayout(statusRow);

    connect(m_tree, &MovieTreePanel::entryChosen, this, &Form_Main::treeEntryChosen);
    connect(m_tree, &MovieTreePanel::rebuilt, this, &Form_Main::treeRebuilt);
    connect(m_editor, &MovieEditor::movieStored, this, &Form_Main::movieStored);
    connect(m_editor, &MovieEditor::movieDeleted, m_tree, &MovieTreePanel::RefreshMovieTree);
    connect(m_editor, &MovieEditor::lentMoviesRequested, m_tree, &MovieTreePanel::showLentMovies);
    connect(m_editor, &MovieEditor::queryImdbRequested, this, &Form_Main::queryImdbRequested);
    connect(m_editor, &MovieEditor::directorRequested, this, &Form_Main::directorRequested);
    connect(m_editor, &MovieEditor::filmographyRequested, this, &Form_Main::filmographyRequested);
}

QWidget *Form_Main::buildTreeColumn(QWidget *parent)
{
    auto *column = new QWidget(parent);
    column->setMinimumWidth(TreeColumnWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto *title = new QLabel(column);
    title->setObjectName(QStringLiteral("Image_Title_Reeldex"));
    title->setPixmap(Artwork::titlePicture(QSize(TreeColumnWidth, 74), devicePixelRatioF()));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *site = makeCaptionLabel(QStringLiteral("Label_SiteURL"),
        QStringLiteral("Visit our site - ") + siteAddress(), column);
    site->setAlignment(Qt::AlignCenter);
    site->setToolTip(siteAddress());
    site->setStyleSheet(QStringLiteral("color: palette(link);"));
    connect(site, &ClickLabel::clicked, this, &Form_Main::openWebSite);
    layout->addWidget(site);

    m_tree = new MovieTreePanel(m_state, m_db, m_services, this, column);
    layout->addWidget(m_tree, 1);

    m_catalogueCommands = new CatalogueCommands(
        m_state, m_services, [this] { RefreshMovieTree(); },
        [this] { return m_editor->clearCancel(); }, this);
    // Two rows of three, so each caption keeps its whole width in the column.
    auto *commands = new QHBoxLayout;
    commands->setSpacing(2);
    auto *moreCommands = new QHBoxLayout;
    moreCommands->setSpacing(2);
    connectCommand(
        stackedCommand(commands, QStringLiteral("Command_DBNew"), QStringLiteral("Label_DBNew"),
            QStringLiteral("new"), QStringLiteral("New DB"), column),
        m_catalogueCommands, &CatalogueCommands::newCatalogue);
    connectCommand(
        stackedCommand(commands, QStringLiteral("Command_DBOpen"), QStringLiteral("Label_DBOpen"),
            QStringLiteral("open"), QStringLiteral("Open DB"), column),
        m_catalogueCommands, &CatalogueCommands::openCatalogue);
    connectCommand(stackedCommand(commands, QStringLiteral("Command_DBExport"),
                       QStringLiteral("Label_DBExport"), QStringLiteral("export"),
                       QStringLiteral("Export Data"), column),
        this, &Form_Main::exportRequested);
    connectCommand(stackedCommand(moreCommands, QStringLiteral("Command_DBImport"),
                       QStringLiteral("Label_DBImport"), QStringLiteral("import"),
                       QStringLiteral("Import\u2026"), column),
        this, &Form_Main::importRequested);
    connectCommand(stackedCommand(moreCommands, QStringLiteral("Command_ScanFolder"),
                       QStringLiteral("Label_ScanFolder"), QStringLiteral("scan"),
                       QStringLiteral("Scan folder\u2026"), column),
        this, &Form_Main::scanRequested);
    connectCommand(stackedCommand(moreCommands, QStringLiteral("Command_Config"),
                       QStringLiteral("Label_Config"), QStringLiteral("config"),
                       QStringLiteral("CONFIG"), column),
        this, &Form_Main::openConfig);
    layout->addLayout(commands);
    layout->addLayout(moreCommands);
    return column;
}

QWidget *Form_Main::buildCommandBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    connectCommand(stackedCommand(row, QStringLiteral("Command_ADD"), QStringLiteral("Label_ADD"),
                       QStringLiteral("add"), QStringLiteral("Add / Modify"), bar),
        this, [this] { addModify(); });
    connectCommand(
        stackedCommand(row, QStringLiteral("Command_CLEAR"), QStringLiteral("Label_CLEAR"),
            QStringLiteral("clear"), QStringLiteral("Clear / Cancel"), bar),
        this, [this] { clearCancel(); });
    // The caption "Delete" deletes like its picture.
    connectCommand(
        stackedCommand(row, QStringLiteral("Command_DELETE"), QStringLiteral("Label_DELETE"),
            QStringLiteral("delete"), QStringLiteral("Delete"), bar),
        this, &Form_Main::deleteMovie);
    auto *separator = new QFrame(bar);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    row->addWidget(separator);
    connectCommand(
        stackedCommand(row, QStringLiteral("Command_QueryIMDb"), QStringLiteral("Label_QueryIMDb"),
            QStringLiteral("query"), QStringLiteral("Get Data"), bar),
        this, &Form_Main::queryImdbRequested);
    connectCommand(
        stackedCommand(row, QStringLiteral("Command_Cover"), QStringLiteral("Label_Cover"),
            QStringLiteral("cover"), QStringLiteral("View Cover"), bar),
        this, &Form_Main::coverRequested);
    connectCommand(
        stackedCommand(row, QStringLiteral("Command_Gallery"), QStringLiteral("Label_Gallery"),
            QStringLiteral("gallery"), QStringLiteral("Image Gallery"), bar),
        this, &Form_Main::galleryRequested);
    return bar;
}

namespace {

// Lets the window's command keys reach their shortcuts from any control of the window: the
// override a control asks for them is refused.
class CommandKeysFirst final : public QObject
{
public:
    CommandKeysFirst(QWidget *window, QList<QKeySequence> keys)
        : QObject(window)
        , m_window(window)
        , m_keys(std::move(keys))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
            return false;
        if (static_cast<QWidget *>(watched)->window() != m_window)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!m_keys.contains(QKeySequence(key->keyCombination())))
            return false;
        event->ignore();
        return true;
    }

private:
    QWidget *m_window;
    QList<QKeySequence> m_keys;
};

} // namespace

void Form_Main::addShortcuts()
{
    const struct
    {
        QKeySequence key;
        std::function<void()> run;
        QStringList shownOn; // controls whose tooltips name the key
    } shortcuts[] = {
        { QKeySequence(Qt::CTRL | Qt::Key_S), [this] { addModify(); },
            { QStringLiteral("Command_ADD"), QStringLiteral("Label_ADD") } },
        { QKeySequence(Qt::CTRL | Qt::Key_O), [this] { m_catalogueCommands->openCatalogue(); },
            { QStringLiteral("Command_DBOpen"), QStringLiteral("Label_DBOpen") } },
        { QKeySequence(Qt::CTRL | Qt::Key_F), [this] { m_tree->focusTitleSearch(); },
            { QStringLiteral("Text_TitleFilter") } },
        { QKeySequence(Qt::CTRL | Qt::Key_E), [this] { emit exportRequested(); },
            { QStringLiteral("Command_DBExport"), QStringLiteral("Label_DBExport") } },
        { QKeySequence(Qt::CTRL | Qt::Key_G), [this] { emit queryImdbRequested(); },
            { QStringLiteral("Command_QueryIMDb"), QStringLiteral("Label_QueryIMDb"),
                QStringLiteral("Command_QueryIMDb_MinIco") } },
    };
    QList<QKeySequence> keys;
    for (const auto &s : shortcuts) {
        auto *shortcut = new QShortcut(s.key, this);
        connect(shortcut, &QShortcut::activated, this, s.run);
        keys.append(s.key);
        for (const QString &name : s.shownOn) {
            if (auto *control = findChild<QWidget *>(name))
                showShortcutInToolTip(control, s.key);
        }
    }
    // A text box claims some of these keys for its own editing (Ctrl+E moves to the end of the
    // line in the Emacs-like bindings of many desktops), which would stop the command while
    // the cursor is in one. The window's commands win in every box of this window.
    new CommandKeysFirst(this, std::move(keys));
    // Delete in the movie tree deletes the movie chosen there, after the usual question.
    auto *remove = new QShortcut(
        QKeySequence::Delete, m_tree->view(), nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(remove, &QShortcut::activated, this, [this] {
        if (m_tree->hasSelection())
            deleteMovie();
    });
    for (const char *name : { "Command_DELETE", "Label_DELETE" }) {
        if (auto *control = findChild<QWidget *>(QLatin1String(name)))
            control->setToolTip(QStringLiteral("Delete (Del in the movie list)"));
    }
}

void Form_Main::start(const QString &catalogue)
{
    // The window opens where and as large as it was left; the first time at its first size,
    // centred.
    const Preferences preferences;
    const QByteArray geometry = preferences.mainWindowGeometry();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        resize(MainSize);
        centreOnScreen(this, m_services.screen);
    }
    // The tree keeps the width the user gave it; the first time the two sides share the
    // window as laid out.
    const QByteArray split = preferences.mainWindowSplitter();
    if (split.isEmpty() || !m_splitter->restoreState(split))
        m_splitter->setSizes({ TreeShare * MainSize.width(), EditorShare * MainSize.width() });
    // A settings file that cannot be read (a pipe, a folder) is named; the defaults are used.
    if (const Status settings = LoadSettings(m_state); !settings)
        inform(settings.error());
    const bool catalogueNamed = !catalogue.isEmpty();
    const bool catalogueFound = catalogueNamed && FileIO::exists(catalogue);
    // The people catalogue, the settings file or a backup named on the command line is
    // refused as Open DB refuses it; the last catalogue is opened instead.
    const QString refusal
        = catalogueFound ? CatalogueCommands::ownFileRefusal(m_state, catalogue) : QString();
    const bool catalogueTaken = catalogueFound && refusal.isEmpty();
    if (catalogueTaken)
        m_state.MovieCataloguePath = catalogue;
    // The catalogues are opened for their backups now, so the backups hold what they hold at
    // start-up; the copying, tens of megabytes for a large collection, goes on while the
    // tree fills. A catalogue that lost most of its records replaces its backup only when
    // the user says so.
    waitForBackup();
    auto backup = std::make_shared<CatalogueBackup>(m_state, [this](const QString &question) {
        return m_services.messages && m_services.messages->ShowMessage(question, u'Q');
    });
    m_backupThread.reset(QThread::create([this, backup] {
        m_backupStatus = backup->run();
        QMetaObject::invokeMethod(this, &Form_Main::waitForBackup, Qt::QueuedConnection);
    }));
    m_backupThread->start();
    RefreshMovieTree();
    m_state.MovieModified = false;
    if (m_services.random)
        m_services.random->seed(quint32(QTime::currentTime().msecsSinceStartOfDay()));
    show();
    if (catalogueTaken) {
        const Status saved = SaveSettings(m_state);
        if (!saved.ok())
            inform(saved.error());
    } else if (!refusal.isEmpty()) {
        inform(refusal);
    } else if (catalogueNamed) {
        inform(QStringLiteral("DB not found!"));
    }
}

void Form_Main::waitForBackup()
{
    if (!m_backupThread)
        return;
    m_backupThread->wait();
    m_backupThread.reset();
    if (!m_backupStatus.ok())
        inform(m_backupStatus.error());
    m_backupStatus = Status::success();
}

void Form_Main::closeEvent(QCloseEvent *event)
{
    if (m_state.MovieModified) {
        const MessageService::SaveAnswer answer = m_services.messages->AskToSave(
            QStringLiteral("Some data has been modified, do you want to save them?"));
        // A save the user asked for that is refused or cannot be written keeps the program
        // open, so the movie is not lost; so does a question dismissed with Escape or its
        // close box.
        if (answer == MessageService::SaveAnswer::Cancel
            || (answer == MessageService::SaveAnswer::Save && addModify() != SaveResult::Stored)) {
            event->ignore();
            return;
        }
    }
    // The other windows' unsaved work is offered for saving the same way.
    for (const auto &check : m_closeChecks) {
        if (!check()) {
            event->ignore();
            return;
        }
    }
    Preferences preferences;
    preferences.setMainWindowGeometry(saveGeometry());
    preferences.setMainWindowSplitter(m_splitter->saveState());
    event->accept();
    emit programEnding();
}

void Form_Main::treeEntryChosen(const QString &text)
{
    if (!m_editor->loadTreeEntry(text)) {
        // The movie on screen stays, and so does the tree's row for it.
        m_tree->restoreChoice();
        return;
    }
    // A save that rebuilt the tree dropped its selection: show the loaded entry selected.
    m_tree->selectEntryIfNone(text);
}

void Form_Main::movieStored(
    const Class_myDB::ChangeStamps &change, bool keyChanged, const QString &entryText)
{
    m_tree->changedHere(change);
    // The tree shows only support and title: it is rebuilt only when one of them changed.
    if (keyChanged)
        m_tree->RefreshMovieTree();
    m_db.DB_Status(QStringLiteral("Stored: ") + entryText);
}

void Form_Main::treeRebuilt(int count)
{
    setWindowTitle(
        Paths::fileName(m_state.MovieCataloguePath) + QStringLiteral(" - ") + Version::caption());
    m_count->setText(count == 1 ? QStringLiteral("1 movie listed")
                                : QString::number(count) + QStringLiteral(" movies listed"));
    m_editor->showLentListInForce(
        m_state.MovieFilterText == u"*" && m_state.MovieFilterField == MovieField::LendTo);
}

// ---- What the other windows ask of the main window -----------------------------------------

bool Form_Main::MovieSearch(const QString &film, const QString &fieldKey)
{
    return m_editor->MovieSearch(film, fieldKey);
}

void Form_Main::RefreshMovieTree()
{
    m_tree->RefreshMovieTree();
}

QStringList Form_Main::movieTreeTexts() const
{
    return m_tree->texts();
}

bool Form_Main::refreshTreeIfCatalogueChanged()
{
    return m_tree->refreshIfCatalogueChanged();
}

MovieFields Form_Main::editorTexts() const
{
    return m_editor->editorTexts();
}

QStringList Form_Main::castItems() const
{
    return m_editor->castItems();
}

Form_Main::SaveResult Form_Main::addModify()
{
    return m_editor->addModify();
}

bool Form_Main::clearCancel()
{
    return m_editor->clearCancel();
}

void Form_Main::deleteMovie()
{
    m_editor->deleteMovie();
}

Form_Main::LoadResult Form_Main::loadMovie(const QString &film, const QString &fieldKey)
{
    return m_editor->loadMovie(film, fieldKey);
}

void Form_Main::addCloseCheck(std::function<bool()> check)
{
    m_closeChecks.push_back(std::move(check));
}

void Form_Main::openConfig()
{
    if (!m_config) {
        m_config = new Form_Config(m_state, m_services.messages, m_services.screen, this);
        m_config->setFileDialogs(m_services.fileDialogs);
        m_config->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_config->open();
}

void Form_Main::openWebSite()
{
    // Failures are ignored: without a browser the program simply goes on.
    if (m_services.shell)
        (void)m_services.shell->openUrl(QUrl(siteAddress()));
}

void Form_Main::inform(const QString &text)
{
    if (m_services.messages)
        m_services.messages->ShowMessage(text, u'I');
}

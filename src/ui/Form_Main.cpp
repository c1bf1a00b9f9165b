#include "ui/Form_Main.h"

#include "catalogue/BackupCatalogue.h"
#include "catalogue/gui/CatalogueWatch.h"
#include "catalogue/gui/MovieTreeModel.h"
#include "divx/gui/Form_DivX.h"
#include "engine/Class_myDB.h"
#include "engine/FileIO.h"
#include "platform/gui/WindowServices.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "shell/gui/Form_Config.h"
#include "shell/gui/StatusObserver.h"
#include "ui/Artwork.h"
#include "ui/CommandControls.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QTime>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr QSize MainSize(996, 705);
constexpr int TreeColumnWidth = 300;

QString siteAddress()
{
    return QStringLiteral(REELDEX_SITE_URL);
}

QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QComboBox *comboBox(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // What is typed is stored as typed: no completion from the list, and without a completer
    // the box matches its entries case-sensitively, so leaving it never swaps "dvd" for "DVD".
    combo->setCompleter(nullptr);
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    return combo;
}

QLabel *fieldLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// A picture button with its caption label under it; both run the same command.
struct Command
{
    QToolButton *button;
    ClickLabel *label;
};

Command stackedCommand(QBoxLayout *row, const QString &buttonName, const QString &labelName,
    const QString &role, const QString &caption, QWidget *parent)
{
    auto *button = makePictureButton(buttonName, Artwork::commandIcon(role), 32, caption, parent);
    auto *label = makeCaptionLabel(labelName, caption, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *cell = new QVBoxLayout;
    cell->setSpacing(1);
    cell->addWidget(button, 0, Qt::AlignHCenter);
    cell->addWidget(label, 0, Qt::AlignHCenter);
    row->addLayout(cell, 1);
    return { button, label };
}

// A small picture button with its caption label beside it.
Command inlineCommand(QBoxLayout *row, const QString &buttonName, const QString &labelName,
    const QString &role, const QString &caption, int iconSide, QWidget *parent)
{
    auto *button
        = makePictureButton(buttonName, Artwork::commandIcon(role), iconSide, caption, parent);
    auto *label = makeCaptionLabel(labelName, caption, parent);
    auto *cell = new QHBoxLayout;
    cell->setSpacing(2);
    cell->addWidget(button);
    cell->addWidget(label);
    row->addLayout(cell);
    return { button, label };
}

template <typename Receiver, typename Slot>
void connectCommand(const Command &command, Receiver *receiver, Slot slot)
{
    QObject::connect(command.button, &QToolButton::clicked, receiver, slot);
    QObject::connect(command.label, &ClickLabel::clicked, receiver, slot);
}

} // namespace

Form_Main::Form_Main(AppState &state, Class_myDB &db, Services services, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_state(state)
    , m_db(db)
    , m_services(services)
{
    setObjectName(QStringLiteral("Form_Main"));
    setWindowTitle(Version::caption());
    setWindowIcon(Artwork::applicationIcon());
    buildWindow();
    m_statusObserver = std::make_unique<StatusObserver>(m_status);
    m_db.setObserver(m_statusObserver.get());
    m_divx = new Form_DivX(m_state, m_services.screen, this);
    connectHandlers();
    m_catalogueWatch = new CatalogueWatch(
        this, m_movieList, [this] { return m_state.MovieCataloguePath; },
        [this] { RefreshMovieTree(); });
    setFixedSize(MainSize);
}

Form_Main::~Form_Main()
{
    if (m_backupThread)
        m_backupThread->wait();
    m_db.setObserver(nullptr);
}

void Form_Main::buildWindow()
{
    auto *columns = new QHBoxLayout;
    columns->setSpacing(14);
    columns->addWidget(buildTreeColumn());
    auto *right = new QVBoxLayout;
    right->setSpacing(8);
    right->addWidget(buildEditor(), 1);
    right->addWidget(buildCommandBar());
    columns->addLayout(right, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Reeldex_Status"));
    m_status->setFrameShape(QFrame::Panel);
    m_status->setFrameShadow(QFrame::Sunken);
    m_status->setFixedWidth(TreeColumnWidth);
    m_status->setMinimumHeight(m_status->fontMetrics().height() + 6);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 6);
    layout->setSpacing(6);
    layout->addLayout(columns, 1);
    layout->addWidget(m_status, 0, Qt::AlignLeft);
}

QWidget *Form_Main::buildTreeColumn()
{
    auto *column = new QWidget(this);
    column->setFixedWidth(TreeColumnWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto *title = new QLabel(column);
    title->setObjectName(QStringLiteral("Image_Title_Reeldex"));
    title->setPixmap(Artwork::titlePicture(QSize(TreeColumnWidth, 74), devicePixelRatioF()));
    layout->addWidget(title);

    auto *site = makeCaptionLabel(QStringLiteral("Label_SiteURL"),
        QStringLiteral("Visit our site - ") + siteAddress(), column);
    site->setAlignment(Qt::AlignCenter);
    site->setToolTip(siteAddress());
    site->setStyleSheet(QStringLiteral("color: palette(link);"));
    connect(site, &ClickLabel::clicked, this, &Form_Main::openWebSite);
    layout->addWidget(site);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(4);
    const struct
    {
        const char16_t *key;
        const char16_t *caption;
        QString filter;
    } filterCommands[]
        = { { u"DVD", u"DVD", QStringLiteral("DVD") }, { u"VHS", u"VHS", QStringLiteral("VHS") },
              { u"DivX", u"DivX", QStringLiteral("DivX") }, { u"None", u"ALL", QString() } };
    for (const auto &f : filterCommands) {
        const QString key = QString::fromUtf16(f.key);
        const QString caption = QString::fromUtf16(f.caption);
        const QIcon icon = key == u"None" ? Artwork::commandIcon(QStringLiteral("all"))
                                          : Artwork::supportIcon(key);
        auto *button = makePictureButton(u"Img_Filter_" + key, icon, 24, caption, column);
        auto *label = makeCaptionLabel(u"Txt_Filter_" + key, caption, column);
        filters->addWidget(button);
        filters->addWidget(label);
        filters->addStretch(1);
        const QString filter = f.filter;
        connect(button, &QToolButton::clicked, this, [this, filter] { setMovieFilter(filter, 0); });
        connect(label, &ClickLabel::clicked, this, [this, filter] { setMovieFilter(filter, 0); });
    }
    layout->addLayout(filters);

    auto *search = new QHBoxLayout;
    search->setSpacing(4);
    m_titleFilter = lineEdit(QStringLiteral("Text_TitleFilter"), column);
    m_titleFilter->setPlaceholderText(QStringLiteral("Title contains..."));
    m_search = new QPushButton(QStringLiteral("Search"), column);
    m_search->setObjectName(QStringLiteral("Command_Search"));
    m_searchClear = new QPushButton(QStringLiteral("Clear"), column);
    m_searchClear->setObjectName(QStringLiteral("Command_Search_Clear"));
    search->addWidget(m_titleFilter, 1);
    search->addWidget(m_search);
    search->addWidget(m_searchClear);
    layout->addLayout(search);

    m_treeModel = new MovieTreeModel(this);
    QHash<QString, QIcon> icons;
    for (const QString &key : supportImageKeyList())
        icons.insert(key, Artwork::supportIcon(key));
    m_treeModel->setIcons(std::move(icons));
    m_movieList = new QListView(column);
    m_movieList->setObjectName(QStringLiteral("MovieList"));
    m_movieList->setModel(m_treeModel);
    m_movieList->setUniformItemSizes(true);
    m_movieList->setIconSize(QSize(20, 20));
    m_movieList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_movieList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_movieList->setAlternatingRowColors(true);
    layout->addWidget(m_movieList, 1);

    auto *commands = new QHBoxLayout;
    commands->setSpacing(2);
    connectCommand(
        stackedCommand(commands, QStringLiteral("Command_DBNew"), QStringLiteral("Label_DBNew"),
            QStringLiteral("new"), QStringLiteral("New DB"), column),
        this, &Form_Main::newCatalogue);
    connectCommand(
        stackedCommand(commands, QStringLiteral("Command_DBOpen"), QStringLiteral("Label_DBOpen"),
            QStringLiteral("open"), QStringLiteral("Open DB"), column),
        this, &Form_Main::openCatalogue);
    connectCommand(stackedCommand(commands, QStringLiteral("Command_DBExport"),
                       QStringLiteral("Label_DBExport"), QStringLiteral("export"),
                       QStringLiteral("Export Data"), column),
        this, &Form_Main::exportRequested);
    connectCommand(stackedCommand(commands, QStringLiteral("Command_DBImport"),
                       QStringLiteral("Label_DBImport"), QStringLiteral("import"),
                       QStringLiteral("Import\u2026"), column),
        this, &Form_Main::importRequested);
    connectCommand(
        stackedCommand(commands, QStringLiteral("Command_Config"), QStringLiteral("Label_Config"),
            QStringLiteral("config"), QStringLiteral("CONFIG"), column),
        this, &Form_Main::openConfig);
    layout->addLayout(commands);
    return column;
}

QWidget *Form_Main::buildEditor()
{
    auto *editor = new QFrame(this);
    editor->setObjectName(QStringLiteral("Frame_Editor"));
    editor->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(editor);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Creation order is the tab order: left to right, top to bottom.
    m_title = lineEdit(QStringLiteral("Text_Movie_Title"), editor);
    auto *queryMini = makePictureButton(QStringLiteral("Command_QueryIMDb_MinIco"),
        Artwork::commandIcon(QStringLiteral("query-small")), 18, QStringLiteral("Get Data"),
        editor);
    m_originalTitle = lineEdit(QStringLiteral("Text_Original_Title"), editor);
    m_director = lineEdit(QStringLiteral("Text_Director"), editor);
    auto *directed = makePictureButton(QStringLiteral("Command_Directed"),
        Artwork::commandIcon(QStringLiteral("director")), 18,
        QStringLiteral("Director's filmography"), editor);
    m_support = comboBox(QStringLiteral("Combo_Support"),
        { QStringLiteral("DivX"), QStringLiteral("DVD"), QStringLiteral("SVCD"),
            QStringLiteral("VCD"), QStringLiteral("VHS"), QStringLiteral("LD") },
        editor);
    m_divxButton = makePictureButton(QStringLiteral("Command_DivX"),
        Artwork::commandIcon(QStringLiteral("divx")), 18, QStringLiteral("DivX details"), editor);
    m_divxButton->hide();
    m_quality = comboBox(QStringLiteral("Combo_Quality"),
        { QStringLiteral("Digital"), QStringLiteral("Good"), QStringLiteral("Sufficient"),
            QStringLiteral("Poor"), QStringLiteral("Ruined") },
        editor);
    m_length = lineEdit(QStringLiteral("Text_Lenght"), editor);
    m_aspectRatio = comboBox(QStringLiteral("Combo_Aspect_Ratio"),
        { QStringLiteral("16:9"), QStringLiteral("1:85"), QStringLiteral("2:35"),
            QStringLiteral("TV 4/3") },
        editor);
    m_genre = lineEdit(QStringLiteral("Text_Genre"), editor);
    m_language = lineEdit(QStringLiteral("Text_Original_Language"), editor);
    m_year = lineEdit(QStringLiteral("Text_Year"), editor);
    QStringList ratings;
    for (int r = 10; r >= 1; --r)
        ratings.append(QString::number(r));
    m_rating = comboBox(QStringLiteral("Combo_Rating"), ratings, editor);
    m_country = lineEdit(QStringLiteral("Text_Country"), editor);
    m_color = lineEdit(QStringLiteral("Text_Color"), editor);
    m_sound = lineEdit(QStringLiteral("Text_Sound"), editor);
    m_originalSound = lineEdit(QStringLiteral("Text_Original_Sound"), editor);
    m_mpaa = lineEdit(QStringLiteral("Text_MPAA"), editor);
    m_tagline = lineEdit(QStringLiteral("Text_Tagline"), editor);
    m_actor = lineEdit(QStringLiteral("Text_ActorADD"), editor);
    m_character = lineEdit(QStringLiteral("Text_CharacterADD"), editor);
    m_castAdd = new QPushButton(QStringLiteral(">>  ADD  <<"), editor);
    m_castAdd->setObjectName(QStringLiteral("Command_Cast_ADD"));
    m_castAdd->setMinimumWidth(
        m_castAdd->fontMetrics().horizontalAdvance(QStringLiteral(">>  MODIFY  <<")) + 24);
    m_cast = new QListWidget(editor);
    m_cast->setObjectName(QStringLiteral("List_Cast"));
    m_cast->setSelectionMode(QAbstractItemView::SingleSelection);
    m_cast->setUniformItemSizes(true);

    int row = 0;
    auto spanRow = [&](const QString &caption, QWidget *field, QWidget *button) {
        grid->addWidget(fieldLabel(caption, field, editor), row, 0);
        grid->addWidget(field, row, 1, 1, 3);
        if (button)
            grid->addWidget(button, row, 4);
        ++row;
    };
    auto pairRow = [&](const QString &leftCaption, QWidget *left, const QString &rightCaption,
                       QWidget *right) {
        grid->addWidget(fieldLabel(leftCaption, left, editor), row, 0);
        grid->addWidget(left, row, 1);
        if (right) {
            grid->addWidget(fieldLabel(rightCaption, right, editor), row, 2);
            grid->addWidget(right, row, 3);
        }
        ++row;
    };

    spanRow(QStringLiteral("Movie Title"), m_title, queryMini);
    spanRow(QStringLiteral("Original Title"), m_originalTitle, nullptr);
    spanRow(QStringLiteral("Directed by"), m_director, directed);

    auto *supportBox = new QWidget(editor);
    auto *supportRow = new QHBoxLayout(supportBox);
    supportRow->setContentsMargins(0, 0, 0, 0);
    supportRow->setSpacing(4);
    supportRow->addWidget(m_support, 1);
    supportRow->addWidget(m_divxButton);
    grid->addWidget(fieldLabel(QStringLiteral("Support"), m_support, editor), row, 0);
    grid->addWidget(supportBox, row, 1);
    grid->addWidget(fieldLabel(QStringLiteral("Quality"), m_quality, editor), row, 2);
    grid->addWidget(m_quality, row, 3);
    ++row;
    pairRow(QStringLiteral("Length"), m_length, QStringLiteral("Aspect Ratio"), m_aspectRatio);
    pairRow(QStringLiteral("Genre"), m_genre, QStringLiteral("Original Language"), m_language);
    pairRow(QStringLiteral("Year"), m_year, QStringLiteral("Rating"), m_rating);
    pairRow(QStringLiteral("Country"), m_country, QStringLiteral("Color"), m_color);
    pairRow(QStringLiteral("Sound"), m_sound, QStringLiteral("Original Sound"), m_originalSound);
    pairRow(QStringLiteral("MPAA Rating"), m_mpaa, QString(), nullptr);
    spanRow(QStringLiteral("Tagline"), m_tagline, nullptr);

    // Cast: the two entry boxes with their captions under them, the button, then the list.
    auto *castEntry = new QGridLayout;
    castEntry->setHorizontalSpacing(6);
    castEntry->setVerticalSpacing(0);
    castEntry->addWidget(m_actor, 0, 0);
    castEntry->addWidget(m_character, 0, 1);
    castEntry->addWidget(m_castAdd, 0, 2);
    auto *actorCaption = new QLabel(QStringLiteral("Actor"), editor);
    auto *characterCaption = new QLabel(QStringLiteral("Character"), editor);
    for (QLabel *small : { actorCaption, characterCaption }) {
        QFont f = small->font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        small->setFont(f);
    }
    castEntry->addWidget(actorCaption, 1, 0);
    castEntry->addWidget(characterCaption, 1, 1);
    grid->addWidget(fieldLabel(QStringLiteral("Cast"), m_actor, editor), row, 0, Qt::AlignTop);
    grid->addLayout(castEntry, row, 1, 1, 3);
    ++row;

    auto *castCommands = new QVBoxLayout;
    castCommands->setSpacing(4);
    const Command remove = inlineCommand(castCommands, QStringLiteral("Command_Cast_REMOVE"),
        QStringLiteral("Label_Cast_REMOVE"), QStringLiteral("remove"), QStringLiteral("Remove"), 20,
        editor);
    const Command filmography = inlineCommand(castCommands, QStringLiteral("Command_Filmography"),
        QStringLiteral("Label_Filmography"), QStringLiteral("filmography"),
        QStringLiteral("Filmography"), 20, editor);
    castCommands->addStretch();
    auto *castRow = new QHBoxLayout;
    castRow->setSpacing(8);
    castRow->addWidget(m_cast, 1);
    castRow->addLayout(castCommands);
    m_cast->setFixedHeight(96);
    grid->addLayout(castRow, row, 1, 1, 4);
    ++row;
    connectCommand(remove, this, &Form_Main::castRemove);
    connectCommand(filmography, this, &Form_Main::filmographyRequested);

    m_plot = new QPlainTextEdit(editor);
    m_plot->setObjectName(QStringLiteral("Text_Plot_Outline"));
    m_plot->setTabChangesFocus(true);
    m_plot->setMinimumHeight(62);
    grid->addWidget(
        fieldLabel(QStringLiteral("Plot Outline"), m_plot, editor), row, 0, Qt::AlignTop);
    grid->addWidget(m_plot, row, 1, 1, 3);
    grid->setRowStretch(row, 1); // the plot takes the height the window has left
    ++row;

    m_lendTo = lineEdit(QStringLiteral("Text_LendTo"), editor);
    m_lendDate = lineEdit(QStringLiteral("Text_LendDate"), editor);
    auto *lend = makePictureButton(QStringLiteral("Command_Lend"),
        Artwork::commandIcon(QStringLiteral("lend")), 18, QStringLiteral("List the lent movies"),
        editor);
    pairRow(QStringLiteral("Loaned to"), m_lendTo, QStringLiteral("Date"), m_lendDate);
    grid->addWidget(lend, row - 1, 4);

    connect(queryMini, &QToolButton::clicked, this, &Form_Main::queryImdbRequested);
    connect(directed, &QToolButton::clicked, this, &Form_Main::directorRequested);
    connect(lend, &QToolButton::clicked, this, &Form_Main::showLentMovies);
    return editor;
}

QWidget *Form_Main::buildCommandBar()
{
    auto *bar = new QWidget(this);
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

void Form_Main::start(const QString &catalogue)
{
    // The window's size is fixed (setFixedSize), so the user can move and minimise it only.
    centreOnScreen(this, m_services.screen);
    setWindowTitle(Version::caption());
    // A settings file that cannot be read (a pipe, a folder) is named; the defaults are used.
    if (const Status settings = LoadSettings(m_state); !settings)
        inform(settings.error());
    const bool catalogueNamed = !catalogue.isEmpty();
    const bool catalogueFound = catalogueNamed && FileIO::exists(catalogue);
    if (catalogueFound)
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
    if (catalogueFound) {
        const Status saved = SaveSettings(m_state);
        if (!saved.ok())
            inform(saved.error());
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
    if (m_state.MovieModified
        && m_services.messages->ShowMessage(
            QStringLiteral("Some data has been modified, do you want to save them?"), u'Q')) {
        // A save the user asked for that is refused or cannot be written keeps the program
        // open, so the movie is not lost.
        if (addModify() != SaveResult::Stored) {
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
    event->accept();
    emit programEnding();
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

/*
 * Lets the user edit the settings held in AppState and build the local movie index. The
 * constructor lays out the widgets once; open() then copies the state into them each time with
 * fill(), accept() copies them back and saves the file, and cancel() just hides the window. Path
 * boxes are also recorded in m_paths, through which updateWarning() refreshes the text beside a
 * box as it changes. An index build runs through m_runner, whose signals drive the progress bar
 * and end in indexBuildEnded(); updateSourceControls() brings the widgets in line with the build
 * and the chosen source.
 */
#include "shell/gui/Form_Config.h"

#include "engine/Paths.h"
#include "moviedata/ChosenSource.h"
#include "moviedata/MovieIndexBuild.h"
#include "moviedata/gui/IndexBuildRunner.h"
#include "platform/Services.h"
#include "platform/gui/WindowServices.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "shell/SettingsCheck.h"
#include "widgets/Artwork.h"
#include "widgets/CommandControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Trims before adding the separator, since a trailing blank would otherwise end up in the folder's
// name.
QString folderValue(const QLineEdit *edit)
{
    return Paths::withTrailingSeparator(edit->text().trimmed());
}

// A folder that may be left empty (the DVD folder stands in for it): empty stays empty.
QString optionalFolderValue(const QLineEdit *edit)
{
    const QString typed = edit->text().trimmed();
    return typed.isEmpty() ? QString() : Paths::withTrailingSeparator(typed);
}

} // namespace

// Builds the widgets without the stored values; these come with fill() when open() is called.
// m_dialogs is not set here, and browse() and buildIndex() do nothing while it is null.
Form_Config::Form_Config(
    AppState &state, MessageService *messages, ScreenService *screen, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_state(state)
    , m_messages(messages)
    , m_screen(screen)
{
    setObjectName(QStringLiteral("Form_Config"));
    setWindowTitle(QStringLiteral("Reeldex - Config"));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    int row = 0;
    // One row per setting: the caption, the box and, for a folder or the picture program, a
    // warning when nothing of that kind is at the path and a Browse button; a hint in small
    // type under it.
    auto addRow = [&](const QString &name, const QString &caption, const QString &hint,
                      int maxLength, PathKind kind = PathKind::None) {
        // The object names matter: warningOf() finds a box by its name, and the names of the
        // warning and the button are derived from it.
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        auto *label = new QLabel(caption, this);
        label->setBuddy(edit);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        label->setContentsMargins(0, 3, 0, 0);
        grid->addWidget(label, row, 0);
        // A length limit means a short value, so the box is kept narrow: room for one character
        // more than the limit plus 12 pixels, but at least 60. It gets no warning label or Browse
        // button, whatever `kind` says.
        if (maxLength > 0) {
            edit->setMaxLength(maxLength);
            const QFontMetrics metrics = edit->fontMetrics();
            edit->setMaximumWidth(
                qMax(60, metrics.horizontalAdvance(QString(maxLength + 1, u'0')) + 12));
            grid->addWidget(edit, row, 1, Qt::AlignLeft | Qt::AlignTop);
        } else if (kind == PathKind::None) {
            edit->setMinimumWidth(300);
            grid->addWidget(edit, row, 1, Qt::AlignTop);
        } else {
            edit->setMinimumWidth(260);
            // Everything after the first underscore: "Text_IMG_Program" gives "IMG_Program" and so
            // "Label_Warning_IMG_Program".
            const QString suffix = name.mid(name.indexOf(u'_') + 1);
            auto *warning = new QLabel(this);
            warning->setObjectName(u"Label_Warning_" + suffix);
            QPalette red = warning->palette();
            red.setColor(QPalette::WindowText, QColor(0xb0, 0x10, 0x10));
            warning->setPalette(red);
            // The warning keeps its room while hidden, so the box does not jump when it shows.
            int widest = 0;
            // Folder and program texts are measured together, so the warnings of all path rows get
            // one width and their boxes line up.
            for (const QString &text :
                { SettingsCheck::folderWarning(SettingsCheck::PathState::Missing),
                    SettingsCheck::folderWarning(SettingsCheck::PathState::WrongKind),
                    SettingsCheck::programWarning(SettingsCheck::PathState::Missing),
                    SettingsCheck::programWarning(SettingsCheck::PathState::WrongKind) })
                widest = qMax(widest, warning->fontMetrics().horizontalAdvance(text));
            warning->setFixedWidth(widest + 4);
            QSizePolicy keepRoom = warning->sizePolicy();
            keepRoom.setRetainSizeWhenHidden(true);
            warning->setSizePolicy(keepRoom);
            warning->hide();
            auto *browseButton = new QPushButton(QStringLiteral("Browse\u2026"), this);
            browseButton->setObjectName(u"Command_Browse_" + suffix);
            // The DivX caption holds a line break, which becomes a space to give a one-line title:
            // "Choose the folder for DivX Covers VCD / SVCD / LD".
            const QString title = kind == PathKind::Folder
                ? u"Choose the folder for " + QString(caption).replace(u'\n', u' ')
                : QStringLiteral("Choose the image program");
            browseButton->setToolTip(title);
            auto *line = new QHBoxLayout;
            line->setSpacing(6);
            line->addWidget(edit, 1);
            line->addWidget(warning);
            line->addWidget(browseButton);
            grid->addLayout(line, row, 1, Qt::AlignTop);
            m_paths.append({ edit, warning, kind });
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { updateWarning(edit); });
            connect(browseButton, &QPushButton::clicked, this,
                [this, edit, kind, title] { browse(edit, kind, title); });
        }
        // A setting takes two grid rows, or three with a hint: box, hint, spacer. The first one
        // uses rows 0 to 2 and leaves `row` at 3 for the next.
        ++row;
        if (!hint.isEmpty()) {
            auto *note = new QLabel(hint, this);
            note->setWordWrap(true);
            QFont small = note->font();
            small.setPointSizeF(small.pointSizeF() * 0.85);
            note->setFont(small);
            grid->addWidget(note, row++, 1);
        }
        grid->setRowMinimumHeight(row, 4);
        ++row;
        return edit;
    };
    m_dvd = addRow(QStringLiteral("Text_DVD"), QStringLiteral("DVD Covers"),
        QStringLiteral(
            "File name format: Movie_Title-front.jpg / Movie_Title-cd.jpg / Movie_Title-cd2.jpg"),
        0, PathKind::Folder);
    m_vhs = addRow(QStringLiteral("Text_VHS"), QStringLiteral("VHS Covers"),
        QStringLiteral("File name format: Movie_Title-front.jpg"), 0, PathKind::Folder);
    m_divx = addRow(QStringLiteral("Text_DIVX"), QStringLiteral("DivX Covers\nVCD / SVCD / LD"),
        QStringLiteral("File name format: Movie_Title-front.jpg / Movie_Title-back.jpg / "
                       "Movie_Title-cd.jpg / Movie_Title-cd2.jpg"),
        0, PathKind::Folder);
    m_bluray = addRow(QStringLiteral("Text_BLURAY"), QStringLiteral("Blu-ray Covers"),
        QStringLiteral("Left empty: the DVD covers folder (Movie_Title-front.jpg / -cd.jpg)"), 0,
        PathKind::Folder);
    m_uhd = addRow(QStringLiteral("Text_UHD"), QStringLiteral("4K UHD Covers"),
        QStringLiteral("Left empty: the DVD covers folder (Movie_Title-front.jpg / -cd.jpg)"), 0,
        PathKind::Folder);
    m_pic = addRow(QStringLiteral("Text_PIC"), QStringLiteral("Actor Images"),
        QStringLiteral("Subdir name format: Actor Name"), 0, PathKind::Folder);
    m_movie = addRow(QStringLiteral("Text_MOVIE"), QStringLiteral("Movie Images"),
        QStringLiteral("Subdir name format: Movie Name"), 0, PathKind::Folder);
    m_program = addRow(QStringLiteral("Text_IMG_Program"), QStringLiteral("Image Program"),
        QStringLiteral("Left empty, pictures open in the internal viewer"), 0, PathKind::Program);
    m_shower = new QCheckBox(QStringLiteral("Use Internal Image Shower"), this);
    m_shower->setObjectName(QStringLiteral("Check_Shower"));
    grid->addWidget(m_shower, row++, 1);
    grid->setRowMinimumHeight(row++, 4);
    // The box takes every time-out the settings file can hold (up to MaxLeadingNumber), so
    // opening this window and accepting never shortens a stored value.
    m_timeout = addRow(QStringLiteral("Text_Timeout"), QStringLiteral("Internet Timeout"),
        QString(), int(QString::number(MaxLeadingNumber).size()));
    m_ini = addRow(QStringLiteral("Text_INI"), QStringLiteral("MicroDVD ini directory"), QString(),
        0, PathKind::Folder);
    m_cd1 = addRow(QStringLiteral("Text_CD1"), QStringLiteral("Primary CD-ROM"), QString(), 2);
    m_cd2 = addRow(QStringLiteral("Text_CD2"), QStringLiteral("Secondary CD-ROM"), QString(), 2);
    m_site = addRow(QStringLiteral("Text_Site"), QStringLiteral("Movie site"), QString(), 0);

    // Where Get Data looks: the movie site or the local index built from the dataset files.
    m_source = new QComboBox(this);
    m_source->setObjectName(QStringLiteral("Combo_Source"));
    // The order is fixed: index 0 is the site and index 1 the local index, and the methods below
    // compare with these numbers.
    m_source->addItems({ QStringLiteral("Movie site"), QStringLiteral("Local index") });
    auto *sourceLabel = new QLabel(QStringLiteral("Movie data"), this);
    sourceLabel->setBuddy(m_source);
    sourceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_build = new QPushButton(Artwork::commandIcon(QStringLiteral("open")),
        QStringLiteral("Build movie index\u2026"), this);
    m_build->setObjectName(QStringLiteral("Command_BuildIndex"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("Progress_Index"));
    m_progress->setRange(0, 100);
    m_cancelBuild = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelBuild->setObjectName(QStringLiteral("Command_CancelIndex"));
    auto *sourceRow = new QHBoxLayout;
    sourceRow->addWidget(m_source);
    sourceRow->addWidget(m_build);
    sourceRow->addWidget(m_progress, 1);
    sourceRow->addWidget(m_cancelBuild);
    sourceRow->addStretch();
    grid->addWidget(sourceLabel, row, 0);
    grid->addLayout(sourceRow, row++, 1);
    m_credit = new QLabel(QString::fromLatin1(DatasetCreditLine), this);
    m_credit->setObjectName(QStringLiteral("Label_Credit"));
    m_credit->setWordWrap(true);
    QFont small = m_credit->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_credit->setFont(small);
    grid->addWidget(m_credit, row++, 1);
    m_runner = new IndexBuildRunner(this);
    // Connected only now: addItems() already moved the current index from -1 to 0, and
    // updateSourceControls() uses m_runner, m_build and m_credit, which did not exist at that
    // point.
    connect(m_source, &QComboBox::currentIndexChanged, this, &Form_Config::updateSourceControls);
    connect(m_build, &QPushButton::clicked, this, &Form_Config::buildIndex);
    connect(m_cancelBuild, &QPushButton::clicked, this, &Form_Config::cancelIndexBuild);
    // Also undoes the text and tooltip that the waiting signal put on the bar, so they do not
    // linger once the build gets going.
    connect(m_runner, &IndexBuildRunner::progress, this, [this](int percent) {
        m_progress->setFormat(QStringLiteral("%p%"));
        m_progress->setToolTip(QString());
        m_progress->setValue(percent);
    });
    connect(m_runner, &IndexBuildRunner::waiting, this, [this] {
        m_progress->setFormat(QStringLiteral("Waiting\u2026"));
        m_progress->setToolTip(QStringLiteral(
            "Another build of this index is at work; this one starts when it has finished."));
    });
    connect(m_runner, &IndexBuildRunner::finished, this, &Form_Config::indexBuildEnded);
    grid->setColumnStretch(1, 1);

    auto *okButton = makePictureButton(QStringLiteral("Command_OK"),
        Artwork::commandIcon(QStringLiteral("ok")), 32, QStringLiteral("Accept"), this);
    auto *okLabel = makeCaptionLabel(QStringLiteral("Label_OK"), QStringLiteral("Accept"), this);
    auto *cancelButton = makePictureButton(QStringLiteral("Command_CANCEL"),
        Artwork::commandIcon(QStringLiteral("cancel")), 32, QStringLiteral("Cancel"), this);
    auto *cancelLabel
        = makeCaptionLabel(QStringLiteral("Label_CANCEL"), QStringLiteral("Cancel"), this);
    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(okButton);
    commands->addWidget(okLabel);
    commands->addSpacing(24);
    commands->addWidget(cancelButton);
    commands->addWidget(cancelLabel);
    commands->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 10);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(commands);

    connect(okButton, &QToolButton::clicked, this, &Form_Config::accept);
    connect(okLabel, &ClickLabel::clicked, this, &Form_Config::accept);
    connect(cancelButton, &QToolButton::clicked, this, &Form_Config::cancel);
    connect(cancelLabel, &ClickLabel::clicked, this, &Form_Config::cancel);

    // The credit line takes its room whether shown or not, so the window keeps its size.
    QSizePolicy keep = m_credit->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_credit->setSizePolicy(keep);
    m_progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Settles what is visible before the size is taken, because the layout leaves hidden widgets
    // out of its hint unless they retain their size.
    updateSourceControls();
    // The hints wrap: the height is the one the layout needs at the window's width.
    const int width = qMax(478, sizeHint().width());
    // The window cannot be resized, so the height must fit the wrapped hints at this width; 478 by
    // 589 is the least it gets.
    setFixedSize(width, qMax(589, layout->totalHeightForWidth(width)));
    hideOnEscape(this, [this] { cancel(); });
}

// Runs on each change of a path box and again from fill(). The box is looked up by pointer; an
// empty box is NotSet and so has an empty warning, which hides the label.
void Form_Config::updateWarning(QLineEdit *edit)
{
    for (const PathBox &box : std::as_const(m_paths)) {
        if (box.edit != edit)
            continue;
        const QString warning = box.kind == PathKind::Folder
            ? SettingsCheck::folderWarning(SettingsCheck::folderState(edit->text()))
            : SettingsCheck::programWarning(SettingsCheck::programState(edit->text()));
        box.warning->setText(warning);
        box.warning->setToolTip(warning);
        box.warning->setVisible(!warning.isEmpty());
    }
}

QString Form_Config::warningOf(const QString &boxName) const
{
    for (const PathBox &box : m_paths) {
        // isVisibleTo() ignores whether the window itself is shown, so the answer also holds while
        // the window is hidden. An unknown name, or a box without a warning label, gives an empty
        // string.
        if (box.edit->objectName() == boxName)
            return box.warning->isVisibleTo(this) ? box.warning->toolTip() : QString();
    }
    return {};
}

void Form_Config::browse(QLineEdit *edit, PathKind kind, const QString &title)
{
    if (!m_dialogs)
        return;
    const QString current = edit->text().trimmed();
    const QString chosen = kind == PathKind::Folder
        ? m_dialogs->chooseFolder(title, current)
        : m_dialogs->openFile(title, current, QString());
    if (chosen.isEmpty())
        return;
    // setText() emits textChanged, so the warning follows; the state is not touched until
    // accept().
    edit->setText(kind == PathKind::Folder ? Paths::withTrailingSeparator(chosen) : chosen);
}

// Called after whatever can change the outcome: a new selection, the start or end of a build, and
// fill(). It works from the current facts each time, so an extra call changes nothing.
void Form_Config::updateSourceControls()
{
    const bool built = LocalIndexBuilt(m_state);
    // "Local index" can be chosen once an index has been built.
    if (auto *model = qobject_cast<QStandardItemModel *>(m_source->model())) {
        // Greys out the entry without moving the selection; fill() sees to it that an index not
        // yet built is not selected.
        if (QStandardItem *item = model->item(1))
            item->setEnabled(built);
    }
    const bool building = m_runner->isRunning();
    m_build->setEnabled(!building);
    m_progress->setVisible(building);
    m_cancelBuild->setVisible(building);
    m_credit->setVisible(m_source->currentIndex() == 1);
}

void Form_Config::buildIndex()
{
    if (m_runner->isRunning() || !m_dialogs)
        return;
    const QString file = m_dialogs->openFile(
        QStringLiteral("Choose title.basics.tsv.gz in the folder of the downloaded dataset files"),
        QString(), QStringLiteral("Dataset files (*.tsv.gz);;All files (*)"));
    if (file.isEmpty())
        return;
    // An earlier build may have left "Waiting…" and its last percentage on the bar.
    m_progress->setFormat(QStringLiteral("%p%"));
    m_progress->setValue(0);
    // The runner gets the folder of the chosen file, not the file, so picking another file of the
    // same folder starts the same build.
    m_runner->start(Paths::folderOf(QFileInfo(file).absoluteFilePath()), m_state.MovieIndexPath);
    // Must follow start(), as it shows the bar and the Cancel button according to isRunning().
    updateSourceControls();
}

void Form_Config::cancelIndexBuild()
{
    // Only asks the runner to stop; the widgets are updated when its finished signal reaches
    // indexBuildEnded().
    m_runner->cancel();
}

void Form_Config::indexBuildEnded(bool ok, const QString &message)
{
    // Comes first so that "Local index" is enabled for a new index before the selection moves
    // there. The choice is stored when the user accepts. The message is shown for success and
    // failure alike.
    updateSourceControls();
    if (ok)
        m_source->setCurrentIndex(1);
    if (m_messages)
        m_messages->ShowMessage(message, u'I');
}

void Form_Config::fill()
{
    // setText() emits textChanged only when the text differs, so an unchanged path box would keep
    // an old warning without the loop at the end.
    m_dvd->setText(m_state.DVDCoversDir);
    m_vhs->setText(m_state.VHSCoversDir);
    m_divx->setText(m_state.DivXCoversDir);
    m_bluray->setText(m_state.BluRayCoversDir);
    m_uhd->setText(m_state.UhdCoversDir);
    m_pic->setText(m_state.ActorPicturesDir);
    m_movie->setText(m_state.MoviePicturesDir);
    m_program->setText(m_state.PictureProgram);
    m_shower->setChecked(m_state.UseInternalViewer);
    m_timeout->setText(QString::number(m_state.WebTimeout));
    m_ini->setText(m_state.MicroDVDIniDir);
    m_cd1->setText(m_state.PrimaryCDDrive);
    m_cd2->setText(m_state.SecondaryCDDrive);
    m_site->setText(m_state.MovieSite);
    const bool built = LocalIndexBuilt(m_state);
    // An index chosen earlier but no longer there shows as "Movie site", and accepting then stores
    // "SITE".
    m_source->setCurrentIndex(LocalIndexChosen(m_state) && built ? 1 : 0);
    // Needed even after setCurrentIndex(), which emits nothing when the index stays the same,
    // while `built` may have changed.
    updateSourceControls();
    // A folder may have appeared or gone since the window was last open.
    for (const PathBox &box : std::as_const(m_paths))
        updateWarning(box.edit);
}

// Filling first drops whatever was typed before a cancel, since the widgets keep their text while
// the window is hidden.
void Form_Config::open()
{
    fill();
    showAndRaise(this, m_placed, m_screen);
}

void Form_Config::accept()
{
    m_state.DVDCoversDir = folderValue(m_dvd);
    m_state.VHSCoversDir = folderValue(m_vhs);
    m_state.DivXCoversDir = folderValue(m_divx);
    m_state.BluRayCoversDir = optionalFolderValue(m_bluray);
    m_state.UhdCoversDir = optionalFolderValue(m_uhd);
    m_state.ActorPicturesDir = folderValue(m_pic);
    m_state.MoviePicturesDir = folderValue(m_movie);
    m_state.MicroDVDIniDir = folderValue(m_ini);
    // Anything below 30 becomes 30, including text without a number: "45s" gives 45, while "10"
    // and "abc" give 30. LoadSettings() is looser and keeps a stored 10.
    m_state.WebTimeout = qMax(30, LeadingNumber(m_timeout->text().trimmed()));
    m_state.PictureProgram = m_program->text().trimmed();
    m_state.UseInternalViewer = m_shower->isChecked();
    m_state.PrimaryCDDrive = m_cd1->text().left(2);
    m_state.SecondaryCDDrive = m_cd2->text().left(2);
    // Page addresses are built by appending to the site's address, so it ends in "/"; an
    // empty box brings back the built-in site.
    const QString site = m_site->text().trimmed();
    m_state.MovieDataSource = m_source->currentIndex() == 1 ? QString::fromLatin1(LocalIndexSource)
                                                            : QStringLiteral("SITE");
    m_state.MovieSite = site.isEmpty() ? QStringLiteral(REELDEX_IMDB_BASE)
                                       : (site.endsWith(u'/') ? site : site + u'/');
    hide();
    // The state already holds the new values, so they stay in force for this run even if the file
    // cannot be written; the window is hidden by then and the message says why.
    const Status saved = SaveSettings(m_state);
    if (!saved.ok() && m_messages)
        m_messages->ShowMessage(saved.error(), u'I');
}

// The state was not touched by the edits, so hiding is enough. A running build is left to go on;
// cancelIndexBuild() is what stops it.
void Form_Config::cancel()
{
    hide();
}

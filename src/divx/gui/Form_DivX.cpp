/*
 * Holds the DivX part of the movie in the editor: five boxes that are read and filled by field
 * number, so the window itself neither loads nor saves a record. Every change of a box sets the
 * shared MovieModified flag. Reading a video file fills the boxes here and passes length, quality
 * and aspect ratio on by signal, since their boxes are elsewhere; the MicroDVD command too is only
 * reported by a signal. Closing, OK and Escape hide the window and keep its texts.
 */
#include "divx/gui/Form_DivX.h"

#include "catalogue/MovieRecord.h"
#include "engine/Paths.h"
#include "platform/Services.h"
#include "platform/gui/WindowServices.h"
#include "scan/TechnicalData.h"
#include "shell/AppState.h"
#include "widgets/Artwork.h"
#include "widgets/CommandControls.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString helpText()
{
    const QString crlf = QStringLiteral("\r\n");
    return crlf + u"For multi-cd DivX, the File Name must contain the cd number." + crlf
        + u"Example:" + crlf + crlf + u"Die_Hard_ENGLISH_#.avi" + crlf + crlf
        + u"when generating the INI, Reeldex will automatically replace" + crlf
        + u"the # with the cd number.";
}

QLineEdit *field(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

// Qt::Window makes it a window of its own although it has a parent, which still deletes it. The
// customize hint drops the default title bar buttons, so only the title and the close button asked
// for here remain.
Form_DivX::Form_DivX(AppState &state, ScreenService *screen, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_state(state)
    , m_screen(screen)
{
    setObjectName(QStringLiteral("Form_DivX"));
    setWindowTitle(QStringLiteral("Reeldex - DivX"));

    m_fileName = field(QStringLiteral("Text_File_Name"), this);
    m_cdLabel = field(QStringLiteral("Text_CD_Label"), this);
    m_totalCd = new QComboBox(this);
    m_totalCd->setObjectName(QStringLiteral("Combo_Total_CD"));
    m_totalCd->setEditable(true);
    m_totalCd->addItems({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") });
    // Adding items to an empty box selects the first one. Without this reset, a movie with no
    // stored total would appear to have 1 CD.
    m_totalCd->setCurrentIndex(-1);
    m_totalCd->setEditText(QString());
    // Enter in the box must not add the typed total to the list of choices.
    m_totalCd->setInsertPolicy(QComboBox::NoInsert);
    m_totalCd->setCompleter(nullptr); // typed text stays as typed
    m_bitrate = field(QStringLiteral("Text_Bitrate"), this);
    m_audio = field(QStringLiteral("Text_Audio"), this);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Command_DivX"));
    // Asking for the picture at the screen's pixel ratio keeps it sharp on a scaled display.
    picture->setPixmap(
        Artwork::commandIcon(QStringLiteral("divx")).pixmap(QSize(48, 48), devicePixelRatioF()));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    const QList<QPair<QString, QWidget *>> rows { { QStringLiteral("File Name"), m_fileName },
        { QStringLiteral("CD Label"), m_cdLabel }, { QStringLiteral("Total n. of CD"), m_totalCd },
        { QStringLiteral("Bitrate"), m_bitrate }, { QStringLiteral("Audio"), m_audio } };
    for (int i = 0; i < rows.size(); ++i) {
        auto *label = new QLabel(rows[i].first, this);
        label->setBuddy(rows[i].second);
        grid->addWidget(label, i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    m_totalCd->setMaximumWidth(80);
    auto *readFile = new QPushButton(
        Artwork::commandIcon(QStringLiteral("open")), QStringLiteral("Read from file\u2026"), this);
    readFile->setObjectName(QStringLiteral("Command_ReadFile"));
    readFile->setToolTip(
        QStringLiteral("Fill the details from the video file: file name, bitrate, audio, and "
                       "the editor's length, quality and aspect ratio"));
    grid->addWidget(readFile, int(rows.size()), 1, Qt::AlignLeft);
    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(grid, 1);

    m_info = new QLabel(helpText(), this);
    m_info->setObjectName(QStringLiteral("Label_MDVD_Info"));
    m_info->setFrameShape(QFrame::Box);
    m_info->setFrameShadow(QFrame::Sunken);
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setTextFormat(Qt::PlainText);
    m_info->setMargin(6);

    auto *microButton = makePictureButton(QStringLiteral("Img_MicroDVD"),
        Artwork::commandIcon(QStringLiteral("microdvd")), 32,
        QStringLiteral("Generate MicroDVD ini file"), this);
    auto *microLabel = makeCaptionLabel(
        QStringLiteral("Txt_MicroDVD"), QStringLiteral("Generate MicroDVD ini file"), this);
    auto *okButton = makePictureButton(QStringLiteral("Command_OK"),
        Artwork::commandIcon(QStringLiteral("ok")), 32, QStringLiteral("OK"), this);
    auto *okLabel = makeCaptionLabel(QStringLiteral("Label_OK"), QStringLiteral("OK"), this);
    auto *commands = new QHBoxLayout;
    commands->addWidget(microButton);
    commands->addWidget(microLabel);
    commands->addStretch();
    commands->addWidget(okButton);
    commands->addWidget(okLabel);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("DivX_Status"));
    m_status->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // File paths and error texts are shown here; as plain text, a "<" or "&" in a name is not
    // taken for markup.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for two lines of text from the start, since the window has a fixed size and cannot grow
    // when a long message wraps.
    m_status->setMinimumHeight(2 * m_status->fontMetrics().height() + 8);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addWidget(m_info, 1);
    layout->addLayout(commands);
    layout->addWidget(m_status);

    // Connected after the boxes got their first values, so building the window does not mark the
    // movie as modified. textChanged is also sent when code sets a new text: whoever loads a
    // record through setFieldText must clear the flag afterwards.
    for (QLineEdit *edit : { m_fileName, m_cdLabel, m_bitrate, m_audio })
        connect(edit, &QLineEdit::textChanged, this, [this] { m_state.MovieModified = true; });
    // Covers both typing a total and picking one from the list.
    connect(m_totalCd, &QComboBox::editTextChanged, this, [this] { m_state.MovieModified = true; });
    connect(readFile, &QPushButton::clicked, this, &Form_DivX::readFromFile);
    connect(microButton, &QToolButton::clicked, this, &Form_DivX::microDvdRequested);
    connect(microLabel, &ClickLabel::clicked, this, &Form_DivX::microDvdRequested);
    // There is nothing to confirm: the texts stay in the boxes, where fieldText reads them.
    connect(okButton, &QToolButton::clicked, this, &QWidget::hide);
    connect(okLabel, &ClickLabel::clicked, this, &QWidget::hide);

    setTabOrder(m_fileName, m_cdLabel);
    setTabOrder(m_cdLabel, m_totalCd);
    setTabOrder(m_totalCd, m_bitrate);
    setTabOrder(m_bitrate, m_audio);
    setTabOrder(m_audio, readFile);
    setTabOrder(readFile, microButton);
    setTabOrder(microButton, okButton);
    // At least 440 by 380, and larger where fonts or style need it. sizeHint counts the whole
    // content only because the layout is complete by now.
    setFixedSize(QSize(440, 380).expandedTo(sizeHint()));
    hideOnEscape(this);
}

void Form_DivX::setServices(FileDialogService *dialogs, MessageService *messages)
{
    // The services are only kept as pointers and may be null: without dialogs the read button does
    // nothing, without messages an error appears in the status line alone.
    m_dialogs = dialogs;
    m_messages = messages;
}

void Form_DivX::readFromFile()
{
    if (!m_dialogs)
        return;
    // The dialog opens on the file named in the box, in the folder used last. The two are joined
    // without a separator, so the folder text has to end with one.
    const QString path = m_dialogs->openFile(QStringLiteral("Choose the video file of this copy"),
        m_lastFolder.isEmpty() ? QString() : m_lastFolder + m_fileName->text(),
        QStringLiteral("Video files (*.avi *.mkv *.mp4 *.m4v *.mov *.wmv *.mpg *.mpeg *.ts "
                       "*.m2ts *.vob *.ogm *.webm *.divx *.flv);;All files (*)"));
    // An empty path means that the dialog was cancelled, and nothing changes.
    if (!path.isEmpty())
        readTechnicalData(path);
}

bool Form_DivX::readTechnicalData(const QString &path)
{
    // Remembered before the file is read, so the next dialog opens in this folder even when the
    // reading fails.
    m_lastFolder = Paths::folderOf(path);
    const auto technical = ReadTechnicalData(path);
    // The boxes have not been touched at this point, so a file that cannot be read leaves the
    // movie's details as they were.
    if (!technical) {
        setStatus(technical.error());
        if (m_messages)
            m_messages->ShowMessage(technical.error(), u'I');
        return false;
    }
    // Only what the file tells replaces a box; the CD label and the number of CDs stay.
    m_fileName->setText(Paths::fileName(path));
    if (technical->bitrate > 0)
        m_bitrate->setText(QString::number(technical->bitrate));
    if (!technical->audio.isEmpty())
        m_audio->setText(technical->audio);
    // Setting a box to the text it already holds sends no textChanged, so reading the same file
    // again would not raise the flag without this line.
    m_state.MovieModified = true;
    setStatus(u"Read from " + path);
    // An unknown length is sent as an empty text, not as "0": the editor leaves a box alone for an
    // empty value but would show a zero.
    emit technicalDataRead(technical->length > 0 ? QString::number(technical->length) : QString(),
        technical->quality, technical->aspectRatio);
    return true;
}

void Form_DivX::setStatus(const QString &text)
{
    m_status->setText(text);
}

void Form_DivX::showWritten(const QString &folder, const QStringList &paths)
{
    // An empty list is no error: the command succeeds without writing anything when the total is
    // below 1, and the user must be told why no file appeared.
    if (paths.isEmpty()) {
        setStatus(QStringLiteral("No ini file written: the total number of CD is below 1."));
        return;
    }
    QStringList names;
    // The folder is named once and each file without its path, for instance "Film CD1.ini, Film
    // CD2.ini".
    for (const QString &path : paths)
        names.append(Paths::fileName(path));
    setStatus(u"Written to " + folder + u": " + names.join(QStringLiteral(", ")));
}

QString Form_DivX::status() const
{
    return m_status->text();
}

QString Form_DivX::fieldText(int field) const
{
    // A field number that has no box here gives an empty text, and setFieldText ignores it, so
    // callers may pass numbers of other record fields.
    switch (field) {
    case MovieField::FileName:
        return m_fileName->text();
    case MovieField::CdLabel:
        return m_cdLabel->text();
    case MovieField::TotalCd:
        return m_totalCd->currentText();
    case MovieField::Bitrate:
        return m_bitrate->text();
    case MovieField::Audio:
        return m_audio->text();
    default:
        return {};
    }
}

void Form_DivX::setFieldText(int field, const QString &text)
{
    switch (field) {
    case MovieField::FileName:
        m_fileName->setText(text);
        break;
    case MovieField::CdLabel:
        m_cdLabel->setText(text);
        break;
    case MovieField::TotalCd:
        // Sets the text instead of choosing a list item, so a stored total such as "12" is shown
        // although the list ends at 3.
        m_totalCd->setEditText(text);
        break;
    case MovieField::Bitrate:
        m_bitrate->setText(text);
        break;
    case MovieField::Audio:
        m_audio->setText(text);
        break;
    default:
        break;
    }
}

void Form_DivX::clearFields()
{
    // Relies on the DivX fields being numbered in one run from FileName to Audio; a DivX field
    // numbered outside it would keep the previous movie's text. Emptying a filled box also raises
    // MovieModified through its connection.
    for (int f = MovieField::FileName; f <= MovieField::Audio; ++f)
        setFieldText(f, QString());
}

void Form_DivX::showWindow()
{
    // The last message belongs to an earlier command, perhaps for another movie, so each opening
    // starts with an empty status line.
    m_status->clear();
    showAndRaise(this, m_placed, m_screen);
}

void Form_DivX::closeEvent(QCloseEvent *event)
{
    // The fields belong to the movie in the editor: the close box only hides the window, so
    // nothing typed here is lost before the movie is saved.
    event->ignore();
    // An ignored close event leaves the window on screen, so it has to be hidden here, with the
    // same effect as OK.
    hide();
}

/*
 * Builds the export window and runs one export at a time from it. A click on a kind's button or
 * caption leads to exportData, which settles the destination, asks before overwriting, takes the
 * entry texts from the tree callback and passes a request to ExportToFile. Status and progress
 * come back through callbacks that fill the label and the bar. The progress callback lets events
 * run, so clicks and close requests can arrive in the middle of an export: m_exporting refuses the
 * clicks, and m_closeAfterExport holds a close back until the run ends.
 */
#include "export/gui/Form_Export.h"

#include "shell/Settings.h"

#include "engine/PathChecks.h"
#include "engine/Paths.h"
#include "export/ExportDestination.h"
#include "export/ExportRun.h"
#include "platform/gui/WindowServices.h"
#include "shell/AppState.h"
#include "shell/Preferences.h"
#include "widgets/Artwork.h"
#include "widgets/CommandControls.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QSize TitleSize(360, 56);

} // namespace

// CustomizeWindowHint drops the default title bar buttons, so the window gets only the hints
// listed here: a title, a system menu and a close button.
Form_Export::Form_Export(
    AppState &state, const Services &services, TreeTexts treeTexts, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_state(state)
    , m_services(services)
    , m_treeTexts(std::move(treeTexts))
{
    setObjectName(QStringLiteral("Form_Export"));
    setWindowTitle(QStringLiteral("Reeldex - Export Data"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    // The destination of the last export is offered again; the overwrite question guards it.
    m_destination->setText(Preferences().exportDestination());
    hideOnEscape(this);
    // The size must be settled before the centring below, which reads width() and height().
    adjustSize();
    if (m_services.screen) {
        const QSize screen = m_services.screen->screenSize();
        // A window of 400 by 500 on a 1920 by 1080 screen goes to (760, 290). A window larger than
        // the screen starts at 0, so its title bar stays reachable.
        move(qMax(0, (screen.width() - width()) / 2), qMax(0, (screen.height() - height()) / 2));
    }
}

void Form_Export::buildControls()
{
    auto *root = new QVBoxLayout(this);
    // Holds the window at the size its contents ask for; the user cannot resize it.
    root->setSizeConstraint(QLayout::SetFixedSize);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(8);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("Image_Title"));
    m_title->setAlignment(Qt::AlignCenter);
    updateTitlePicture();
    root->addWidget(m_title, 0, Qt::AlignHCenter);

    auto *heading = new QLabel(QStringLiteral("EXPORT DATA"), this);
    heading->setObjectName(QStringLiteral("Label_Export"));
    heading->setAlignment(Qt::AlignCenter);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    heading->setFont(big);
    root->addWidget(heading);

    // One row per kind: its button, its caption and, for HTML, the font size choice.
    auto *kinds = new QGridLayout;
    kinds->setHorizontalSpacing(8);
    kinds->setVerticalSpacing(4);
    kinds->setColumnStretch(2, 1);
    // Names and captions are indexed by the ExportKind value, so their order must match the enum.
    const std::array<QString, 4> labelNames { QStringLiteral("Label_Pain"),
        QStringLiteral("Label_HTML"), QStringLiteral("Label_XML"), QStringLiteral("Label_CSV") };
    const std::array<QString, 4> captions { QStringLiteral("Plain text"), QStringLiteral("HTML"),
        QStringLiteral("XML"), QStringLiteral("CSV") };
    QPalette darkRed = palette();
    darkRed.setColor(QPalette::WindowText, QColor(128, 0, 0));
    for (int kind = 0; kind < 4; ++kind) {
        auto *button = makePictureButton(QStringLiteral("Command_Export"),
            Artwork::commandIcon(QStringLiteral("export")), 20,
            QStringLiteral("Export as ") + captions[size_t(kind)], this);
        button->setProperty("index", kind);
        button->setFocusPolicy(Qt::StrongFocus);
        // The kind is captured by value, so each button keeps its own number after the loop has
        // moved on.
        connect(button, &QToolButton::clicked, this, [this, kind] { exportData(kind); });
        // The caption runs the export of its kind, like the captions beside the main
        // window's picture buttons.
        auto *label = makeCaptionLabel(labelNames[size_t(kind)], captions[size_t(kind)], this);
        label->setPalette(darkRed);
        connect(label, &ClickLabel::clicked, this, [this, kind] { exportData(kind); });
        kinds->addWidget(button, kind, 0);
        kinds->addWidget(label, kind, 1);
        m_exportButtons[size_t(kind)] = button;
        m_kindLabels[size_t(kind)] = label;
    }
    m_font = new QComboBox(this);
    m_font->setObjectName(QStringLiteral("Combo_Font"));
    // HtmlFontTag uses only the last character of the chosen text, so the sizes must stay single
    // digits: "Font Size 3" gives size 3, but a size of 10 would give 0.
    for (int size = 1; size <= 5; ++size)
        m_font->addItem(QStringLiteral("Font Size ") + QString::number(size));
    m_font->setCurrentIndex(2);
    // Row 1 is the HTML row, the only kind whose writer uses the font choice.
    kinds->addWidget(m_font, 1, 2, Qt::AlignLeft);
    root->addLayout(kinds);

    auto *destinationRow = new QHBoxLayout;
    destinationRow->setSpacing(6);
    auto *destinationLabel = new QLabel(QStringLiteral("Destination:"), this);
    destinationLabel->setObjectName(QStringLiteral("Label_Destination"));
    m_destination = new QLineEdit(this);
    m_destination->setObjectName(QStringLiteral("Text_Destination"));
    m_destination->setMinimumWidth(260);
    destinationLabel->setBuddy(m_destination);
    m_chooseDestination = new QToolButton(this);
    m_chooseDestination->setObjectName(QStringLiteral("Command_Destination"));
    m_chooseDestination->setText(QStringLiteral(". . ."));
    m_chooseDestination->setToolTip(QStringLiteral("Select the file to create"));
    connect(m_chooseDestination, &QToolButton::clicked, this, &Form_Export::chooseDestination);
    destinationRow->addWidget(destinationLabel);
    destinationRow->addWidget(m_destination, 1);
    destinationRow->addWidget(m_chooseDestination);
    root->addLayout(destinationRow);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ExportBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    root->addWidget(m_bar);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Export_Status"));
    m_status->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Without this the label would not paint its own background, and the yellow set below would
    // not show.
    m_status->setAutoFillBackground(true);
    QPalette yellow = m_status->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 225));
    yellow.setColor(QPalette::WindowText, Qt::black);
    m_status->setPalette(yellow);
    m_status->setMinimumHeight(m_status->fontMetrics().height() + 6);
    root->addWidget(m_status);

    // Each call places the second widget right after the first, so the chain must be built from
    // front to back. It puts the font box between HTML and XML, as on screen.
    setTabOrder(m_exportButtons[0], m_exportButtons[1]);
    setTabOrder(m_exportButtons[1], m_font);
    setTabOrder(m_font, m_exportButtons[2]);
    setTabOrder(m_exportButtons[2], m_exportButtons[3]);
    setTabOrder(m_exportButtons[3], m_destination);
    setTabOrder(m_destination, m_chooseDestination);
}

void Form_Export::updateTitlePicture()
{
    m_title->setPixmap(Artwork::titlePicture(TitleSize, devicePixelRatioF()));
    m_title->setFixedSize(TitleSize);
}

void Form_Export::showEvent(QShowEvent *event)
{
    // Drawn again for the screen the window is shown on, so it stays sharp at any dpi.
    updateTitlePicture();
    QWidget::showEvent(event);
}

void Form_Export::setStatus(const QString &text)
{
    m_status->setText(text);
}

void Form_Export::setExportButtonsEnabled(bool enabled)
{
    // The captions start exports too, so they are switched with the buttons. The destination and
    // font boxes stay usable, since both are read before the file is written.
    for (QToolButton *button : m_exportButtons)
        button->setEnabled(enabled);
    for (QLabel *label : m_kindLabels)
        label->setEnabled(enabled);
}

void Form_Export::chooseDestination()
{
    if (!m_services.fileDialogs)
        return;
    // "*" starts the dialog on every file, with no type filter and no default extension, in
    // the folder of the destination shown.
    const QString chosen
        = m_services.fileDialogs->saveFile(QStringLiteral("Select the file to create"),
            Paths::folderOf(m_destination->text()) + u'*', QString());
    // An empty result or the untouched "*" names no file, so the destination stays as it was.
    if (chosen.isEmpty() || Paths::fileName(chosen) == u"*")
        return;
    m_destination->setText(chosen);
}

void Form_Export::exportData(int kind)
{
    // The export lets events run between records; a second click meanwhile is refused.
    if (m_exporting || m_abandoned || kind < 0 || kind > 3)
        return;
    // Unlike the screen and file dialog services, which may be absent, the message service must be
    // set.
    MessageService &messages = *m_services.messages;
    if (m_destination->text().isEmpty()) {
        messages.ShowMessage(QStringLiteral("Insert the filename!"), u'I');
        return;
    }
    // A new file named without an extension gets the kind's; the box shows the file written.
    // A name that exists already is taken as typed.
    const QString path = ExportDestination::withExtension(m_destination->text(), ExportKind(kind));
    // Setting the same text again would still move the cursor and clear the undo history.
    if (path != m_destination->text())
        m_destination->setText(path);

    // Set before the overwrite question, so that clicks arriving while it is open are refused.
    // From here on, each return with the window alive must go through finish().
    m_exporting = true;
    setExportButtonsEnabled(false);
    QPointer<Form_Export> alive(this);
    // The flag is cleared before close(), because closeEvent ignores a close while it is set.
    auto finish = [&] {
        m_exporting = false;
        setExportButtonsEnabled(true);
        unsetCursor();
        if (m_closeAfterExport)
            close();
    };

    if (FileIO::exists(path)) {
        const bool overwrite
            = messages.ShowMessage(QStringLiteral("This file already exist!\r\nOverwrite ")
                    + Paths::fileName(path) + QStringLiteral(" ?"),
                u'Q');
        // The window may have been deleted while the question was open. Then no member may be
        // touched, and finish() would touch several.
        if (!alive)
            return;
        if (!overwrite) {
            finish();
            return;
        }
    }

    setCursor(Qt::WaitCursor);
    const QStringList entries = m_treeTexts ? m_treeTexts() : QStringList();
    // Stopping here keeps an existing file from being replaced by an export with no records. A
    // missing tree callback counts as an empty list.
    if (entries.isEmpty()) {
        messages.ShowMessage(QStringLiteral("No movies to export!"), u'I');
        finish();
        return;
    }

    ExportRequest request;
    request.entries = entries;
    request.kind = ExportKind(kind);
    request.fontChoice = m_font->currentText();
    request.cataloguePath = m_state.MovieCataloguePath;
    // ExportToFile refuses these files and the catalogue itself, even when the user agreed to
    // overwrite.
    request.protectedFiles = programFiles(m_state);
    ExportCallbacks callbacks;
    callbacks.status = [this](const QString &text) { setStatus(text); };
    // The bar takes whole numbers: for three entries the values 1, 33.33, 66.67 and 100 show as 1,
    // 33, 67 and 100.
    callbacks.progress = [this](double value) {
        m_bar->setValue(int(std::lround(value)));
        if (!m_abandoned)
            QCoreApplication::processEvents();
    };
    const auto written = ExportToFile(request, path, callbacks);
    if (!written) {
        setStatus(QStringLiteral(" Export failed"));
        // Restored before the message, so the wait cursor is gone while the user reads it.
        unsetCursor();
        if (!m_abandoned)
            messages.ShowMessage(written.error(), u'I');
        finish();
        return;
    }
    // The number shown is of entries listed, not records found: ten entries with one missing from
    // the catalogue still give 10.
    setStatus(ExportDoneStatus(written->listed));
    Preferences().setExportDestination(path);
    // Receivers connected directly run while m_exporting is still set, before finish() can close
    // the window.
    emit exported(path);
    finish();
}

void Form_Export::closeEvent(QCloseEvent *event)
{
    // The window is destroyed when closed; during an export it closes once the file is done.
    if (m_exporting) {
        // finish() calls close() again once the flag is cleared, and that second request is passed
        // on to QWidget.
        m_closeAfterExport = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

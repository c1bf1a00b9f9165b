#pragma once

#include "platform/Services.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

struct AppState;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

// The export window: writes the movies the movie tree lists into a file of one of three kinds.
// The tree's entry texts come from a function, so the window can be used without the main
// window. Closing it with the frame's close box destroys it.
class Form_Export : public QWidget
{
    Q_OBJECT
public:
    using TreeTexts = std::function<QStringList()>;

    Form_Export(
        AppState &state, const Services &services, TreeTexts treeTexts, QWidget *parent = nullptr);

    // The Click of Command_Destination: the save dialog chooses the destination.
    void chooseDestination();
    // The Click of Command_Export(kind): 0 plain text, 1 HTML, 2 XML, 3 CSV.
    void exportData(int kind);

    bool isExporting() const { return m_exporting; }
    // The program is ending: an export under way writes its remaining records without
    // letting other events run (so nothing else starts meanwhile and its file is complete
    // when the program ends), shows no further message, and no later export starts.
    void abandon() { m_abandoned = true; }

signals:
    // After each export that wrote its file.
    void exported(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void updateTitlePicture();
    void setStatus(const QString &text);
    void setExportButtonsEnabled(bool enabled);

    AppState &m_state;
    Services m_services;
    TreeTexts m_treeTexts;
    bool m_exporting = false;
    bool m_closeAfterExport = false;
    bool m_abandoned = false;

    QLabel *m_title = nullptr;
    std::array<QToolButton *, 4> m_exportButtons {};
    std::array<QLabel *, 4> m_kindLabels {};
    QComboBox *m_font = nullptr;
    QLineEdit *m_destination = nullptr;
    QToolButton *m_chooseDestination = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_status = nullptr;
};

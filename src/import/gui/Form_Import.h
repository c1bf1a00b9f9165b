#pragma once

#include "import/ImportRun.h"
#include "platform/Services.h"

#include <QWidget>

#include <optional>

struct AppState;
class Class_myDB;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

// The import window: reads another program's collection file, shows the movies as they will
// be stored (and, for CSV, the separator and the field of each column), and stores them all in
// one rewrite of the movie catalogue, skipping or replacing the movies it holds already.
class Form_Import : public QWidget
{
    Q_OBJECT
public:
    Form_Import(
        AppState &state, Class_myDB &db, const Services &services, QWidget *parent = nullptr);
    ~Form_Import() override;

    // Reads `path` (the file box is set to it) and shows the preview; a file that cannot be
    // read is reported and nothing can be imported.
    void loadFile(const QString &path);
    // The Click of Command_ImportFile: the open dialog chooses the file.
    void chooseFile();
    // The Click of Command_Import: stores the movies read.
    void importMovies();

    bool isImporting() const { return m_importing; }

signals:
    // After movies were stored, with the status line's summary.
    void imported(const QString &summary);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void reread();
    void showPreview();
    void fillMapping();
    void setStatus(const QString &text);
    // The movies read as they will be stored: the support box given to those without one.
    ImportData prepared() const;

    AppState &m_state;
    Class_myDB &m_db;
    Services m_services;
    bool m_importing = false;
    bool m_filling = false;
    QString m_path;
    std::optional<ImportData> m_data;
    CsvLayout m_layout;
    QChar m_chosenSeparator; // null: detected from the file

    QLineEdit *m_file = nullptr;
    QToolButton *m_chooseFile = nullptr;
    QComboBox *m_format = nullptr;
    QComboBox *m_separator = nullptr;
    QLabel *m_separatorLabel = nullptr;
    QTableWidget *m_mapping = nullptr;
    QLabel *m_mappingLabel = nullptr;
    QTableWidget *m_preview = nullptr;
    QLabel *m_count = nullptr;
    QRadioButton *m_skip = nullptr;
    QRadioButton *m_replace = nullptr;
    QRadioButton *m_keepBoth = nullptr;
    QLineEdit *m_support = nullptr;
    QCheckBox *m_fill = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_close = nullptr;
    QProgressBar *m_bar = nullptr;
    QPlainTextEdit *m_report = nullptr;
    QLabel *m_status = nullptr;
};

#pragma once

#include "engine/Class_myDB.h"
#include "import/ImportRun.h"
#include "platform/Services.h"

#include <QWidget>

#include <optional>

struct AppState;
class Class_myDB;
class ImportRunner;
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
// one rewrite of the movie catalogue, skipping or replacing the movies it holds already. Both
// the reading and the storing run on a thread of their own with the progress bar; Cancel stops
// a reading.
class Form_Import : public QWidget
{
    Q_OBJECT
public:
    Form_Import(
        AppState &state, Class_myDB &db, const Services &services, QWidget *parent = nullptr);
    ~Form_Import() override;

    // Starts reading `path` (the file box is set to it); the preview is shown when the reading
    // ends, and a file that cannot be read is reported and nothing can be imported.
    void loadFile(const QString &path);
    // The Click of Command_ImportFile: the open dialog chooses the file.
    void chooseFile();
    // The Click of Command_Import: starts storing the movies read.
    void importMovies();
    // The Click of Command_ImportCancel: stops the reading under way.
    void cancelReading();

    bool isImporting() const { return m_importing; }
    // True while a file is being read or the movies stored.
    bool isBusy() const { return m_job != Job::None; }

signals:
    // After movies were stored, with the status line's summary.
    void imported(const QString &summary);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Job { None, Reading, Storing };
    struct ReadOutcome;
    struct StoreOutcome;

    void buildControls();
    void reread();
    void readEnded(ImportFormat format, const ReadOutcome &outcome);
    void startStore(Class_myDB::Conversion conversion);
    void storeEnded(const StoreOutcome &outcome, Class_myDB::Conversion conversion);
    void storeRefused(const QString &status, const QString &report);
    void showPreview();
    void fillMapping();
    void updateCommands();
    void setStatus(const QString &text);
    // The movies read as they will be stored: the support box given to those without one.
    ImportData prepared() const;

    AppState &m_state;
    Services m_services;
    ImportRunner *m_runner = nullptr;
    Job m_job = Job::None;
    bool m_rereadPending = false; // the file is read again once the reading under way stops
    bool m_importing = false;
    bool m_filling = false;
    QString m_path;
    std::optional<ImportData> m_data;
    std::optional<ImportData> m_storing; // the movies being stored, as prepared and completed
    CsvLayout m_layout;
    QChar m_chosenSeparator; // null: detected from the file

    QLineEdit *m_file = nullptr;
    QToolButton *m_chooseFile = nullptr;
    QComboBox *m_format = nullptr;
    QComboBox *m_separator = nullptr;
    QCheckBox *m_allTypes = nullptr;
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
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
    QProgressBar *m_bar = nullptr;
    QPlainTextEdit *m_report = nullptr;
    QLabel *m_status = nullptr;
};

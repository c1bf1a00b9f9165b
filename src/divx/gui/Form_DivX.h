#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
struct AppState;
class FileDialogService;
class MessageService;
class ScreenService;

// The DivX details of the movie in the editor: file name, CD label, number of CDs, bitrate and
// audio (record fields 19 to 23). The window exists once; hiding it keeps the values, which
// follow the movie in the editor whether the window is shown or not.
class Form_DivX : public QWidget
{
    Q_OBJECT
public:
    Form_DivX(AppState &state, ScreenService *screen, QWidget *parent = nullptr);

    // Text of a DivX field by its record index (19..23); "" for any other index.
    QString fieldText(int field) const;
    void setFieldText(int field, const QString &text);
    void clearFields();

    // The file dialog "Read from file..." asks with, and where it reports a file it cannot read.
    void setServices(FileDialogService *dialogs, MessageService *messages);
    // "Read from file...": asks for the copy's video file and fills the file name, bitrate and
    // audio from the file's own data (length, quality and aspect ratio go to the editor through
    // technicalDataRead). A file that cannot be read is reported and changes nothing.
    void readFromFile();
    // Reads `path` as readFromFile does once the file is chosen; false when it cannot be read.
    bool readTechnicalData(const QString &path);

    // Shows the window (centred the first time) without modality.
    void showWindow();

    // The status line under the commands: where the last ini files went.
    void setStatus(const QString &text);
    // "Written to <folder>: <file>, <file>" (or that none was written) in the status line.
    void showWritten(const QString &folder, const QStringList &paths);
    QString status() const;

signals:
    // Img_MicroDVD or Txt_MicroDVD was clicked: write the MicroDVD ini files.
    void microDvdRequested();
    // A video file's length (minutes), quality and aspect ratio, for the editor; empty when
    // the file does not tell.
    void technicalDataRead(
        const QString &length, const QString &quality, const QString &aspectRatio);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    AppState &m_state;
    ScreenService *m_screen;
    FileDialogService *m_dialogs = nullptr;
    MessageService *m_messages = nullptr;
    QString m_lastFolder; // where the last file was read from
    bool m_placed = false;
    QLineEdit *m_fileName;
    QLineEdit *m_cdLabel;
    QComboBox *m_totalCd;
    QLineEdit *m_bitrate;
    QLineEdit *m_audio;
    QLabel *m_info;
    QLabel *m_status;
};

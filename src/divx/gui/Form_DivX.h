#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
struct AppState;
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

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    AppState &m_state;
    ScreenService *m_screen;
    bool m_placed = false;
    QLineEdit *m_fileName;
    QLineEdit *m_cdLabel;
    QComboBox *m_totalCd;
    QLineEdit *m_bitrate;
    QLineEdit *m_audio;
    QLabel *m_info;
    QLabel *m_status;
};

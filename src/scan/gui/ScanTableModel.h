#pragma once

#include "scan/FolderScan.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

// The copies a scan found, one row each, for the scan window's review: whether the copy is
// ticked for storing, its files, the title and year read from the names, the film chosen with
// its confidence, the title it will be stored under, its technical data and a note (why its
// data could not be read, or that it is in the catalogue already). Copies the catalogue holds
// are listed after the others and cannot be ticked.
class ScanTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        Store,
        Files,
        Recognised,
        Film,
        Confidence,
        Title,
        Length,
        Quality,
        Bitrate,
        Audio,
        AspectRatio,
        Note,
        ColumnCount
    };

    explicit ScanTableModel(QObject *parent = nullptr);

    // The scan's copies (ticked as the scan proposes) and the copies already stored.
    void setCopies(QList<ScannedCopy> copies, QList<ScannedCopy> known);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const ScannedCopy &copy(int row) const { return m_rows[row].copy; }
    bool isTicked(int row) const { return m_rows[row].ticked; }
    // False for a copy the catalogue holds (or that was just stored).
    bool canStore(int row) const { return !m_rows[row].known; }
    void setTicked(int row, bool ticked);
    // Chooses candidate `candidate` of the row's copy (-1: no film).
    void chooseFilm(int row, int candidate);
    // Replaces the row's candidates (a search of the index) and chooses the first.
    void setCandidates(int row, QList<FilmCandidate> candidates);
    // The title to store the row's copy under; empty returns to the chosen film's title.
    void setStoreTitle(int row, const QString &title);
    // After a store: the rows stored stay listed, unticked, as copies the catalogue holds;
    // the rows in `skipped` are unticked with the reason in their note (they may be ticked
    // again, for instance to replace the stored copy).
    void markStored(const QList<int> &rows, const QHash<int, QString> &skipped);

    // The rows ticked for storing, in order.
    QList<int> tickedRows() const;
    int tickedCount() const;

signals:
    void tickedCountChanged(int count);

private:
    struct Row
    {
        ScannedCopy copy;
        bool ticked = false;
        bool known = false;
        bool stored = false; // stored by this window (the note says so)
        QString note; // why the last store left the copy out
    };
    void rowChanged(int row);

    QList<Row> m_rows;
    int m_ticked = 0;
};

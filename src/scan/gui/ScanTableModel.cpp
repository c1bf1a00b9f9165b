/*
 * Holds one row per scanned copy for a table view: setCopies fills the rows, data works out texts,
 * colours and tooltips from them on demand, and the editing methods change a row and then announce
 * it as changed. Rows are addressed by position, which stays valid until the next setCopies or
 * clear, as nothing else adds, removes or reorders them. A known row refuses ticks, film choices
 * and titles. Each change of a tick also adjusts m_ticked, so the count is had without a walk over
 * the rows.
 */
#include "scan/gui/ScanTableModel.h"

#include <QBrush>
#include <QColor>
#include <QLocale>

namespace {

// A year of 0 or less counts as unknown and leaves the title bare: "Alien" with 1979 gives "Alien
// (1979)", with 0 just "Alien".
QString yearText(const QString &title, int year)
{
    return year > 0 ? title + QStringLiteral(" (") + QString::number(year) + u')' : title;
}

QString filesText(const ScannedCopy &copy)
{
    QStringList names;
    for (const ScannedFile &file : copy.files)
        names.append(file.name());
    return names.join(QStringLiteral(", "));
}

QString filesToolTip(const ScannedCopy &copy)
{
    QStringList paths;
    for (const ScannedFile &file : copy.files)
        paths.append(file.displayPath);
    return paths.join(u'\n');
}

} // namespace

ScanTableModel::ScanTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// Both lists are taken by value, so each copy can be moved into its row instead of duplicated.
void ScanTableModel::setCopies(QList<ScannedCopy> copies, QList<ScannedCopy> known)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(copies.size() + known.size());
    m_ticked = 0;
    for (ScannedCopy &copy : copies) {
        Row row;
        // Asked before the next line moves the copy away and leaves it without dependable
        // contents.
        row.ticked = copy.tickedByDefault();
        row.copy = std::move(copy);
        m_ticked += row.ticked ? 1 : 0;
        m_rows.append(std::move(row));
    }
    // These rows keep the default of unticked, so they add nothing to m_ticked.
    for (ScannedCopy &copy : known) {
        Row row;
        row.known = true;
        row.copy = std::move(copy);
        m_rows.append(std::move(row));
    }
    endResetModel();
    // Sent after the reset has ended, so a receiver that reads the model back finds the new rows.
    emit tickedCountChanged(m_ticked);
}

void ScanTableModel::clear()
{
    setCopies({}, {});
}

int ScanTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ScanTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ScanTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Indexed directly by section, so the heads must stay in the order of the Column enum.
    static const char *const heads[ColumnCount] = { "Store", "Files", "Recognised", "Film",
        "Confidence", "Title to store", "Length", "Quality", "Bitrate", "Audio", "Aspect", "Note" };
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(heads[section]) : QVariant();
}

QVariant ScanTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    const ScannedCopy &copy = row.copy;
    // Null when no film is chosen, so each use below tests it first.
    const FilmCandidate *film = copy.chosenFilm();
    const TechnicalData *technical = copy.technical ? &*copy.technical : nullptr;
    const int column = index.column();

    if (role == Qt::CheckStateRole && column == Store)
        return row.ticked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::ToolTipRole) {
        if (column == Files)
            return filesToolTip(copy);
        // Applies just when the cell shows the copy's error, which the display text shortens; the
        // tooltip gives the message with its full paths.
        if (column == Note && !row.stored && !row.known && row.note.isEmpty()
            && !copy.error.isEmpty())
            return copy.error;
        // A text the column may cut short is read whole in its tooltip.
        if (column == Note || column == Recognised || column == Film || column == Title
            || column == Audio) {
            const QString text = data(index, Qt::DisplayRole).toString();
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        return {};
    }
    if (role == Qt::ForegroundRole) {
        // Tested first, so a known row is grey throughout, even where an error or low confidence
        // would colour a cell.
        if (row.known)
            return QBrush(QColor(0x80, 0x80, 0x80));
        if (column == Note && !copy.error.isEmpty())
            return QBrush(QColor(0xb0, 0x10, 0x10));
        if (column == Confidence && film && film->confidence == MatchConfidence::Low)
            return QBrush(QColor(0xb0, 0x60, 0x00));
        return {};
    }
    // Editing gets the same text as display, so the title editor opens on the title now in effect.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (column) {
    case Files:
        return filesText(copy);
    case Recognised:
        return yearText(copy.title, copy.year);
    case Film:
        return film ? film->row() : QString();
    case Confidence:
        return film ? confidenceName(film->confidence) : QString();
    case Title:
        return copy.recordTitle();
    case Length:
        return technical && technical->length > 0
            ? QString::number(technical->length) + QStringLiteral(" min")
            : QString();
    case Quality:
        return technical ? technical->quality : QString();
    case Bitrate:
        return technical && technical->bitrate > 0
            ? QString::number(technical->bitrate) + QStringLiteral(" kbit/s")
            : QString();
    case Audio:
        return technical ? technical->audio : QString();
    case AspectRatio:
        return technical ? technical->aspectRatio : QString();
    case Note:
        // Comes before the known test because markStored sets both flags, and the more specific
        // note should win.
        if (row.stored)
            return QStringLiteral("Stored");
        if (row.known)
            return QStringLiteral("In the catalogue already");
        if (!row.note.isEmpty())
            return row.note;
        if (!copy.error.isEmpty()) {
            // Each file by its name: the folder is in the Files column's tooltip, and the
            // whole message in this one's.
            QString note = copy.error;
            // An error that mentions /films/a.avi reads a.avi here, which keeps the column narrow.
            for (const ScannedFile &file : copy.files)
                note.replace(file.displayPath, file.name());
            return note;
        }
        if (copy.episode)
            return QStringLiteral("An episode: no film offered");
        // An empty candidate list means nothing was found; otherwise there are candidates but none
        // is selected.
        if (!film)
            return copy.candidates.isEmpty() ? QStringLiteral("No film found")
                                             : QStringLiteral("No film chosen");
        return {};
    default:
        return {};
    }
}

bool ScanTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return false;
    if (index.column() == Store && role == Qt::CheckStateRole) {
        setTicked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    if (index.column() == Title && role == Qt::EditRole) {
        setStoreTitle(index.row(), value.toString());
        return true;
    }
    return false;
}

Qt::ItemFlags ScanTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_rows[index.row()].known)
        return flags;
    if (index.column() == Store)
        flags |= Qt::ItemIsUserCheckable;
    if (index.column() == Title)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Covers the whole row because one change reaches several columns: another film alters Film,
// Confidence and possibly the title and note.
void ScanTableModel::rowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void ScanTableModel::setTicked(int row, bool ticked)
{
    // An unchanged tick must stop here, or ticking the same row twice would count it twice in
    // m_ticked.
    if (row < 0 || row >= m_rows.size() || m_rows[row].known || m_rows[row].ticked == ticked)
        return;
    m_rows[row].ticked = ticked;
    m_ticked += ticked ? 1 : -1;
    rowChanged(row);
    emit tickedCountChanged(m_ticked);
}

void ScanTableModel::chooseFilm(int row, int candidate)
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].known)
        return;
    ScannedCopy &copy = m_rows[row].copy;
    // Any index outside the list becomes -1: with three candidates, 0 to 2 are kept and 3 means no
    // film.
    copy.chosen = candidate >= 0 && candidate < copy.candidates.size() ? candidate : -1;
    rowChanged(row);
}

void ScanTableModel::setCandidates(int row, QList<FilmCandidate> candidates)
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].known)
        return;
    ScannedCopy &copy = m_rows[row].copy;
    copy.candidates = std::move(candidates);
    // The old choice indexed the replaced list, so it is set anew.
    copy.chosen = copy.candidates.isEmpty() ? -1 : 0;
    rowChanged(row);
}

void ScanTableModel::setStoreTitle(int row, const QString &title)
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].known)
        return;
    // A title of spaces alone becomes empty and so counts as no title of its own.
    m_rows[row].copy.storeTitle = title.trimmed();
    rowChanged(row);
}

// The keys of `skipped` are row positions, like the entries of `rows`; a row with no entry there
// is taken as stored.
void ScanTableModel::markStored(const QList<int> &rows, const QHash<int, QString> &skipped)
{
    for (int row : rows) {
        if (row < 0 || row >= m_rows.size() || m_rows[row].known)
            continue;
        Row &r = m_rows[row];
        // The count is lowered while the old tick can still be read.
        if (r.ticked)
            --m_ticked;
        r.ticked = false;
        const auto reason = skipped.constFind(row);
        if (reason != skipped.constEnd()) {
            // The row stays open to ticking, since known is left false.
            r.note = QStringLiteral("Not stored: ") + *reason;
        } else {
            // From here on the row refuses edits; a note from an earlier skip may remain, as data
            // tests stored first.
            r.known = true;
            r.stored = true;
        }
        rowChanged(row);
    }
    // Sent once after the loop, so receivers see the final count and not each step.
    emit tickedCountChanged(m_ticked);
}

// Positions come out in ascending order and are the ones markStored accepts.
QList<int> ScanTableModel::tickedRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].ticked)
            rows.append(i);
    }
    return rows;
}

int ScanTableModel::tickedCount() const
{
    return m_ticked;
}

#pragma once

#include "engine/FolderLock.h"
#include "engine/PathChecks.h"
#include "engine/ListEntries.h"
#include "engine/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Receives the engine's progress: the status text (shown in the main window's status label)
// and the busy state (the hourglass pointer). The windows connect it; tests may record it.
class EngineObserver
{
public:
    virtual ~EngineObserver() = default;
    virtual void showStatus(const QString &text) = 0;
    virtual void setBusy(bool busy) = 0;
};

// How Refresh builds and filters the entries of a list (see RefreshMovieTree/RefreshNameList).
struct ListSpec
{
    QString fields; // field indexes joined by ","
    QString separator; // between the fields of an entry's text
    int imageKeyPos = -1; // position within `fields` choosing the icon; -1 for a plain list
    QString filter; // "" all, "*" filter field not empty, else "contains, any case"
    int filterField = 0;
    QString supportImageKeys; // "VHS|DVD|..." (each key followed by "|")
};

// The characters of `text` a Windows-1252 file cannot hold, each once, joined by ", ".
QString unstorableCharacters(QStringView text);

// Why a change was refused (`status` is unstorable); `holder` names what holds the characters
// ("movie", "person"): "This movie holds characters that the catalogue's code page cannot
// store (中, 文)."
QString unstorableMessage(const QString &holder, const Status &status);
// The message followed by the question whether to convert the catalogue to UTF-8.
QString conversionQuestion(const QString &holder, const Status &status);

// A catalogue file read once into memory, answering several look-ups without reading again.
class CatalogueSnapshot
{
public:
    static Result<CatalogueSnapshot> load(const QString &path);
    TextEncoding::Encoding encoding() const { return m_encoding; }

    qsizetype lineCount() const;
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    TextEncoding::Encoding m_encoding = TextEncoding::Encoding::Windows1252;
};

// The record-file engine: every read and change of a catalogue file goes through it.
// A change reads the catalogue and writes its new content under the folder's lock, through
// a FileReplacement that also leaves the temporary copy beside it, so a catalogue is always
// either the old or the new content and concurrent changes take turns.
class Class_myDB
{
public:
    explicit Class_myDB(EngineObserver *observer = nullptr);

    void setObserver(EngineObserver *observer) { m_observer = observer; }

    // What a change does with a record that a Windows-1252 catalogue cannot hold: refuse it
    // (an unstorable Status naming the characters), or rewrite the whole catalogue as UTF-8
    // with its mark in the same replacement that stores the record.
    enum class Conversion { Refuse, ToUtf8 };

    // Replaces the first record matching `myString` under `myKey`, or appends it. A catalogue
    // keeps its encoding: UTF-8 after its mark, Windows-1252 byte for byte otherwise; every
    // line but the stored record is copied as it is, also one that cannot be decoded.
    Status Add(const QString &dataDBFile, const QString &myString, const QString &myKey,
        Conversion conversion = Conversion::Refuse);
    // Removes the first record matching `myString` under `myKey`; no match changes nothing.
    // lastChangeFound() then tells whether a record was removed.
    Status Delete(const QString &dataDBFile, const QString &myString, const QString &myKey);
    // True when a record matches; its fields are then in LastFoundFields().
    Result<bool> Search(const QString &dataDBFile, const QString &myString, const QString &myKey);
    // The entries of the records of a file under a filter, in file order.
    Result<ListEntries> Refresh(const QString &dataDBFile, const ListSpec &spec);

    // What a batch did with one of its records.
    enum class BatchOutcome {
        Appended, // no record had its key: added at the end
        Replaced, // took the place of the first record with its key
        KeptExisting, // a record with its key exists and was left as it was
        RepeatedInBatch, // an earlier record of the batch has the same key
    };
    // Stores many records in one rewrite of the catalogue: each record replaces the first
    // record with the same key (or leaves it, when `replaceExisting` is false), the others are
    // appended in order; a record whose key an earlier one of the batch has is left out. With
    // `write` false the catalogue is only read and the outcomes say what would happen.
    // `progress` gets the share done, from 0 to 1. Records a Windows-1252 catalogue cannot
    // hold are refused or converted for as Add does (a dry run never refuses them). The
    // records are UTF-8; in a catalogue of that encoding (or when they are ASCII) they are
    // written as they are, without a copy.
    Result<QList<BatchOutcome>> AddMany(const QString &dataDBFile,
        const QList<QByteArrayView> &records, const QString &myKey, bool replaceExisting,
        bool write = true, const std::function<void(double)> &progress = {},
        Conversion conversion = Conversion::Refuse);

    QString Version() const;
    void DB_Status(const QString &statusMsg);

    // Fields of the record last found by Search or written by Add; one empty element otherwise.
    const QStringList &LastFoundFields() const { return m_lastFoundFields; }
    QString lastFoundField(int index) const;

    // The temporary file every change leaves beside the catalogue (beside the file a link
    // names): the catalogue's whole name and ".tmp", so it is never the catalogue's own name
    // nor that of another catalogue of the same base name ("Films.tmp" beside "Films.db").
    static QString temporaryPath(const QString &dataDBFile);

    // How long a change waits for another program's change of the same folder to end.
    void setLockWait(int milliseconds) { m_lockWaitMs = milliseconds; }

    // The file the last Refresh read, and the catalogue before and after the last change
    // that succeeded, so a window can tell whether a list it built is still the file's.
    const FileIO::FileStamp &lastReadStamp() const { return m_lastReadStamp; }
    struct ChangeStamps
    {
        FileIO::FileStamp before;
        FileIO::FileStamp after;
    };
    const ChangeStamps &lastChange() const { return m_lastChange; }
    // Whether the last Add or Delete that succeeded found a record with its key.
    bool lastChangeFound() const { return m_lastChangeFound; }

private:
    enum class Change { Replace, Remove };
    Status rewrite(const QString &path, const QString &myString, const QString &myKey,
        Change change, Conversion conversion);
    void setBusy(bool busy);

    EngineObserver *m_observer = nullptr;
    QStringList m_lastFoundFields { QString() };
    int m_lockWaitMs = FileIO::DefaultLockWaitMs;
    FileIO::FileStamp m_lastReadStamp;
    ChangeStamps m_lastChange;
    bool m_lastChangeFound = false;
};

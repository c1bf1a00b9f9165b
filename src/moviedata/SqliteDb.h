#pragma once

#include "engine/Result.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// A small owner of an SQLite connection and its prepared statements, so every early return
// closes them. Errors come back as texts that name the database file.
class SqliteDb
{
public:
    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    // A file opened read-only may come from anywhere: it is opened in SQLite's defensive mode,
    // with its schema's functions and views untrusted, and its statements stop at the
    // deadline (setDeadline).
    Status open(const QString &path, bool readOnly);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }
    const QString &path() const { return m_path; }

    // Runs one or more statements that return no rows.
    Status exec(const char *sql);
    // The last error of the connection, prefixed with the file's name.
    QString error(const QString &what = {}) const;

    // Statements of a read-only connection stop with an error once `msecs` have passed from
    // now (a negative value: never); timedOut() tells that this is what stopped one.
    void setDeadline(qint64 msecs);
    bool timedOut() const;

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
    QDeadlineTimer m_deadline = QDeadlineTimer::Forever;
};

// One prepared statement; bind, step, read columns, reset.
class SqliteStatement
{
public:
    SqliteStatement(SqliteDb &db, const char *sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool ok() const { return m_stmt != nullptr; }
    void bind(int index, qint64 value);
    void bind(int index, const QByteArray &utf8); // a null array binds NULL
    void bind(int index, const char *utf8, int size);
    void bindText(int index, const QString &text);
    void bindNull(int index);
    // True while a row is ready; false at the end or on an error (see failed()).
    bool step();
    // True once a step failed: a run of inserts is checked once, after its last row.
    bool failed() const { return m_failed; }
    // Ready to run again with new bindings; a failure stays seen.
    void reset();
    // Ready to run again as if new, a failure forgotten: a statement kept for many queries.
    void restart();
    // Binds the values to ?1, ?2, … in order, runs the statement once and makes it ready for
    // the next run: one row of an INSERT. A failure shows in failed().
    template <typename... Values> void insertRow(const Values &...values)
    {
        int index = 0;
        (bind(++index, values), ...);
        step();
        reset();
    }

    qint64 integer(int column) const;
    bool isNull(int column) const;
    QString text(int column) const;
    QByteArray bytes(int column) const;

private:
    sqlite3_stmt *m_stmt = nullptr;
    bool m_failed = false;
};

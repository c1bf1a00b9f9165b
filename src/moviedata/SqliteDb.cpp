/*
 * Wraps SQLite's C interface so that destructors release connections and statements, and failures
 * come back as a Status or a flag. A connection is opened first and statements are then prepared
 * on it. A statement remembers a failed prepare or step in its flag, so a caller can run many
 * steps and check once. The deadline kept in the connection is polled by a callback while
 * statements of a read-only connection run.
 */
#include "moviedata/SqliteDb.h"

#include <QFile>

#include <sqlite3.h>

SqliteDb::~SqliteDb()
{
    close();
}

Status SqliteDb::open(const QString &path, bool readOnly)
{
    close();
    m_path = path;
    const int flags
        = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and the message lives in it,
        // so it is read before close() frees it.
        const QString message = error();
        close();
        return Status::failure(message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    if (readOnly) {
        // No statement of the file's schema may write through a back door or run a function
        // it names, and a statement that runs too long is stopped (a crafted file's view may
        // recurse without end).
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        // SQLite calls this about every 1000 virtual machine instructions; a nonzero result
        // interrupts the running statement, whose step then fails.
        sqlite3_progress_handler(
            m_db, 1000,
            [](void *self) -> int {
                return static_cast<SqliteDb *>(self)->m_deadline.hasExpired() ? 1 : 0;
            },
            this);
    }
    // A second program writing the same file waits a little instead of failing at once.
    sqlite3_busy_timeout(m_db, 2000);
    return Status::success();
}

void SqliteDb::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

Status SqliteDb::exec(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return Status::success();
    const QString text = m_path + QStringLiteral(": ") + QString::fromUtf8(message);
    sqlite3_free(message);
    return Status::failure(text);
}

void SqliteDb::setDeadline(qint64 msecs)
{
    // An expired deadline stays expired, so it has to be set again before the next query; 0
    // expires at once.
    m_deadline = msecs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(msecs);
}

bool SqliteDb::timedOut() const
{
    return m_deadline.hasExpired();
}

QString SqliteDb::error(const QString &what) const
{
    QString text = m_path + QStringLiteral(": ");
    if (!what.isEmpty())
        text += what + QStringLiteral(": ");
    return text + (m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("cannot open"));
}

SqliteStatement::SqliteStatement(SqliteDb &db, const char *sql)
{
    // A closed database prepares nothing: the statement only reports failure.
    if (!db.handle() || sqlite3_prepare_v2(db.handle(), sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        // Finalizing a null statement does nothing, so this serves both a closed database and a
        // failed prepare.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        m_failed = true;
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_stmt, index, value);
}

void SqliteStatement::bind(int index, const QByteArray &utf8)
{
    // An empty array that is not null is bound as an empty text, not as NULL.
    if (utf8.isNull())
        sqlite3_bind_null(m_stmt, index);
    else
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(int index, const char *utf8, int size)
{
    sqlite3_bind_text(m_stmt, index, utf8, size, SQLITE_TRANSIENT);
}

void SqliteStatement::bindText(int index, const QString &text)
{
    // The temporary array may go after this call because the bytes are bound with
    // SQLITE_TRANSIENT, which makes SQLite copy them.
    bind(index, text.toUtf8());
}

void SqliteStatement::bindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
}

bool SqliteStatement::step()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_failed = true;
    return false;
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
    // A reset alone keeps the old values, and a parameter not bound again would carry over from
    // the previous run.
    sqlite3_clear_bindings(m_stmt);
}

void SqliteStatement::restart()
{
    reset();
    m_failed = false;
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

bool SqliteStatement::isNull(int column) const
{
    // Ask this before text() or bytes() on the same column: SQLite leaves the type undefined after
    // a conversion.
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString SqliteStatement::text(int column) const
{
    // The text is fetched before its size, since fetching may convert the value and change the
    // byte count.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

QByteArray SqliteStatement::bytes(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // NULL comes back as a null array, which bind() turns into NULL again.
    if (!data)
        return {};
    return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
}

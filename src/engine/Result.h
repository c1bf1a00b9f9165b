#pragma once

#include <QString>

#include <utility>

// Errors cross layers as values: an empty error means success. Error texts name the file and
// the reason, ready to be shown to the user.
class [[nodiscard]] Status
{
public:
    Status() = default;
    static Status success() { return {}; }
    static Status failure(QString error) { return Status(std::move(error)); }

    // A change refused because the file's code page cannot hold `characters` (each once):
    // storing them needs the file converted to UTF-8, which only the caller may ask for.
    static Status unstorable(QString characters);

    bool ok() const { return m_error.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_error; }
    bool isUnstorable() const { return !m_unstorable.isEmpty(); }
    // The characters that made the change unstorable, listed for the user ("中, 文").
    const QString &unstorableCharacters() const { return m_unstorable; }

private:
    explicit Status(QString error)
        : m_error(std::move(error))
    {
    }
    QString m_error;
    QString m_unstorable;
};

inline Status Status::unstorable(QString characters)
{
    Status status(QStringLiteral("The catalogue's code page cannot store these characters: ")
        + characters + QStringLiteral(". Convert the catalogue to UTF-8 to store them."));
    status.m_unstorable = std::move(characters);
    return status;
}

template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Status failure)
        : m_status(std::move(failure))
    {
    }

    bool ok() const { return m_status.ok(); }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_status.error(); }
    const Status &status() const { return m_status; }
    const T &value() const & { return m_value; }
    T &value() & { return m_value; }
    // Taken from a temporary by value, so a range-for over it never dangles.
    T value() && { return std::move(m_value); }
    const T &operator*() const & { return m_value; }
    const T *operator->() const { return &m_value; }

private:
    T m_value {};
    Status m_status;
};

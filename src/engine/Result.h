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

    bool ok() const { return m_error.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_error; }

private:
    explicit Status(QString error)
        : m_error(std::move(error))
    {
    }
    QString m_error;
};

template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Status failure)
        : m_error(failure.error())
    {
    }

    bool ok() const { return m_error.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_error; }
    const T &value() const & { return m_value; }
    T &value() & { return m_value; }
    // Taken from a temporary by value, so a range-for over it never dangles.
    T value() && { return std::move(m_value); }
    const T &operator*() const & { return m_value; }
    const T *operator->() const { return &m_value; }

private:
    T m_value {};
    QString m_error;
};

#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

// Case of a search in the page text: exact, or by comparing upper-cased text with an
// upper-cased marker.
enum class Match { Exact, AnyCase };

// Trims leading and trailing space characters only (not tabs or other white space).
QString spaceTrimmed(QStringView text);

// Upper-cases each character on its own (QChar::toUpper), so the result has the length of the
// text and every position stays where it was.
QString upperPerCharacter(QStringView text);

// The text of a page read from the front: one string and an offset that only moves forward.
// Every search starts at the offset; cutting the front moves the offset, never copies the text.
// Case-insensitive searches compare upper-cased characters in place, without a copy.
//
// Searches remember where a marker was found (or that it is missing from some offset on), so a
// loop that asks for the same marker again and again reads each part of the page once.
class PageText
{
public:
    PageText() = default;
    explicit PageText(QString text);

    // The rest of the text, from the offset.
    QStringView rest() const { return QStringView(m_text).mid(m_pos); }
    qsizetype position() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_text.size(); }

    bool contains(QStringView marker, Match match = Match::Exact) const;

    // Cuts the front through the first character of the marker's first occurrence, so the rest
    // begins with the marker's second character (right after a marker of one character).
    // Nothing changes when the marker does not occur.
    void dropThrough(QStringView marker, Match match = Match::Exact);

    // Cuts the front through the whole first occurrence of the marker; nothing changes when the
    // marker does not occur.
    void dropPast(QStringView marker, Match match = Match::Exact);

    // Begins an extraction step at its marker: when the marker occurs, cuts through it as
    // dropThrough does, forgets earlier misses and returns true; otherwise changes nothing.
    bool enterSection(QStringView marker, Match match = Match::AnyCase);

    // The text before the delimiter, or "" when a delimiter the step needed was missing.
    QString valueBefore(QStringView delimiter) const
    {
        return m_missed ? QString() : textBefore(delimiter);
    }

    // Whether a dropThrough or dropPast found no marker since the last clearMissed(). An
    // extraction step whose delimiter is missing gives an empty value rather than a value cut
    // from the wrong place.
    bool missed() const { return m_missed; }
    void clearMissed() { m_missed = false; }

    // Cuts `count` characters from the front (fewer at the end of the text).
    void skip(qsizetype count);

    // The rest up to, not including, the first occurrence of the delimiter; empty when the
    // delimiter does not occur (a value is never taken from an unterminated tail).
    QString textBefore(QStringView delimiter, Match match = Match::Exact) const;

    // The rest up to and including the first character of the delimiter's first occurrence;
    // empty when it does not occur.
    QString textThroughFirstOf(QStringView delimiter, Match match = Match::Exact) const;

private:
    // Index of the marker's first occurrence at or after the offset, or -1.
    qsizetype find(QStringView marker, Match match) const;

    struct Hit
    {
        qsizetype searchedFrom = 0;
        qsizetype foundAt = -1;
    };

    QString m_text;
    qsizetype m_pos = 0;
    bool m_missed = false;
    mutable QHash<QString, Hit> m_hits;
};

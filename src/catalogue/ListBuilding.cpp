#include "catalogue/ListBuilding.h"

#include "engine/RecordRules.h"
#include "shell/AppState.h"

ListSpec movieTreeSpec(const AppState &state)
{
    ListSpec spec;
    spec.fields = QStringLiteral("0,1");
    spec.separator = QStringLiteral("  ");
    spec.imageKeyPos = 0;
    spec.filter = state.MovieFilterText;
    spec.filterField = state.MovieFilterField;
    spec.supportImageKeys = state.SupportImageKeys;
    return spec;
}

ListSpec nameListSpec(const AppState &state)
{
    ListSpec spec;
    spec.fields = QStringLiteral("0");
    spec.imageKeyPos = -1;
    spec.filter = state.NameFilterText;
    bool ok = false;
    spec.filterField = state.NameFilterField.toInt(&ok);
    if (!ok)
        spec.filterField = 0;
    return spec;
}

Result<ListEntries> RefreshMovieTree(Class_myDB &db, const AppState &state)
{
    return db.Refresh(state.MovieCataloguePath, movieTreeSpec(state));
}

Result<ListEntries> RefreshNameList(Class_myDB &db, const AppState &state)
{
    return db.Refresh(state.CastCataloguePath, nameListSpec(state));
}

TreeEntryKey splitTreeEntry(const QString &text)
{
    const qsizetype space = text.indexOf(u' ');
    if (space < 0)
        return { text, QString() };
    return { text.left(space), trimSpaces(text.mid(space + 1)) };
}

QList<TreeEntryKey> treeEntryKeys(const QString &text)
{
    QList<TreeEntryKey> keys { splitTreeEntry(text) };
    const QString separator = QStringLiteral("  ");
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, at + 1))
        keys.append({ text.left(at), text.mid(at + separator.size()) });
    return keys;
}

/*
 * Lets a test operate the main window as a user would and then look at the result on screen and on
 * disk. Program owns a temporary folder, scripted services and the form. start() has to come
 * first, because the other helpers reach controls through the form it creates. Controls are looked
 * up by object name, and a wrong name ends the whole test program instead of returning null.
 */
#pragma once

#include "catalogue/MovieRecord.h"
#include "engine/Class_myDB.h"
#include "shell/AppState.h"
#include "support/ScriptedServices.h"
#include "support/TempProgram.h"
#include "ui/Form_Main.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

// A movie record line with the given support and title and any further fields by index.
inline QByteArray movieLine(
    const QString &support, const QString &title, const QList<QPair<int, QString>> &more = {})
{
    // Fields that are not set stay empty but still get their separator, so the line has the full
    // width of a record. Values are joined without escaping and must not contain the separator
    // themselves.
    MovieFields fields;
    fields[MovieField::Support] = support;
    fields[MovieField::Movie] = title;
    for (const auto &f : more)
        fields[size_t(f.first)] = f.second;
    QStringList parts(fields.begin(), fields.end());
    // Characters outside Latin-1 do not survive this conversion, so such titles need another way
    // into a test catalogue.
    return parts.join(u'|').toLatin1() + "\r\n";
}

// The program in a temporary folder with scripted services, driven by object names.
struct Program
{
    TempProgram dir;
    ScriptedServices scripted;
    AppState state;
    Class_myDB db;
    // Declared last and so destroyed first, before the state, database and services it was built
    // with; the folder goes last.
    std::unique_ptr<Form_Main> form;

    Form_Main &start(const QString &catalogue = {})
    {
        // Set before the form is constructed, so that the form finds the temporary folder in the
        // state from the beginning.
        state.programFolder = dir.folder();
        // A second call builds the new form before the old one is destroyed, and references from
        // the earlier call are then no longer valid.
        form = std::make_unique<Form_Main>(state, db, scripted.services());
        form->start(catalogue);
        form->waitForBackup();
        return *form;
    }

    template <typename T = QWidget> T *find(const QString &name) const
    {
        // Searches all levels below the form. The result is also null if the name exists but the
        // control is not a T.
        T *w = form->findChild<T *>(name);
        if (!w)
            qFatal("no control named %s", qPrintable(name));
        return w;
    }

    // Clicks a control: buttons through click(), labels with the mouse.
    void click(const QString &name) const
    {
        QWidget *w = find(name);
        // click() does nothing on a disabled button, as with a real user.
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->click();
        else
            QTest::mouseClick(w, Qt::LeftButton);
    }

    void type(const QString &name, const QString &text) const
    {
        // Replaces the whole text instead of sending keys. A combo box must be editable, since
        // setEditText() has no effect otherwise.
        QWidget *w = find(name);
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setText(text);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->setEditText(text);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            plain->setPlainText(text);
        else
            qFatal("cannot type into %s", qPrintable(name));
    }

    QString text(const QString &name) const
    {
        QWidget *w = find(name);
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return edit->text();
        if (auto *combo = qobject_cast<QComboBox *>(w))
            return combo->currentText();
        if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            return plain->toPlainText();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            return button->text();
        // qFatal() does not return, so no value is needed after it.
        qFatal("no text in %s", qPrintable(name));
    }

    QStringList tree() const { return form->movieTreeTexts(); }

    // Clicks the tree entry with this text.
    void clickTree(const QString &entry) const
    {
        auto *view = find<QListView>(QStringLiteral("MovieList"));
        // Takes the first entry with exactly this text and uses its position as the model row, so
        // movieTreeTexts() must list the entries in model order.
        const int row = int(tree().indexOf(entry));
        if (row < 0)
            qFatal("no tree entry %s", qPrintable(entry));
        const QModelIndex index = view->model()->index(row, 0);
        // Scrolling comes first because the rectangle used for the click must lie in the visible
        // part of the list. The click goes to the viewport, which is the widget that receives
        // mouse events for the items.
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    QStringList castRows() const { return form->castItems(); }

    void clickCastRow(int row) const
    {
        // The row must exist and be in view already, as nothing is scrolled here.
        auto *list = find<QListWidget>(QStringLiteral("List_Cast"));
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Reads the file on disk, so changes that the program has not yet written do not show.
    QByteArray catalogue() const { return readFile(state.MovieCataloguePath); }
    QStringList messages() const { return scripted.messages.texts(); }
};

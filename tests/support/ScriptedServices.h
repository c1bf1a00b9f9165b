#pragma once

#include "engine/Class_myDB.h"
#include "platform/Services.h"

#include <QList>
#include <QPair>
#include <QStringList>

// Records every message; questions take their answers from a queue (No when it is empty). A
// question whether to save is cancelled (as by Escape) while `cancelSaveQuestions` is above
// zero, which counts down.
class ScriptedMessages final : public MessageService
{
public:
    bool ShowMessage(const QString &text, QChar kind) override
    {
        shown.append({ text, kind });
        if (kind != u'Q')
            return false;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    SaveAnswer AskToSave(const QString &text) override
    {
        if (cancelSaveQuestions > 0) {
            --cancelSaveQuestions;
            shown.append({ text, u'Q' });
            return SaveAnswer::Cancel;
        }
        return ShowMessage(text, u'Q') ? SaveAnswer::Save : SaveAnswer::Discard;
    }
    QStringList texts() const
    {
        QStringList result;
        for (const auto &m : shown)
            result.append(m.first);
        return result;
    }
    QString last() const { return shown.isEmpty() ? QString() : shown.last().first; }

    QList<QPair<QString, QChar>> shown;
    QList<bool> answers;
    int cancelSaveQuestions = 0;
};

// Returns scripted paths (empty = cancel) and records the dialogs' titles and initial paths.
class ScriptedFileDialogs final : public FileDialogService
{
public:
    QString openFile(const QString &title, const QString &initialPath, const QString &) override
    {
        asked.append({ title, initialPath });
        return paths.isEmpty() ? QString() : paths.takeFirst();
    }
    QString saveFile(const QString &title, const QString &initialPath, const QString &) override
    {
        asked.append({ title, initialPath });
        return paths.isEmpty() ? QString() : paths.takeFirst();
    }
    QString chooseFolder(const QString &title, const QString &initialFolder) override
    {
        asked.append({ title, initialFolder });
        return paths.isEmpty() ? QString() : paths.takeFirst();
    }
    QStringList paths;
    QList<QPair<QString, QString>> asked;
};

class ScriptedShell final : public ShellService
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return result;
    }
    QList<QUrl> opened;
    bool result = true;
};

class ScriptedProcess final : public ProcessService
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        started.append({ program, arguments });
        return result;
    }
    QList<QPair<QString, QStringList>> started;
    bool result = true;
};

// Returns scripted numbers in turn (0 when the script is empty), each reduced below the bound.
class ScriptedRandom final : public RandomService
{
public:
    void seed(quint32 value) override { seeds.append(value); }
    quint32 bounded(quint32 bound) override
    {
        const quint32 v = numbers.isEmpty() ? 0 : numbers.takeFirst();
        return bound ? v % bound : 0;
    }
    QList<quint32> numbers;
    QList<quint32> seeds;
};

class ScriptedScreen final : public ScreenService
{
public:
    QSize screenSize() const override { return size; }
    QSize size { 1280, 1024 };
};

class RecordingObserver final : public EngineObserver
{
public:
    void showStatus(const QString &text) override { statuses.append(text); }
    void setBusy(bool busy) override { busyChanges.append(busy); }
    QStringList statuses;
    QList<bool> busyChanges;
};

// All scripted services together, with a Services bundle pointing at them.
struct ScriptedServices
{
    ScriptedMessages messages;
    ScriptedFileDialogs fileDialogs;
    ScriptedShell shell;
    ScriptedProcess process;
    ScriptedRandom random;
    ScriptedScreen screen;
    Services services()
    {
        return { &messages, &fileDialogs, &shell, &process, &random, &screen, nullptr };
    }
};

// Performs one writing operation of the program on a program folder, the way the windows call
// the core, so a test can run it in a child process (under the fault library or to be killed).
//
//   reliability_writer <operation> <program folder>
//     operations: add-replace add-append delete settings backup export microdvd
//     Prints "OK", or "ERROR" and the message the user would see; then tries the operation
//     once more ("RETRY OK" / "RETRY ERROR") and reads the catalogue ("READ OK <records>").
//     Exit code 0 when the first attempt succeeded, 1 when it failed, 2 on a usage error.
//
//   reliability_writer churn <catalogue> <journal> <seed>
//     Changes the catalogue in a loop until killed, appending the number of each change to the
//     journal before making it (see ChurnPlan.h).
#include "ChurnPlan.h"

#include "catalogue/BackupCatalogue.h"
#include "catalogue/ListBuilding.h"
#include "divx/MicroDvdIni.h"
#include "engine/Class_myDB.h"
#include "engine/FileIO.h"
#include "export/ExportRun.h"
#include "platform/Services.h"
#include "shell/AppState.h"
#include "shell/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

class FixedRandom final : public RandomService
{
public:
    void seed(quint32) override { }
    quint32 bounded(quint32 bound) override { return bound ? 7 % bound : 0; }
};

QString runOperation(const QString &operation, const QString &folder)
{
    AppState state;
    state.programFolder = folder;
    LoadSettings(state);
    Class_myDB db;
    const QString catalogue = state.MovieCataloguePath;

    if (operation == u"add-replace")
        return db
            .Add(catalogue, QStringLiteral("DVD|Alien Harvest|Alien Harvest|Ivo Brandt|Good"),
                QStringLiteral("0,1"))
            .error();
    if (operation == u"add-append")
        return db
            .Add(catalogue, QStringLiteral("VHS|Night Train|Night Train|Ann Roe|Poor"),
                QStringLiteral("0,1"))
            .error();
    if (operation == u"delete")
        return db.Delete(catalogue, QStringLiteral("DVD|Alien Harvest"), QStringLiteral("0,1"))
            .error();
    if (operation == u"settings") {
        state.WebTimeout = 99;
        state.PrimaryCDDrive = QStringLiteral("E:");
        return SaveSettings(state).error();
    }
    if (operation == u"backup")
        return BackupCatalogue(state).error();
    if (operation == u"export") {
        auto entries = RefreshMovieTree(db, state);
        if (!entries)
            return entries.error();
        ExportRequest request;
        for (const ListEntry &entry : entries.value())
            request.entries.append(entry.text);
        request.kind = ExportKind::Html;
        request.cataloguePath = catalogue;
        return ExportToFile(request, folder + QStringLiteral("export.html")).error();
    }
    if (operation == u"microdvd") {
        FixedRandom random;
        const MicroDvdInput input { QStringLiteral("Night Train"), QStringLiteral("night#.avi"),
            QStringLiteral("2") };
        return WriteMicroDvdIniFiles(state, input, random).message;
    }
    return QStringLiteral("unknown operation ") + operation;
}

int churn(const QString &catalogue, const QString &journal, quint32 seed)
{
    auto data = FileIO::readAll(catalogue);
    if (!data)
        return 2;
    ChurnPlan plan(data.value(), seed);
    const int fd
        = ::open(QFile::encodeName(journal).constData(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0)
        return 2;
    std::puts("started");
    std::fflush(stdout);
    Class_myDB db;
    for (int step = 0;; ++step) {
        const ChurnPlan::Change change = plan.next();
        const QByteArray line = QByteArray::number(step) + '\n';
        if (::write(fd, line.constData(), size_t(line.size())) != line.size())
            return 2;
        const QString record = QString::fromLatin1(change.record);
        const Status status = change.remove ? db.Delete(catalogue, record, QStringLiteral("0"))
                                            : db.Add(catalogue, record, QStringLiteral("0"));
        if (!status)
            return 3;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() == 5 && args[1] == u"churn")
        return churn(args[2], args[3], args[4].toUInt());
    if (args.size() != 3) {
        out << "usage: reliability_writer <operation> <program folder>\n";
        return 2;
    }
    const QString folder = args[2].endsWith(u'/') ? args[2] : args[2] + u'/';
    const QString first = runOperation(args[1], folder);
    out << (first.isEmpty() ? QStringLiteral("OK\n") : QStringLiteral("ERROR\n") + first + u'\n');
    const QString again = runOperation(args[1], folder);
    out << (again.isEmpty() ? QStringLiteral("RETRY OK\n")
                            : QStringLiteral("RETRY ERROR\n") + again + u'\n');

    AppState state;
    state.programFolder = folder;
    LoadSettings(state);
    Class_myDB db;
    auto entries = RefreshMovieTree(db, state);
    if (entries)
        out << "READ OK " << entries->size() << '\n';
    else
        out << "READ ERROR\n" << entries.error() << '\n';
    return first.isEmpty() ? 0 : 1;
}

// Performs one writing operation of the program on a program folder, the way the windows call
// the core, so a test can run it in a child process (under the fault library or to be killed).
//
//   reliability_writer <operation> <program folder>
//     operations: add-replace add-append delete settings backup export microdvd, and the
//     reading ones list and search
//     Prints "OK", or "ERROR" and the message the user would see; then tries the operation
//     once more ("RETRY OK" / "RETRY ERROR"), stops the injected faults and reads the
//     catalogue ("READ OK <records>").
//     Exit code 0 when the first attempt succeeded, 1 when it failed, 2 on a usage error.
//
//   reliability_writer churn <catalogue> <journal> <seed>
//     Changes the catalogue in a loop until killed, appending the number of each change to the
//     journal before making it (see ChurnPlan.h).
//
//   reliability_writer stress <catalogue> <id> <rounds>
//     Adds and deletes records of its own ("S<id>-<n>") for the given rounds, at the same
//     time as other writers, printing "ADD <key> OK|FAILED" and "DEL <key> OK|FAILED".
#include "ChurnPlan.h"

#include "catalogue/BackupCatalogue.h"
#include "catalogue/ListBuilding.h"
#include "divx/MicroDvdIni.h"
#include "engine/Class_myDB.h"
#include "engine/FileReading.h"
#include "export/ExportRun.h"
#include "platform/Services.h"
#include "shell/AppState.h"
#include "shell/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <dlfcn.h>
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
    if (const Status settings = LoadSettings(state); !settings)
        return settings.error();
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
    if (operation == u"list")
        return RefreshMovieTree(db, state).error();
    if (operation == u"search") {
        auto found
            = db.Search(catalogue, QStringLiteral("VHS|Caf\u00e9 Land"), QStringLiteral("0,1"));
        if (found.ok() && !found.value())
            return QStringLiteral("not found in ") + catalogue;
        return found.error();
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

int stress(const QString &catalogue, const QString &id, int rounds)
{
    QTextStream out(stdout);
    Class_myDB db;
    const QString payload = QStringLiteral("|Stress title|") + QString(120, u'p');
    for (int round = 0; round < rounds; ++round) {
        // Two records added each round, the older of them deleted again: the final file
        // holds the second record of every round.
        for (int k = 0; k < 2; ++k) {
            const QString key = u'S' + id + u'-' + QString::number(round * 2 + k);
            const Status added = db.Add(catalogue, key + payload, QStringLiteral("0"));
            out << "ADD " << key << (added ? " OK\n" : " FAILED\n");
        }
        const QString key = u'S' + id + u'-' + QString::number(round * 2);
        const Status deleted = db.Delete(catalogue, key, QStringLiteral("0"));
        out << "DEL " << key << (deleted ? " OK\n" : " FAILED\n");
        out.flush();
    }
    return 0;
}

// Ends the fault library's failures, when it is loaded, so the check that follows reads
// the files as they are.
void stopFaults()
{
    using Stop = void (*)();
    if (auto stop = reinterpret_cast<Stop>(::dlsym(RTLD_DEFAULT, "reeldex_fault_stop")))
        stop();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() == 5 && args[1] == u"churn")
        return churn(args[2], args[3], args[4].toUInt());
    if (args.size() == 5 && args[1] == u"stress")
        return stress(args[2], args[3], args[4].toInt());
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

    stopFaults();
    AppState state;
    state.programFolder = folder;
    (void)LoadSettings(state);
    Class_myDB db;
    auto entries = RefreshMovieTree(db, state);
    if (entries)
        out << "READ OK " << entries->size() << '\n';
    else
        out << "READ ERROR\n" << entries.error() << '\n';
    return first.isEmpty() ? 0 : 1;
}

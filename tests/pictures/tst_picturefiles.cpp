/*
 * Checks the picture code without opening a window: finding cover files for a movie, listing and
 * paging a picture gallery, and starting an outside viewer. A support such as "DVD" is first
 * mapped to a cover group, and the group, title and original title then lead to one path for each
 * cover box, either a real file or a placeholder. Most checks are tables whose rows name the input
 * and the exact result. File tests work in a temporary program folder, and the viewer is played by
 * a scripted process except in the last test, which runs a real shell script.
 */
#include "pictures/CoverLookup.h"
#include "pictures/Gallery.h"
#include "pictures/PictureProgram.h"
#include "platform/CoreServices.h"
#include "shell/AppState.h"
#include "support/ScriptedServices.h"
#include "support/TempProgram.h"

#include <QDir>
#include <QFile>
#include <QTest>

using PictureGeometry::CoverGroup;

// Qt Test pairs each function with the one of the same name ending in _data and calls it once for
// each row. The slots run in the order declared here.
class TestPictureFiles : public QObject
{
    Q_OBJECT
private slots:
    void titleStem_data();
    void titleStem();
    void supportGroup_data();
    void supportGroup();
    void findCovers_data();
    void findCovers();
    void restorePlaceholdersKeepsExistingFiles();

    void galleryListing();
    void galleryFailures_data();
    void galleryFailures();
    void galleryPaging_data();
    void galleryPaging();

    void pictureProgram_data();
    void pictureProgram();
    void pictureProgramReceivesPathAsOneArgument();
};

// A title becomes the start of a file name by dropping colons and turning each space into an
// underscore. Nothing is trimmed, so " A:B " gives "_AB_" with an underscore at both ends.
void TestPictureFiles::titleStem_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stem");
    QTest::newRow("colon and spaces") << u"Night Train: Part 2"_qs << u"Night_Train_Part_2"_qs;
    QTest::newRow("case, accents, punctuation kept") << u"Élan, vital?*"_qs << u"Élan,_vital?*"_qs;
    QTest::newRow("outer spaces become underscores") << u" A:B "_qs << u"_AB_"_qs;
}

void TestPictureFiles::titleStem()
{
    QFETCH(QString, title);
    QFETCH(QString, stem);
    QCOMPARE(CoverLookup::titleStem(title), stem);
}

// The whole text must match a known support, without regard to case. DivX, SVCD, VCD and LD share
// one group and so share folder and placeholders.
void TestPictureFiles::supportGroup_data()
{
    QTest::addColumn<QString>("support");
    QTest::addColumn<int>("group"); // -1: not supported
    QTest::newRow("DVD") << u"DVD"_qs << int(CoverGroup::DVD);
    QTest::newRow("lower case dvd") << u"dvd"_qs << int(CoverGroup::DVD);
    QTest::newRow("VHS") << u"Vhs"_qs << int(CoverGroup::VHS);
    QTest::newRow("DivX") << u"DivX"_qs << int(CoverGroup::DIVX);
    QTest::newRow("SVCD") << u"SVCD"_qs << int(CoverGroup::DIVX);
    QTest::newRow("VCD") << u"vcd"_qs << int(CoverGroup::DIVX);
    QTest::newRow("LD") << u"LD"_qs << int(CoverGroup::DIVX);
    QTest::newRow("Blu-ray") << u"Blu-ray"_qs << int(CoverGroup::BluRay);
    QTest::newRow("BLU-RAY") << u"BLU-RAY"_qs << int(CoverGroup::BluRay);
    QTest::newRow("4K UHD") << u"4k uhd"_qs << int(CoverGroup::UHD);
    // Spellings typed by hand are not read as the media they may mean.
    QTest::newRow("BD") << u"BD"_qs << -1;
    QTest::newRow("Bluray") << u"Bluray"_qs << -1;
    QTest::newRow("4K") << u"4K"_qs << -1;
    QTest::newRow("Blu") << u"Blu"_qs << -1;
    QTest::newRow("prefix of a keyword") << u"DV"_qs << -1;
}

// An unknown support gives an empty result, written here as -1 so that one int column can hold
// both outcomes. The message repeats the support as typed.
void TestPictureFiles::supportGroup()
{
    QFETCH(QString, support);
    QFETCH(int, group);
    const auto found = CoverLookup::supportGroup(support);
    QCOMPARE(found ? int(*found) : -1, group);
    if (!found)
        QCOMPARE(CoverLookup::unsupportedSupportMessage(support),
            u"Support " + support + u" not supported!");
}

// Each row creates some files and lists the path expected for each of the four boxes. An empty
// entry means that the box shows nothing, not even a placeholder.
void TestPictureFiles::findCovers_data()
{
    QTest::addColumn<QString>("support");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("original");
    QTest::addColumn<QStringList>("files"); // created under the covers folder
    QTest::addColumn<QStringList>("expected"); // front, back, cd1, cd2; "@" = program folder

    // The colon goes and the spaces become underscores, so "Night Train: Part 2" finds
    // "Night_Train_Part_2-front.jpg". The missing disc gets a placeholder, while the back and the
    // second disc stay empty for a DVD.
    QTest::newRow("DVD title with colon")
        << u"DVD"_qs << u"Night Train: Part 2"_qs << QString()
        << QStringList { u"dvd/Night_Train_Part_2-front.jpg"_qs }
        << QStringList { u"dvd/Night_Train_Part_2-front.jpg"_qs, {}, u"@IMG_CD.gif"_qs, {} };
    // The front falls back to the original title; the DVD disc does not.
    QTest::newRow("DVD original title")
        << u"dvd"_qs << u"Le Train"_qs << u"The Train"_qs
        << QStringList { u"dvd/The_Train-front.jpg"_qs, u"dvd/The_Train-cd.jpg"_qs }
        << QStringList { u"dvd/The_Train-front.jpg"_qs, {}, u"@IMG_CD.gif"_qs, {} };
    // Both titles have a front cover; the one for the title wins, and the original title is tried
    // only after it.
    QTest::newRow("title before original title")
        << u"VHS"_qs << u"A"_qs << u"B"_qs
        << QStringList { u"vhs/A-front.jpg"_qs, u"vhs/B-front.jpg"_qs }
        << QStringList { u"vhs/A-front.jpg"_qs, {}, {}, {} };
    // VHS has a placeholder for the front alone, so its disc boxes stay empty where a DVD shows
    // IMG_CD.gif.
    QTest::newRow("VHS without files") << u"VHS"_qs << u"A"_qs << QString() << QStringList {}
                                       << QStringList { u"@IMG_Frontvhs.gif"_qs, {}, {}, {} };
    // SVCD uses the DivX folder and the DIVX placeholders; the original title is tried too.
    QTest::newRow("SVCD in the DivX group")
        << u"SVCD"_qs << u"X"_qs << u"Y"_qs
        << QStringList { u"divx/X-back.jpg"_qs, u"divx/Y-cd2.jpg"_qs, u"dvd/X-front.jpg"_qs }
        << QStringList { u"@IMG_FrontDIVX.gif"_qs, u"divx/X-back.jpg"_qs, u"@IMG_CD.gif"_qs,
               u"divx/Y-cd2.jpg"_qs };
    // This group fills all four boxes, and both discs use the same placeholder file.
    QTest::newRow("DIVX without files")
        << u"LD"_qs << u"X"_qs << u"Y"_qs << QStringList {}
        << QStringList { u"@IMG_FrontDIVX.gif"_qs, u"@IMG_Back.gif"_qs, u"@IMG_CD.gif"_qs,
               u"@IMG_CD.gif"_qs };
    // A folder with a cover's name is no cover; an empty original title matches no file
    // named by the suffix alone.
    QTest::newRow("folder and bare suffix ignored")
        << u"DVD"_qs << u"Z"_qs << QString()
        << QStringList { u"dvd/Z-front.jpg/"_qs, u"dvd/-front.jpg"_qs }
        << QStringList { u"@IMG_FrontDVD.gif"_qs, {}, u"@IMG_CD.gif"_qs, {} };
    // The extension may be written in any case, and ".jpeg" counts as ".jpg"; the exact name
    // wins, and the rest of the name still has to match as written.
    QTest::newRow("extension in any case")
        << u"DivX"_qs << u"Q"_qs << QString()
        << QStringList { u"divx/Q-front.JPG"_qs, u"divx/Q-back.jpeg"_qs, u"divx/Q-cd.JpEg"_qs,
               u"divx/Q-CD2.jpg"_qs, u"divx/Q-cd2.png"_qs }
        << QStringList { u"divx/Q-front.JPG"_qs, u"divx/Q-back.jpeg"_qs, u"divx/Q-cd.JpEg"_qs,
               u"@IMG_CD.gif"_qs };
    // With both spellings of the extension in the folder, the plain ".jpg" is taken, so the result
    // does not depend on the order in which the folder is read.
    QTest::newRow("exact name before other cases")
        << u"VHS"_qs << u"R"_qs << QString()
        << QStringList { u"vhs/R-front.JPEG"_qs, u"vhs/R-front.jpg"_qs }
        << QStringList { u"vhs/R-front.jpg"_qs, {}, {}, {} };
    // Blu-ray covers lie in the DVD folder while no folder of their own is set; 4K UHD has one
    // here. Both discs fall back to the original title.
    QTest::newRow("Blu-ray in the DVD folder")
        << u"Blu-ray"_qs << u"Deep"_qs << u"Tief"_qs
        << QStringList { u"dvd/Deep-front.jpg"_qs, u"dvd/Tief-cd.jpg"_qs }
        << QStringList { u"dvd/Deep-front.jpg"_qs, {}, u"dvd/Tief-cd.jpg"_qs, {} };
    // Once a 4K UHD folder is set, the DVD folder is no longer searched: "dvd/Deep-front.jpg"
    // exists, yet the front is the UHD placeholder.
    QTest::newRow("4K UHD in its own folder")
        << u"4K UHD"_qs << u"Deep"_qs << QString()
        << QStringList { u"dvd/Deep-front.jpg"_qs, u"uhd/Deep-cd.jpg"_qs }
        << QStringList { u"@IMG_FrontUHD.gif"_qs, {}, u"uhd/Deep-cd.jpg"_qs, {} };
    // Sharing the DVD folder does not mean sharing its placeholder; the Blu-ray front has one of
    // its own.
    QTest::newRow("Blu-ray without files")
        << u"blu-ray"_qs << u"A"_qs << QString() << QStringList {}
        << QStringList { u"@IMG_FrontBluRay.gif"_qs, {}, u"@IMG_CD.gif"_qs, {} };
    // The loose match on the extension applies to the fallback as well: no file exists for "S",
    // and "T-front.JPG" is found for the original title.
    QTest::newRow("original title with upper-case extension")
        << u"DVD"_qs << u"S"_qs << u"T"_qs << QStringList { u"dvd/T-front.JPG"_qs }
        << QStringList { u"dvd/T-front.JPG"_qs, {}, u"@IMG_CD.gif"_qs, {} };
}

// Builds the folders and files of one row, points the state at them and compares the path of each
// cover box.
void TestPictureFiles::findCovers()
{
    QFETCH(QString, support);
    QFETCH(QString, title);
    QFETCH(QString, original);
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);

    TempProgram program;
    QDir root(program.folder());
    for (const char *dir : { "dvd", "vhs", "divx", "uhd" })
        QVERIFY(root.mkdir(QString::fromLatin1(dir)));
    // An entry ending in "/" becomes a folder, which lets a row put a folder where a cover would
    // be. Files get dummy text, as the lookup goes by name and not by content.
    for (const QString &file : files) {
        if (file.endsWith(u'/'))
            QVERIFY(root.mkpath(file));
        else
            program.write(file, "not read");
    }
    AppState state;
    // No Blu-ray folder is set below, which is the condition for the rows that expect Blu-ray
    // covers in the DVD folder.
    state.programFolder = program.folder();
    state.DVDCoversDir = program.path(u"dvd/"_qs);
    state.VHSCoversDir = program.path(u"vhs/"_qs);
    state.DivXCoversDir = program.path(u"divx/"_qs);
    state.UhdCoversDir = program.path(u"uhd/"_qs);

    const auto group = CoverLookup::supportGroup(support);
    // Stops the row if the support is unknown, because the group is dereferenced in the next step.
    QVERIFY(group);
    const auto paths = CoverLookup::findCovers(state, *group, title, original);
    for (int i = 0; i < PictureGeometry::CoverBoxCount; ++i) {
        // "@IMG_CD.gif" loses its "@" and becomes a file directly in the program folder, while
        // "dvd/A-front.jpg" stays below its cover folder. An empty entry is left empty, since
        // turning it into a path would name a location instead of no picture.
        QString want = expected[i];
        if (!want.isEmpty())
            want = program.path(want.startsWith(u'@') ? want.mid(1) : want);
        QCOMPARE(paths[size_t(i)], want);
    }
}

// Missing placeholders are written from the built-in copies, but a file already there is the
// user's own and must keep its content.
void TestPictureFiles::restorePlaceholdersKeepsExistingFiles()
{
    // The built-in copies are linked into the windows' library, which this test links.
    Q_INIT_RESOURCE(pictures);
    TempProgram program;
    program.write(u"IMG_CD.gif"_qs, "mine");
    CoverLookup::restorePlaceholders(program.folder());
    QCOMPARE(program.read(u"IMG_CD.gif"_qs), QByteArray("mine"));
    // Each known name must now exist, either with the text put there above or starting with a GIF
    // header.
    for (const QString &name : CoverLookup::placeholderNames()) {
        const QByteArray bytes = program.read(name);
        QVERIFY2(bytes == "mine" || bytes.startsWith("GIF89a"), qPrintable(name));
        // Qt gives a file copied out of a resource read-only permissions, so this makes sure the
        // user can still replace a placeholder.
        QVERIFY(QFileInfo(program.path(name)).isWritable());
    }
}

// The gallery folder is the root plus the name exactly as given; even the trailing blank of "Jane
// Roe " is kept.
void TestPictureFiles::galleryListing()
{
    TempProgram program;
    const QString folder = Gallery::galleryFolder(program.folder(), u"Jane Roe "_qs);
    QCOMPARE(folder, program.path(u"Jane Roe /"_qs));
    // mkpath() also creates the gallery folder itself, so the files written next have a place to
    // go.
    QVERIFY(QDir().mkpath(folder + u"sub folder"));
    // The mix covers upper and lower case, a name without an extension, a hidden file and a file
    // that is no picture.
    for (const char *name : { "b.jpg", "A.gif", "c", ".hidden", "notes.txt" })
        writeFile(folder + QString::fromLatin1(name), "x");

    const auto listed = Gallery::listPictures(folder);
    QVERIFY(listed);
    // Every plain visible file, whatever its type, by name without regard to case.
    QCOMPARE(listed.value(),
        (QStringList {
            folder + u"A.gif", folder + u"b.jpg", folder + u"c", folder + u"notes.txt" }));
}

// Two messages are told apart: one when there is no such folder, the other when the folder has
// nothing to show.
void TestPictureFiles::galleryFailures_data()
{
    QTest::addColumn<QString>("make"); // what the gallery folder is
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << u"nothing"_qs << u"Image gallery not found!"_qs;
    QTest::newRow("a file, not a folder") << u"file"_qs << u"Image gallery not found!"_qs;
    QTest::newRow("empty") << u"empty"_qs << u"No images found!"_qs;
    QTest::newRow("only a sub-folder and a hidden file")
        << u"subfolder"_qs << u"No images found!"_qs;
    // With no root set the result must be "not found", and not a search for "Movie" relative to
    // the current folder.
    QTest::newRow("root not set") << u"unset"_qs << u"Image gallery not found!"_qs;
}

// Turns the row's keyword into a state on disk; "nothing" needs no step, because the folder is
// simply never created.
void TestPictureFiles::galleryFailures()
{
    QFETCH(QString, make);
    QFETCH(QString, message);
    TempProgram program;
    QString folder = Gallery::galleryFolder(program.folder(), u"Movie"_qs);
    if (make == u"file")
        program.write(u"Movie"_qs, "x");
    if (make == u"empty")
        QVERIFY(QDir().mkpath(folder));
    if (make == u"subfolder") {
        QVERIFY(QDir().mkpath(folder + u"inner"));
        writeFile(folder + u".thumbs", "x");
    }
    if (make == u"unset")
        folder = Gallery::galleryFolder(QString(), u"Movie"_qs);
    const auto listed = Gallery::listPictures(folder);
    QVERIFY(!listed);
    QCOMPARE(listed.error(), message);
}

// A page holds 8 files and pages count from 1. The list for a page always has 8 entries, with
// empty ones after the last file.
void TestPictureFiles::galleryPaging_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("shown"); // the file numbers shown, empty past the end
    QTest::addColumn<bool>("next");
    QTest::addColumn<bool>("back");

    // Exactly 8 files fill one page, so there must be no second, empty page to go to.
    QTest::newRow("8 files") << 8 << 1
                             << QStringList { u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs,
                                    u"7"_qs, u"8"_qs }
                             << false << false;
    QTest::newRow("9 files, page 1")
        << 9 << 1
        << QStringList { u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"8"_qs }
        << true << false;
    QTest::newRow("9 files, page 2")
        << 9 << 2 << QStringList { u"9"_qs, {}, {}, {}, {}, {}, {}, {} } << false << true;
    // Page 2 shows files 9 to 16; the 17th is what makes a next page exist.
    QTest::newRow("17 files, page 2") << 17 << 2
                                      << QStringList { u"9"_qs, u"10"_qs, u"11"_qs, u"12"_qs,
                                             u"13"_qs, u"14"_qs, u"15"_qs, u"16"_qs }
                                      << true << true;
}

// Names the files by their number, so a shifted page shows at once in the compared list.
void TestPictureFiles::galleryPaging()
{
    QFETCH(int, count);
    QFETCH(int, page);
    QFETCH(QStringList, shown);
    QFETCH(bool, next);
    QFETCH(bool, back);

    Gallery::State state;
    for (int i = 1; i <= count; ++i)
        state.GalleryPictures.append(QString::number(i));
    state.GalleryPage = page;
    QCOMPARE(state.pageEntries(), shown);
    QCOMPARE(state.hasNext(), next);
    QCOMPARE(state.hasBack(), back);
    // Positions on a page run from 1 to 8, and those just outside give an empty string. With 17
    // files on page 2, position 9 would otherwise reach file 17, which belongs to page 3.
    QCOMPARE(state.pictureAt(0), QString());
    QCOMPARE(state.pictureAt(9), QString());
}

// In the first three rows the process would answer true, so the expected message has to come from
// the check of the setting itself.
void TestPictureFiles::pictureProgram_data()
{
    QTest::addColumn<QString>("program"); // "@" = in the temporary folder
    QTest::addColumn<bool>("starts"); // what the scripted process answers
    QTest::addColumn<QString>("message"); // empty: started without a message

    QTest::newRow("not configured")
        << QString() << true << QString::fromLatin1(PictureProgram::NotConfiguredMessage);
    QTest::newRow("missing") << u"@gone"_qs << true
                             << QString::fromLatin1(PictureProgram::NotFoundMessage);
    QTest::newRow("a folder") << u"@folder"_qs << true
                              << QString::fromLatin1(PictureProgram::NotFoundMessage);
    QTest::newRow("started") << u"@viewer"_qs << true << QString();
    // The message contains the program's path, so it carries the same "@" mark and is completed
    // together with it in the test.
    QTest::newRow("cannot be started")
        << u"@viewer"_qs << false << PictureProgram::notStartedMessage(u"@viewer"_qs);
}

// A setting that names no file must be refused before the process is called; a file that exists is
// tried once, and a failed start is reported.
void TestPictureFiles::pictureProgram()
{
    QFETCH(QString, program);
    QFETCH(bool, starts);
    QFETCH(QString, message);

    TempProgram folder;
    // The folder name goes in directly before "gone", "folder" or "viewer", which works because
    // folder() ends with a separator.
    program.replace(u'@', folder.folder());
    message.replace(u'@', folder.folder());
    // This file only has to exist; the scripted process records the call and does not run it.
    folder.write(u"viewer"_qs, "#!/bin/sh\n");
    QVERIFY(QDir(folder.folder()).mkdir(u"folder"_qs));

    AppState state;
    state.PictureProgram = program;
    ScriptedServices services;
    services.process.result = starts;
    // The picture is never created, so the viewer is started without a check that the picture
    // exists. The blank in the path must arrive unchanged.
    const QString picture = folder.path(u"my film/front.jpg"_qs);

    const bool started
        = PictureProgram::openExternally(state, services.messages, services.process, picture);
    // The return value and the message have to agree: true goes with no message, false with
    // exactly one.
    QCOMPARE(started, message.isEmpty());
    QCOMPARE(
        services.messages.texts(), message.isEmpty() ? QStringList() : QStringList { message });
    for (const auto &m : services.messages.shown)
        QCOMPARE(m.second, QChar(u'I'));
    // Rows with an unusable setting must leave the process untouched. The "cannot be started" row
    // takes the other branch, since there the start was tried and failed.
    if (program.isEmpty() || program.endsWith(u"gone") || program.endsWith(u"folder")) {
        QVERIFY(services.process.started.isEmpty());
    } else {
        QCOMPARE(services.process.started.size(), 1);
        QCOMPARE(services.process.started[0].first, program);
        QCOMPARE(services.process.started[0].second, QStringList { picture });
    }
}

// A real program receives the path with spaces, and one that starts with a dash, as one
// argument each, absolute, never split or read as an option.
void TestPictureFiles::pictureProgramReceivesPathAsOneArgument()
{
    TempProgram folder;
    const QString log = folder.path(u"args.log"_qs);
    // The script's own path has a blank in it too, so the program name is also covered against
    // being split.
    const QString script = folder.path(u"record args.sh"_qs);
    // The script writes one line for each argument to a side file and renames it at the end. The
    // log therefore appears complete, and the waiting test cannot read half of it.
    writeFile(script,
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
        "mv \"$0.tmp\" '"
            + log.toUtf8() + "'\n");
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    AppState state;
    state.PictureProgram = script;
    ScriptedMessages messages;
    SystemProcess process;
    // A relative picture path is resolved against the current folder, so that has to be the
    // temporary one for the result to be predictable.
    QVERIFY(QDir::setCurrent(folder.folder()));
    const QString relative = u"-x cover; rm.jpg"_qs; // a path as a bad setting could make it
    QVERIFY(PictureProgram::openExternally(state, messages, process, relative));
    // The viewer runs on its own after the start, so the log is waited for, up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log), 10000);
    // The log must be one line with the full path. A split at the blank or the semicolon would
    // give more lines or a shorter path, and an unresolved name would begin with "-x".
    QCOMPARE(readFile(log), (folder.path(relative) + u'\n').toUtf8());
    QVERIFY(messages.shown.isEmpty());
}

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestPictureFiles)
#include "tst_picturefiles.moc"

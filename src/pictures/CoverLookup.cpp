/*
 * Chooses the picture file for each cover box of a movie. The support text gives a cover group,
 * the group gives a folder, and the title and original title become file stems that are tried
 * there with a suffix per box. When no file matches, the path of a placeholder in the program
 * folder is used without checking that it exists, so restorePlaceholders puts missing ones back
 * from the built-in resources.
 */
#include "pictures/CoverLookup.h"

#include "engine/Paths.h"
#include "shell/AppState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace CoverLookup {

using PictureGeometry::CoverGroup;

// restorePlaceholders copies just these names, so a placeholder newly used in findCovers has to be
// added here too.
QStringList placeholderNames()
{
    return { QString::fromLatin1(FrontDVDPlaceholder), QString::fromLatin1(FrontVHSPlaceholder),
        QString::fromLatin1(FrontDIVXPlaceholder), QString::fromLatin1(BackPlaceholder),
        QString::fromLatin1(CDPlaceholder), QString::fromLatin1(FrontBluRayPlaceholder),
        QString::fromLatin1(FrontUHDPlaceholder) };
}

// "Star Wars: Episode IV" becomes "Star_Wars_Episode_IV". Other characters stay as they are, so
// cover files must be named by the same rule.
QString titleStem(const QString &title)
{
    QString stem = title;
    stem.replace(u' ', u'_');
    stem.remove(u':');
    return stem;
}

// Letter case is ignored but the rest must match exactly: "dvd" is accepted, "DVD " with a
// trailing space gives nullopt.
std::optional<CoverGroup> supportGroup(const QString &support)
{
    const QString keyword = support.toUpper();
    if (keyword == u"DVD")
        return CoverGroup::DVD;
    if (keyword == u"VHS")
        return CoverGroup::VHS;
    if (keyword == u"DIVX" || keyword == u"VCD" || keyword == u"SVCD" || keyword == u"LD")
        return CoverGroup::DIVX;
    if (keyword == u"BLU-RAY")
        return CoverGroup::BluRay;
    if (keyword == u"4K UHD")
        return CoverGroup::UHD;
    return std::nullopt;
}

QString unsupportedSupportMessage(const QString &support)
{
    return u"Support " + support + u" not supported!";
}

// Blu-ray and UHD fall back to the DVD folder when their own is not set. The result can still be
// empty, which findCovers takes as having no folder to search.
QString coverFolder(const AppState &state, CoverGroup group)
{
    switch (group) {
    case CoverGroup::DVD:
        return state.DVDCoversDir;
    case CoverGroup::VHS:
        return state.VHSCoversDir;
    case CoverGroup::DIVX:
        return state.DivXCoversDir;
    case CoverGroup::BluRay:
        return state.BluRayCoversDir.isEmpty() ? state.DVDCoversDir : state.BluRayCoversDir;
    case CoverGroup::UHD:
        return state.UhdCoversDir.isEmpty() ? state.DVDCoversDir : state.UhdCoversDir;
    }
    return {};
}

namespace {

// The files of a cover folder, read once per look-up and only when a cover is not found under
// its exact name, to match extensions in any case (file names on Linux are case-sensitive).
class CoverFolder
{
public:
    // The folder is put directly in front of file names, so it must already end with a separator.
    explicit CoverFolder(QString folder)
        : m_folder(std::move(folder))
    {
    }

    // `base` + "-front.jpg" as written, else `base` + "-front" + any case of ".jpg" or ".jpeg";
    // empty when there is none.
    QString find(const QString &name) const
    {
        if (const QString exact = m_folder + name; QFileInfo(exact).isFile())
            return exact;
        const qsizetype dot = name.lastIndexOf(u'.');
        // The base keeps its dot: "Alien-front.jpg" gives "Alien-front.", which accepts
        // "Alien-front.JPG" but not "Alien-front2.jpg". Only the extension may differ in case.
        const QStringView base = QStringView(name).left(dot + 1);
        for (const QString &file : files()) {
            if (!file.startsWith(base))
                continue;
            const QStringView extension = QStringView(file).sliced(base.size());
            if (extension.compare(u"jpg", Qt::CaseInsensitive) == 0
                || extension.compare(u"jpeg", Qt::CaseInsensitive) == 0) {
                // Tested again because the listing is cached and the file may have gone since it
                // was read.
                if (const QString path = m_folder + file; QFileInfo(path).isFile())
                    return path;
            }
        }
        return {};
    }

private:
    const QStringList &files() const
    {
        // A separate flag, not a test for an empty list, keeps an empty folder from being read
        // again on each call.
        if (!m_listed) {
            m_files = QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
            m_listed = true;
        }
        return m_files;
    }

    QString m_folder;
    mutable QStringList m_files;
    mutable bool m_listed = false;
};

} // namespace

// Boxes the group does not use stay empty strings; for VHS only Front is filled.
std::array<QString, PictureGeometry::CoverBoxCount> findCovers(
    const AppState &state, CoverGroup group, const QString &title, const QString &originalTitle)
{
    using namespace PictureGeometry;
    const QString folder = coverFolder(state, group);
    // Shared by all the picks below, so the folder is listed at most once per call.
    const CoverFolder files(folder);
    const QString t = titleStem(title);
    const QString o = titleStem(originalTitle);

    // The first stem whose file exists, else the placeholder (taken without a test). A folder
    // that is not set names no cover file at all, rather than files in the working folder, and
    // an empty original title is not tried (it would match a file named just by the suffix).
    auto pick = [&](const QString &suffix, bool withOriginal, const char *placeholder) {
        if (!folder.isEmpty()) {
            if (const QString p = files.find(t + suffix); !p.isEmpty())
                return p;
            if (withOriginal && !o.isEmpty()) {
                if (const QString p = files.find(o + suffix); !p.isEmpty())
                    return p;
            }
        }
        return Paths::join(state.programFolder, QString::fromLatin1(placeholder));
    };

    std::array<QString, CoverBoxCount> paths;
    switch (group) {
    case CoverGroup::DVD:
        paths[Front] = pick(QStringLiteral("-front.jpg"), true, FrontDVDPlaceholder);
        // For DVD the disc picture is looked up under the title only; the other groups with disc
        // boxes also try the original title.
        paths[CD1] = pick(QStringLiteral("-cd.jpg"), false, CDPlaceholder);
        break;
    case CoverGroup::VHS:
        paths[Front] = pick(QStringLiteral("-front.jpg"), true, FrontVHSPlaceholder);
        break;
    case CoverGroup::DIVX:
        paths[Front] = pick(QStringLiteral("-front.jpg"), true, FrontDIVXPlaceholder);
        paths[Back] = pick(QStringLiteral("-back.jpg"), true, BackPlaceholder);
        paths[CD1] = pick(QStringLiteral("-cd.jpg"), true, CDPlaceholder);
        paths[CD2] = pick(QStringLiteral("-cd2.jpg"), true, CDPlaceholder);
        break;
    case CoverGroup::BluRay:
    case CoverGroup::UHD:
        // The placeholder follows the group, not the folder, so a UHD movie searched in the DVD
        // folder still falls back to the UHD picture.
        paths[Front] = pick(QStringLiteral("-front.jpg"), true,
            group == CoverGroup::BluRay ? FrontBluRayPlaceholder : FrontUHDPlaceholder);
        paths[CD1] = pick(QStringLiteral("-cd.jpg"), true, CDPlaceholder);
        break;
    }
    return paths;
}

} // namespace CoverLookup

namespace CoverLookup {

void restorePlaceholders(const QString &programFolder)
{
    if (programFolder.isEmpty())
        return;
    for (const QString &name : placeholderNames()) {
        const QString target = Paths::join(programFolder, name);
        const QString source = u":/pictures/placeholders/" + name;
        // An existing file is left alone, even if its content differs from the built-in picture.
        if (QFileInfo::exists(target) || !QFileInfo::exists(source))
            continue;
        // Files copied out of Qt resources come out read-only, so the owner is given write access
        // to be able to replace them. After a failed copy the target is still missing, and the
        // next call tries again.
        if (QFile::copy(source, target))
            QFile::setPermissions(
                target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

} // namespace CoverLookup

#include "pictures/CoverLookup.h"

#include "engine/Paths.h"
#include "shell/AppState.h"

#include <QFile>
#include <QFileInfo>

namespace CoverLookup {

using PictureGeometry::CoverGroup;

QStringList placeholderNames()
{
    return { QString::fromLatin1(FrontDVDPlaceholder), QString::fromLatin1(FrontVHSPlaceholder),
        QString::fromLatin1(FrontDIVXPlaceholder), QString::fromLatin1(BackPlaceholder),
        QString::fromLatin1(CDPlaceholder) };
}

QString titleStem(const QString &title)
{
    QString stem = title;
    stem.replace(u' ', u'_');
    stem.remove(u':');
    return stem;
}

std::optional<CoverGroup> supportGroup(const QString &support)
{
    const QString keyword = support.toUpper();
    if (keyword == u"DVD")
        return CoverGroup::DVD;
    if (keyword == u"VHS")
        return CoverGroup::VHS;
    if (keyword == u"DIVX" || keyword == u"VCD" || keyword == u"SVCD" || keyword == u"LD")
        return CoverGroup::DIVX;
    return std::nullopt;
}

QString unsupportedSupportMessage(const QString &support)
{
    return u"Support " + support + u" not supported!";
}

QString coverFolder(const AppState &state, CoverGroup group)
{
    switch (group) {
    case CoverGroup::DVD:
        return state.DVDCoversDir;
    case CoverGroup::VHS:
        return state.VHSCoversDir;
    case CoverGroup::DIVX:
        return state.DivXCoversDir;
    }
    return {};
}

std::array<QString, PictureGeometry::CoverBoxCount> findCovers(const AppState &state,
    CoverGroup group, const QString &title, const QString &originalTitle, const FileTest &isFile)
{
    using namespace PictureGeometry;
    const FileTest test
        = isFile ? isFile : [](const QString &path) { return QFileInfo(path).isFile(); };
    const QString folder = coverFolder(state, group);
    const QString t = titleStem(title);
    const QString o = titleStem(originalTitle);

    // The first stem whose file exists, else the placeholder (taken without a test). A folder
    // that is not set names no cover file at all, rather than files in the working folder, and
    // an empty original title is not tried (it would match a file named just by the suffix).
    auto pick = [&](const QString &suffix, bool withOriginal, const char *placeholder) {
        if (!folder.isEmpty()) {
            if (const QString p = folder + t + suffix; test(p))
                return p;
            if (withOriginal && !o.isEmpty()) {
                if (const QString p = folder + o + suffix; test(p))
                    return p;
            }
        }
        return Paths::join(state.programFolder, QString::fromLatin1(placeholder));
    };

    std::array<QString, CoverBoxCount> paths;
    switch (group) {
    case CoverGroup::DVD:
        paths[Front] = pick(QStringLiteral("-front.jpg"), true, FrontDVDPlaceholder);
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
        if (QFileInfo::exists(target) || !QFileInfo::exists(source))
            continue;
        if (QFile::copy(source, target))
            QFile::setPermissions(
                target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

} // namespace CoverLookup

#include "admin/startup_settings.h"

#include "db/document_database.h"
#include "db/stored_names.h"

namespace mx {

bool HoldsArchive(DocumentDatabase& db)
{
    for (const char* table : {"wj", "czygl"}) {
        const int h = db.OpenTable(QStringLiteral("select count(*) from ") + QLatin1String(table));
        if (!h)
            return false;
        db.CloseTable(h);
    }
    return true;
}

std::optional<InterfaceSettings> ReadInterfaceSettings(DocumentDatabase& db)
{
    using namespace stored;
    constexpr auto kSettings =
        ColumnsOf(zcbj::pxfs, zcbj::ylcs, zcbj::wz, zcbj::ms, zcbj::bjfs, zcbj::bjys, zcbj::bjtp);
    const int h = db.OpenTable(QStringLiteral("select ") + kSettings.list() + QStringLiteral(" from zcbj where id=1"));
    if (!h)
        return std::nullopt;
    db.MoveFirst(h);
    std::optional<InterfaceSettings> settings;
    if (!db.IsEOF(h)) {
        settings.emplace();
        settings->sortExpression = db.ReadText(h, kSettings.at(zcbj::pxfs));
        settings->viewCountSwitch = int(db.ReadInt(h, kSettings.at(zcbj::ylcs)));
        settings->bannerText = db.ReadText(h, kSettings.at(zcbj::wz));
        settings->displayMode = int(db.ReadInt(h, kSettings.at(zcbj::ms)));
        settings->bannerKind = int(db.ReadInt(h, kSettings.at(zcbj::bjfs)));
        settings->bannerColour = db.ReadInt(h, kSettings.at(zcbj::bjys));
        settings->bannerPicture = db.ReadBytes(h, kSettings.at(zcbj::bjtp));
    }
    db.CloseTable(h);
    return settings;
}

std::optional<QString> ReadNumberingValue(DocumentDatabase& db, const QString& item)
{
    const int h = db.OpenTable(QStringLiteral("select nr from zdbh where xm=?"), {item});
    if (!h)
        return std::nullopt;
    db.MoveFirst(h);
    std::optional<QString> nr;
    if (!db.IsEOF(h))
        nr = db.ReadText(h, 1);
    db.CloseTable(h);
    return nr;
}

}  // namespace mx

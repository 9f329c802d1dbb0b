#include "admin/startup_settings.h"

#include "common/sql_text.h"
#include "db/document_database.h"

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
    const int h = db.OpenTable(QStringLiteral("select pxfs,ylcs,wz,ms,bjfs,bjys,bjtp from zcbj where id=1"));
    if (!h)
        return std::nullopt;
    db.MoveFirst(h);
    std::optional<InterfaceSettings> settings;
    if (!db.IsEOF(h)) {
        settings.emplace();
        settings->sortExpression = db.ReadText(h, 1);
        settings->viewCountSwitch = int(db.ReadInt(h, 2));
        settings->bannerText = db.ReadText(h, 3);
        settings->displayMode = int(db.ReadInt(h, 4));
        settings->bannerKind = int(db.ReadInt(h, 5));
        settings->bannerColour = db.ReadInt(h, 6);
        settings->bannerPicture = db.ReadBytes(h, 7);
    }
    db.CloseTable(h);
    return settings;
}

std::optional<QString> ReadNumberingValue(DocumentDatabase& db, const QString& item)
{
    const int h = db.OpenTable(QStringLiteral("select nr from zdbh where xm='") + Sq(item) + QLatin1Char('\''));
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

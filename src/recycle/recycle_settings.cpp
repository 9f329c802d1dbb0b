/*
 * Keeps two whole-number settings as text rows of zdbh, each found by its name. Reading is
 * lenient, as a missing, unreadable or out-of-range row gives the default, while storing refuses
 * values outside the range before touching the database. Both directions share the same upper
 * limits, so a stored value reads back unchanged.
 */
#include "recycle/recycle_settings.h"

#include "db/document_database.h"
#include "db/stored_names.h"
#include "db/first_row.h"

namespace mx {

namespace {

// These names are the keys of the stored rows; changing one would make existing archives fall back
// to the default.
const QString kBinDays = QStringLiteral("回收站天数");
const QString kVersionLimit = QStringLiteral("历史版本数");

int readSetting(DocumentDatabase& db, const QString& name, int largest, int fallback)
{
    using namespace stored;
    constexpr auto kValue = ColumnsOf(zdbh::xm, zdbh::nr);
    const int h = db.OpenTable(QStringLiteral("select ") + kValue.list() + QStringLiteral(" from zdbh"));
    if (!h)
        return fallback;
    int value = fallback;
    // The first row with the name decides, even when its value is unusable; later duplicates are
    // not looked at.
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        if (db.ReadText(h, kValue.at(zdbh::xm)) == name) {
            const int typed = RecycleSettingFromText(db.ReadText(h, kValue.at(zdbh::nr)), largest);
            value = typed < 0 ? fallback : typed;
            break;
        }
    }
    db.CloseTable(h);
    return value;
}

bool storeSetting(DocumentDatabase& db, const QString& name, int value)
{
    const QString text = QString::number(value);
    if (!db.ExecuteSql(QStringLiteral("update zdbh set nr=? where xm=?"), {text, name}))
        return false;
    // An update that changed no row means the name is not there yet, so it is inserted. The
    // parameters swap places between the two statements.
    return db.ChangedRows() > 0 || db.ExecuteSql(QStringLiteral("insert into zdbh(xm,nr) values (?,?)"), {name, text});
}

}  // namespace

int RecycleSettingFromText(const QString& text, int largest)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // For bin days, " 45 " gives 45, while "-1", "3.5", an empty text and "36501" all give -1.
    return ok && value >= 0 && value <= largest ? value : -1;
}

RecycleSettings ReadRecycleSettings(DocumentDatabase& db)
{
    RecycleSettings settings;
    settings.binDays = readSetting(db, kBinDays, kLargestBinDays, kDefaultBinDays);
    settings.versionLimit = readSetting(db, kVersionLimit, kLargestVersionLimit, kDefaultVersionLimit);
    return settings;
}

bool StoreRecycleSettings(DocumentDatabase& db, const RecycleSettings& settings)
{
    if (settings.binDays < 0 || settings.binDays > kLargestBinDays || settings.versionLimit < 0
        || settings.versionLimit > kLargestVersionLimit)
        return false;
    if (!db.BeginTrans())
        return false;
    // Stops at the first failure, and the rollback then also undoes a first setting already
    // written.
    if (storeSetting(db, kBinDays, settings.binDays) && storeSetting(db, kVersionLimit, settings.versionLimit)
        && db.CommitTrans())
        return true;
    db.RollbackTrans();
    return false;
}

}  // namespace mx

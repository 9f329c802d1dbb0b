#include "db/schema.h"

#include "db/document_database.h"
#include "db/password_hash.h"
#include "db/permission_names.h"
#include "platform/paths.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace mx {

namespace {

struct ListField {
    int bh;
    const char* zdm;
    const char* btm;
    bool shown;
    int width;
};

// The fields of wj the list and the field choosers know, in bh order:
// position 0 (id), 4 (dx) and 26 (ylcs) are numbers, 23 (scsj) and 25
// (xgsj) are dates, bh 6 to 20 are the custom fields b1 to b15, and the
// third entry is the file name.
const ListField kListFields[] = {
    {1, "id", "ID", false, 60},          {2, "bh", "文件编号", true, 120},
    {3, "mc", "文件名称", true, 220},    {4, "lx", "文件类型", true, 70},
    {5, "dx", "文件大小", true, 80},     {21, "fz", "文件分组", true, 160},
    {22, "bz", "备注", false, 160},      {23, "scr", "上传人", true, 80},
    {24, "scsj", "上传时间", true, 140}, {25, "xgr", "修改人", false, 80},
    {26, "xgsj", "修改时间", false, 140}, {27, "ylcs", "阅览次数", true, 70},
};

const char* const kDefaultFilter =
    "常用文档(*.doc;*.docx;*.xls;*.xlsx;*.ppt;*.pptx;*.pdf;*.txt)|*.doc;*.docx;*.xls;*.xlsx;*.ppt;*.pptx;*.pdf;*.txt"
    "|图片文件(*.jpg;*.jpeg;*.png;*.bmp;*.gif)|*.jpg;*.jpeg;*.png;*.bmp;*.gif|所有文件(*.*)|*.*";

// The tables are the backend's own; the fixed rows are the same for all.
bool fill(DocumentDatabase& db, const PrepareOptions& options, QString* error)
{
    if (!db.Backend()->CreateTables(error))
        return false;
    QList<ListField> fields(std::begin(kListFields), std::end(kListFields));
    for (int bh = 6; bh <= 20; ++bh)
        fields.append({bh, nullptr, "备用字段", false, 90});
    std::sort(fields.begin(), fields.end(), [](const ListField& a, const ListField& b) { return a.bh < b.bh; });
    int position = 0;
    for (const ListField& f : fields) {
        const QString zdm = f.zdm ? QString::fromUtf8(f.zdm) : QStringLiteral("b%1").arg(f.bh - 5);
        const QString sql = QStringLiteral("insert into lbsz(bm,bh,zdm,btm,xs,wz,lk,px) values ('wj',%1,'%2','%3',%4,%5,%6,0)")
                                .arg(f.bh)
                                .arg(zdm, QString::fromUtf8(f.btm), f.shown ? QStringLiteral("true") : QStringLiteral("false"))
                                .arg(++position)
                                .arg(f.width);
        if (!db.ExecuteSql(sql))
            return false;
    }
    for (int bh = 6; bh <= 20; ++bh) {
        if (!db.ExecuteSql(QStringLiteral("insert into xx(xm,bh,nr) values ('备用字段',%1,'')").arg(bh)))
            return false;
    }
    if (!db.ExecuteSql(QStringLiteral("insert into zdbh(xm,nr) values ('文件编号','0')"))
        || !db.ExecuteSql(QStringLiteral("insert into zdbh(xm,nr) values ('文件类型',?)"),
                          {QStringLiteral("A") + QString::fromUtf8(kDefaultFilter)})
        || !db.ExecuteSql(QStringLiteral("insert into zdbh(xm,nr) values ('文件尺寸','%1')").arg(options.sizeLimitMB)))
        return false;
    if (!db.ExecuteSql(QStringLiteral("insert into zcbj(id,pxfs,ylcs,wz,ms,bjfs,bjys,bjtp) values "
                                      "(1,'',0,'墨匣文件管理系统',1,1,%1,?)")
                           .arg(0x8B5A2B),  // a calm blue, stored as 0xBBGGRR
                       {QByteArray()}))
        return false;
    if (!db.ExecuteSql(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (-1,'文件服务器',0,0,'')")))
        return false;
    const QString rights = AllPermissionsText();
    const QString hash = HashPassword(options.adminPassword);
    if (hash.isEmpty()) {
        // Stored empty, it would let anyone sign in as Admin without a password.
        if (error)
            *error = QStringLiteral("the password of Admin could not be hashed");
        return false;
    }
    return db.ExecuteSql(QStringLiteral("insert into czygl(yhm,mm,qrmm,zt,ms,qx) values ('Admin',?,?,'可用','系统管理员',?)"),
                         {hash, hash, rights});
}

}  // namespace

QString NewerSchemaText(qint64 found)
{
    return QStringLiteral("数据库由较新版本的程序建立（结构版本 %1，本程序只认识到 %2），请使用新版本程序"
                          " / the archive was made by a later version of the program (schema %1, this one knows %2)")
        .arg(found)
        .arg(kSchemaVersion);
}

bool PrepareDatabase(const PrepareOptions& options, QString* error)
{
    if (!DocumentDatabase::CreateDatabaseFile(options.databasePath, options.databasePassword, error))
        return false;
    // A file that is not wholly prepared goes again, with its journal files,
    // so that the next run prepares it anew instead of finding it there.
    auto discard = [&options] {
        if (platform::IsServerAddress(options.databasePath))
            return false;  // the transaction took back every table
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(options.databasePath + QLatin1String(suffix));
        return false;
    };
    DocumentDatabase db;
    if (db.NewOpenDatabase(options.databasePath, options.databasePassword) != 1) {
        if (error)
            *error = db.LastError();
        db.CloseDatabase();
        return discard();
    }
    db.BeginTrans();
    QString tableError;
    if (!fill(db, options, &tableError)) {
        if (error)
            *error = tableError.isEmpty() ? db.LastError() : tableError;
        db.RollbackTrans();
        db.CloseDatabase();
        return discard();
    }
    if (!db.CommitTrans()) {
        if (error)
            *error = db.LastError();
        db.RollbackTrans();
        db.CloseDatabase();
        return discard();
    }
    db.CloseDatabase();
    return true;
}

}  // namespace mx

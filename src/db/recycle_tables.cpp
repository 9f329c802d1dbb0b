/*
 * Builds the SQL for the recycle bin and the earlier versions, with one shared list of file
 * columns so that both tables take a row of wj unchanged.
 */
#include "db/recycle_tables.h"

namespace mx {

namespace {

// The list ends without a comma; the caller adds it. A column added here also belongs in wj and in
// RecycledFileColumns.
QString fileColumns(const QString& integer)
{
    QString columns = QStringLiteral("xh %1 default 0, bh text default '', mc text default '', fz text default '',"
                                     " lx text default '', dx text default '', dxsz %1 default 0,")
                          .arg(integer);
    for (int i = 1; i <= 15; ++i)
        columns += QStringLiteral(" b%1 text default '',").arg(i);
    columns += QStringLiteral(" bz text default '', scr text default '', scsj text default '', xgr text default '',"
                              " xgsj text default '', ylcs %1 default 0, lj text default ''")
                   .arg(integer);
    return columns;
}

}  // namespace

// hsz takes a plain integer key because its rows bring their id from wj; wjbb numbers its own. "if
// not exists" leaves a table already there as it is.
QStringList RecycleTables(const char* integer, const char* serialKey)
{
    const QString number = QString::fromLatin1(integer);
    return {
        QStringLiteral("create table if not exists hsz (id %1 primary key, %2, hsr text default '',"
                       " hssj text default '')")
            .arg(number, fileColumns(number)),
        QStringLiteral("create index if not exists hsz_bh on hsz(bh)"),
        QStringLiteral("create table if not exists wjbb (id %1, wjid %2 default 0, bbh %2 default 0, %3,"
                       " zy text default '', bbr text default '', bbsj text default '')")
            .arg(QString::fromLatin1(serialKey), number, fileColumns(number)),
        QStringLiteral("create index if not exists wjbb_wjid on wjbb(wjid, bbh)"),
    };
}

// Names the columns explicitly for copying, so the physical order in either table doesn't matter.
QString RecycledFileColumns()
{
    QString columns = QStringLiteral("xh,bh,mc,fz,lx,dx,dxsz");
    for (int i = 1; i <= 15; ++i)
        columns += QStringLiteral(",b%1").arg(i);
    return columns + QStringLiteral(",bz,scr,scsj,xgr,xgsj,ylcs,lj");
}

}  // namespace mx

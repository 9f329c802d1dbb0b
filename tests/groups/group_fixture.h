#pragma once
// A sample group table for the group tree tests.

#include "common/session.h"
#include "db/password_hash.h"
#include "program_folder.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace grouptest {

struct Group {
    int parent;
    QString name;
    QString password;  // "" unprotected
    bool plain = false;  // stored as an older clear-text value
};

// Node order:
// 0 文件服务器
// 1   合同
// 2     2020        (password "p2020")
// 3       一月
// 4   合同书
// 5   人事          (older clear-text password "renshi")
// 6     O'Brien
// 7   档案          (password "dangan")
inline std::vector<Group> SampleGroups()
{
    return {
        {-1, QStringLiteral("文件服务器"), {}},
        {0, QStringLiteral("合同"), {}},
        {1, QStringLiteral("2020"), QStringLiteral("p2020")},
        {2, QStringLiteral("一月"), {}},
        {0, QStringLiteral("合同书"), {}},
        {0, QStringLiteral("人事"), QStringLiteral("renshi"), true},
        {5, QStringLiteral("O'Brien"), {}},
        {0, QStringLiteral("档案"), QStringLiteral("dangan")},
    };
}

// Replaces the rows of wjfz by the groups, ids idStep, 2 * idStep ... in
// node order (a step above 1 shows whether the table was rewritten since).
inline bool FillGroups(mxtest::ProgramFolder& folder, const std::vector<Group>& groups, int idStep = 1)
{
    mx::DocumentDatabase& db = folder.db();
    if (!db.ExecuteSql(QStringLiteral("delete from wjfz")) || !db.ExecuteSql(db.Dialect().CounterReset(QStringLiteral("wjfz"))))
        return false;
    for (size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        QString stored;
        if (!g.password.isEmpty())
            stored = g.plain ? g.password : mx::HashPassword(g.password);
        const int image = g.parent < 0 ? 0 : (stored.isEmpty() ? 1 : 3);
        const int selected = g.parent < 0 ? 0 : (stored.isEmpty() ? 2 : 3);
        if (!db.ExecuteSql(QStringLiteral("insert into wjfz(id,fxmid,xmmc,tpid,xztp,mm) values (%1,%2,?,%3,%4,?)")
                               .arg((i + 1) * size_t(idStep))
                               .arg(g.parent)
                               .arg(image)
                               .arg(selected),
                           {g.name, stored}))
            return false;
    }
    return true;
}

// One file row per path, named after it.
inline bool AddFiles(mxtest::ProgramFolder& folder, const QStringList& paths)
{
    for (const QString& path : paths) {
        if (!folder.db().ExecuteSql(QStringLiteral("insert into wj(bh,mc,fz) values (?,?,?)"),
                                    {QStringLiteral("B") + path, path, path}))
            return false;
    }
    return true;
}

// Every row of wjfz as "id|fxmid|xmmc|tpid|xztp|mm", by id.
inline QStringList GroupTable(mxtest::ProgramFolder& folder)
{
    mx::DocumentDatabase& db = folder.db();
    QStringList out;
    const int h = db.OpenTable(QStringLiteral("select id,fxmid,xmmc,tpid,xztp,mm from wjfz order by id asc"));
    if (!h)
        return {QStringLiteral("<no table>")};
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        QStringList cells;
        for (int c = 1; c <= 6; ++c)
            cells << db.ReadColByIndex(h, c).toString();
        out << cells.join(QLatin1Char('|'));
    }
    db.CloseTable(h);
    return out;
}

}  // namespace grouptest

#pragma once
// A signed-in main window over the sample groups with files whose contents
// are pictures or sounds, for the picture browser and media player tests.

#include "../groups/group_screen.h"

#include "media_samples.h"
#include "stored_rows.h"
#include "platform/ui/dialogs.h"
#include "platform/paths.h"

#include <QFile>

namespace viewertest {

struct ViewerScreen : grouptest::GroupScreen {
    // A file of group fz whose contents are in the row; its id. The number
    // bh is the id, padded.
    qint64 addStored(const QString& mc, const QString& lx, const QByteArray& bytes, const QString& fz)
    {
        mx::DocumentDatabase& db = folder.db();
        qint64 id = 0;
        if (!mxtest::InsertWithContents(db, QStringLiteral("insert into wj(bh,mc,fz,lx,dx,dxsz,scr) values ('',?,?,?,?,?,'Admin')"),
                                        {mc, fz, lx, QStringLiteral("%1BYTE").arg(bytes.size()), QString::number(bytes.size())},
                                        bytes, &id))
            return 0;
        return db.ExecuteSql(QStringLiteral("update wj set bh='%1' where id=%2").arg(id, 10, 10, QLatin1Char('0')).arg(id))
                   ? id
                   : 0;
    }

    // A file kept outside in Data/Lf/<bh>/ (written when bytes is not
    // null, left missing otherwise); its id.
    qint64 addOutside(const QString& mc, const QString& lx, const QByteArray& bytes, const QString& fz)
    {
        const qint64 id = addStored(mc, lx, QByteArray(), fz);
        if (!id)
            return 0;
        const QString bh = QStringLiteral("%1").arg(id, 10, 10, QLatin1Char('0'));
        const QString lj = folder.path() + QStringLiteral("/Data/Lf/") + bh + QLatin1Char('/') + mc + QLatin1Char('.') + lx;
        if (!bytes.isNull()) {
            mx::platform::MakeSureDirectoryPathExists(lj);
            QFile f(lj);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return 0;
        }
        return folder.db().ExecuteSql(QStringLiteral("update wj set lj=?,dxsz=%1,dx='%2' where id=%3")
                                          .arg(bytes.size() + 100000000)
                                          .arg(QStringLiteral("95.37MB"))
                                          .arg(id),
                                      {lj})
                   ? id
                   : 0;
    }

    // The file list shows the group's files (as a click on it would).
    void showGroup(const QString& fz) { showAndSelect(mx::ListCondition::QuickFilter(QStringLiteral("fz"), fz), {}); }

    void clickNode(int node) { QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->NodeRect(node).center()); }
};

}  // namespace viewertest

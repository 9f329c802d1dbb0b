#pragma once
// The settings read at start-up from zcbj and zdbh, on the connection passed
// in. No widgets: MainWindow applies them.

#include <QByteArray>
#include <QString>
#include <optional>

namespace mx {

class DocumentDatabase;

// Whether the database holds an archive ("select count(*) from wj", and
// from czygl, both answer): a database nobody prepared, such as an empty one
// on a server, does not.
bool HoldsArchive(DocumentDatabase& db);

// The interface settings of zcbj.
struct InterfaceSettings {
    QString sortExpression;  // pxfs
    int viewCountSwitch = 0; // ylcs
    QString bannerText;      // wz
    int displayMode = 0;     // ms
    int bannerKind = 0;      // bjfs: 1 a plain colour, otherwise a picture
    qint64 bannerColour = 0; // bjys, 0xBBGGRR
    QByteArray bannerPicture;  // bjtp
};
// "select pxfs,ylcs,wz,ms,bjfs,bjys,bjtp from zcbj where id=1"; nullopt for
// no row or when the statement fails.
std::optional<InterfaceSettings> ReadInterfaceSettings(DocumentDatabase& db);

// The nr of the first row of "select nr from zdbh where xm='" + item + "'"
// ("文件类型", "文件尺寸"); nullopt for no row or when the statement fails.
std::optional<QString> ReadNumberingValue(DocumentDatabase& db, const QString& item);

}  // namespace mx

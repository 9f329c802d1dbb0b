#pragma once
// The grid's own print facility: the rows of a table model on the printer's
// pages, under a print title on the first page, the header row repeated on
// every page, the columns in proportion to their widths on screen, long
// texts wrapped in their cells, the page number at the foot.

#include <QList>
#include <QString>

class QAbstractItemModel;
class QPrinter;

namespace mx::platform {

struct PrintTitle {
    QString text;
    QString fontName;
    int pointSize = 22;
};

// False when the printer cannot be painted on (for example an output file
// that cannot be written).
bool PrintGrid(QPrinter& printer, const QAbstractItemModel& model, const QList<int>& columnWidths,
               const PrintTitle& title);

}  // namespace mx::platform

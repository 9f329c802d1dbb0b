#pragma once
// The rows of the system log grid `高级表格1`: the entries of the last query
// (sj, czy, nr as text) under the header "操作时间", "操作员", "操作内容".
// The view asks for the rows it paints only.

#include "common/log_store.h"

#include <QAbstractTableModel>

namespace mx {

class LogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LogModel(QObject* parent = nullptr);

    // Replaces every row (one reset of the model).
    void assignRows(LogRows&& rows);
    // Back to the header row alone.
    void clearRows();
    QStringView cellView(int row, int column) const { return rows_.text(row, column); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QStringList ColumnTitles();
    // The column widths in pixels: 150, 100, 480.
    static int ColumnWidth(int column);

private:
    LogRows rows_;
};

}  // namespace mx

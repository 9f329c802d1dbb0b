/*
 * Presents the log entries of one query to a table view as read-only text. The model owns the
 * rows: assignRows takes a whole new set, and painting and tooltips read from it cell by cell.
 */
#include "admin/log_model.h"

namespace mx {

LogModel::LogModel(QObject* parent) : QAbstractTableModel(parent) {}

QStringList LogModel::ColumnTitles()
{
    return {QStringLiteral("操作时间"), QStringLiteral("操作员"), QStringLiteral("操作内容")};
}

int LogModel::ColumnWidth(int column)
{
    static const int widths[LogRows::kColumns] = {150, 100, 480};
    return column >= 0 && column < LogRows::kColumns ? widths[column] : 0;
}

void LogModel::assignRows(LogRows&& rows)
{
    // The swap must lie between the two reset calls, so that views drop their old indexes and ask
    // for the counts again.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void LogModel::clearRows()
{
    assignRows(LogRows());
}

int LogModel::rowCount(const QModelIndex& parent) const
{
    // Entries have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : rows_.rowCount();
}

int LogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : LogRows::kColumns;
}

QVariant LogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    // toString copies the text, so the returned value outlives the rows.
    return rows_.text(index.row(), index.column()).toString();
}

QVariant LogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= LogRows::kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return ColumnTitles().at(section);
}

}  // namespace mx

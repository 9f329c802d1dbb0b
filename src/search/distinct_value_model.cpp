/*
 * Serves a flat list of texts to Qt views out of one string list, replaced as a whole.
 */
#include "search/distinct_value_model.h"

namespace mx {

DistinctValueModel::DistinctValueModel(QObject* parent) : QAbstractListModel(parent) {}

void DistinctValueModel::setValues(QStringList values)
{
    beginResetModel();
    values_ = std::move(values);
    endResetModel();
}

int DistinctValueModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is an item, and items of a list have no children.
    return parent.isValid() ? 0 : int(values_.size());
}

QVariant DistinctValueModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= values_.size())
        return {};
    // An editable combo box and its completer read EditRole.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return values_.at(index.row());
    return {};
}

}  // namespace mx

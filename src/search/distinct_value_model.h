#pragma once
// The distinct values of one field as a list model, so that a combo box
// shows 100,000 values without an item object per value: the texts are
// handed over in one assignment and the view asks only for the rows it
// draws.

#include <QAbstractListModel>
#include <QStringList>

namespace mx {

class DistinctValueModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit DistinctValueModel(QObject* parent = nullptr);

    // Replaces every value (one model reset).
    void setValues(QStringList values);
    const QStringList& values() const { return values_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QStringList values_;
};

}  // namespace mx

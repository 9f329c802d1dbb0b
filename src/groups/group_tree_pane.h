#pragma once
// The main window's group tree `树型框1`.
// (First version: the shell only; the tree's behaviour is added with it.)

#include <QTreeWidget>

namespace mx {

class GroupTreePane : public QTreeWidget {
    Q_OBJECT
public:
    explicit GroupTreePane(QWidget* parent = nullptr);
    // Empties the tree and loads it from the table; returns the last node index.
    int LoadGroupTree(const QString& table);
};

}  // namespace mx

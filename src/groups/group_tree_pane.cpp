/*
 * Sets up the main tree widget with its object name and a hidden header.
 */
#include "groups/group_tree_pane.h"

namespace mx {

GroupTreePane::GroupTreePane(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("树型框1"));
    setHeaderHidden(true);
}

int GroupTreePane::LoadGroupTree(const QString&)
{
    return 0;
}

}  // namespace mx

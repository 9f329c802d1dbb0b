#pragma once
// The group tree over a tree box: loading it from wjfz, writing it back,
// and the path texts of its groups. Used by the main tree and the picker.

#include "groups/group_store.h"
#include "platform/ui/tree_box.h"

#include <QString>
#include <QStringList>

namespace mx {

// Image indices of the group tree (the tree box's image list).
inline constexpr int RootImage = platform::LayersImage;
inline constexpr int GroupImage = platform::FolderImage;
inline constexpr int OpenGroupImage = platform::OpenFolderImage;
inline constexpr int LockImage = platform::PadlockImage;

// The root's text.
inline QString RootGroupText()
{
    return QStringLiteral("文件服务器");
}

// Empties the tree box and loads it from the table (always "wjfz"); a
// protected group comes in closed (both images LockImage). The root is shown
// in bold and expanded. Returns the index of the last node (-1 when empty).
int LoadGroupTree(platform::TreeBox* tree, const QString& table);

// Rewrites wjfz from the tree in one transaction, carrying every group's
// password across; the root is always stored as RootGroupText(). Afterwards
// each node's value is its index + 1. On a failure the table keeps its rows,
// the message is shown and false returned.
bool SaveGroupTree(platform::TreeBox* tree);

// The path of the selected node; "" for the root, no node, or an index above TreeLastItem.
QString SelectedGroupPath(const platform::TreeBox* tree);
// The path of the node: the texts below the root down to it, joined with "/".
QString NodePath(const platform::TreeBox* tree, int node);

// Protected and not opened in this tree box: the selected image is LockImage.
bool IsClosedGroup(const platform::TreeBox* tree, int node);

// The paths of the tree's protected groups not opened in this session.
QStringList ClosedGroupPaths(const platform::TreeBox* tree);

// The paths of the closed groups among the sub-groups of the group at node,
// whose files its list would take in.
QStringList ClosedGroupPathsWithin(const platform::TreeBox* tree, int node);

// The will-expand answer of both trees: a closed group stays collapsed.
bool MayExpandGroup(const platform::TreeBox* tree, int node);

}  // namespace mx

#pragma once
// Changes of the group tree's shape made in the tree box itself: copying a
// subtree, exchanging a group with its neighbouring sibling, and expanding
// or collapsing every group. No statements here: the commands rewrite the
// table afterwards.

#include <QString>
#include <vector>

namespace mx {

namespace platform {
class TreeBox;
}

// A copy of one node, taken while groups are moved.
struct GroupRecord {
    QString text;
    int image = 0;
    int selectedImage = 0;
    qint64 value = 0;
    int parent = -1;  // node index of the parent when the copy was taken
};

// The subtree of node in node order, its own root first.
std::vector<GroupRecord> CopySubtree(const platform::TreeBox* tree, int node);

// Removes every descendant of node; the node itself stays.
void RemoveDescendants(platform::TreeBox* tree, int node);

// The nearest sibling of node before it (up) or after it (down) in node
// order; -1 when there is none, or for the root or no node.
int NeighbourSibling(const platform::TreeBox* tree, int node, bool up);

// Exchanges the subtrees of node and its sibling, rewriting both places
// (each node keeps its text, images and value). The moved group is
// expanded, selected and given the focus. Returns its new index.
int ExchangeWithSibling(platform::TreeBox* tree, int node, int sibling);

// Every node from index 1 on, one by one; the root keeps its state. A
// closed group refuses to expand.
void ExpandAllGroups(platform::TreeBox* tree);
void CollapseAllGroups(platform::TreeBox* tree);

// A group name holds no "/": the paths of the files split on it.
bool IsValidGroupName(const QString& name);
// True when the name holds a control character (a NUL, a line break, ...).
bool HasControlCharacter(const QString& name);

}  // namespace mx

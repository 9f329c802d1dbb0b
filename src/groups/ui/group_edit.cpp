#include "groups/ui/group_edit.h"

#include "platform/ui/tree_box.h"

namespace mx {

std::vector<GroupRecord> CopySubtree(const platform::TreeBox* tree, int node)
{
    std::vector<GroupRecord> records;
    const int end = tree->SubtreeEnd(node);
    if (end < 0)
        return records;
    for (int i = node; i <= end; ++i)
        records.push_back({tree->Text(i), tree->Image(i), tree->SelectedImage(i), tree->Value(i), tree->Parent(i)});
    return records;
}

void RemoveDescendants(platform::TreeBox* tree, int node)
{
    // The first child always sits right after its parent.
    while (tree->HasChildren(node))
        tree->DeleteNode(node + 1);
}

int NeighbourSibling(const platform::TreeBox* tree, int node, bool up)
{
    if (node < 1 || node >= tree->Count())
        return -1;
    const int parent = tree->Parent(node);
    if (up) {
        for (int j = node - 1; j >= 0; --j) {
            if (tree->Parent(j) == parent)
                return j;
        }
    } else {
        for (int j = node + 1; j < tree->Count(); ++j) {
            if (tree->Parent(j) == parent)
                return j;
        }
    }
    return -1;
}

namespace {

// Overwrites node with the records' root and adds the others below it, each
// as the last child of its old parent shifted by shift.
void placeSubtree(platform::TreeBox* tree, int node, const std::vector<GroupRecord>& records, int shift)
{
    RemoveDescendants(tree, node);
    const GroupRecord& root = records.front();
    tree->SetText(node, root.text);
    tree->SetImage(node, root.image);
    tree->SetSelectedImage(node, root.selectedImage);
    tree->SetValue(node, root.value);
    for (size_t k = 1; k < records.size(); ++k) {
        const GroupRecord& r = records[k];
        tree->AddNode(r.parent + shift, r.text, r.image, r.selectedImage, r.value);
    }
}

}  // namespace

int ExchangeWithSibling(platform::TreeBox* tree, int node, int sibling)
{
    const int i = node;
    const int j = sibling;
    const std::vector<GroupRecord> a = CopySubtree(tree, i);
    const std::vector<GroupRecord> b = CopySubtree(tree, j);
    if (a.empty() || b.empty())
        return i;
    placeSubtree(tree, i, b, i - j);
    tree->Expand(i);
    // Up, j is still where it was; down, it follows the copy of b now at i.
    const int place = j < i ? j : i + int(b.size());
    placeSubtree(tree, place, a, place - i);
    tree->Expand(place);
    tree->SetSelected(place);
    tree->setFocus();
    return place;
}

void ExpandAllGroups(platform::TreeBox* tree)
{
    // Node by node, so that each expansion passes the tree's will-expand check.
    for (int i = 1; i < tree->Count(); ++i)
        tree->Expand(i);
}

void CollapseAllGroups(platform::TreeBox* tree)
{
    for (int i = 1; i < tree->Count(); ++i)
        tree->Collapse(i);
}

bool IsValidGroupName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !HasControlCharacter(name);
}

bool HasControlCharacter(const QString& name)
{
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

}  // namespace mx

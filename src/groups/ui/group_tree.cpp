/*
 * Fills a tree box from the group table, writes it back, and answers questions about paths and
 * closed groups. A node's value is the id of its table row, which is how passwords are found;
 * whether a group is closed is held only in its selected image, so each tree box has its own
 * state. The path functions also depend on the session's TreeLastItem, which loading returns but
 * does not set.
 */
#include "groups/ui/group_tree.h"

#include "common/session.h"
#include "groups/group_store.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_helpers.h"

#include <algorithm>

namespace mx {

int LoadGroupTree(platform::TreeBox* tree, const QString& table)
{
    tree->ClearNodes();
    std::vector<GroupRow> rows;
    ReadGroupRows(Db(), table, &rows);
    for (const GroupRow& row : rows) {
        const bool locked = !row.password.isEmpty();
        // A row whose parent is not among the rows before it goes under the root.
        int parent = row.parent;
        // With 3 nodes present, parent 5 or a second -1 becomes 0. In an empty tree any parent
        // becomes -1, so the first row is always the root.
        if (parent >= tree->Count() || parent < -1 || (parent == -1 && tree->Count() > 0))
            parent = tree->Count() > 0 ? 0 : -1;
        tree->AddNode(parent, row.text, locked ? LockImage : row.image, locked ? LockImage : row.selectedImage, row.id);
    }
    tree->SetBold(0, true);
    tree->Expand(0);
    return tree->Count() - 1;
}

bool SaveGroupTree(platform::TreeBox* tree)
{
    platform::WaitCursor wait;
    const int count = tree->Count();
    // Nothing is written until every row is complete, so a failed password read leaves the table
    // untouched.
    std::vector<GroupRow> rows(size_t(qMax(count, 0)));
    // The passwords live only in the table: fetch each node's before the rows go.
    for (int i = 0; i < count; ++i) {
        GroupRow& row = rows[size_t(i)];
        if (!ReadGroupPassword(Db(), tree->Value(i), &row.password)) {
            // Without its password a protected group would come back open.
            platform::MessageBox(QStringLiteral("保存失败!"), QStringLiteral("提示"));
            return false;
        }
        row.parent = tree->Parent(i);
        // The root's name is fixed, whatever it shows for the moment.
        row.text = row.parent < 0 ? RootGroupText() : tree->Text(i);
        // Images are saved as shown, even for a protected group opened here; loading closes it
        // again because its password decides.
        row.image = tree->Image(i);
        row.selectedImage = tree->SelectedImage(i);
    }
    QString error;
    switch (RewriteGroupTable(Db(), rows, &error)) {
    case RewriteResult::ClearFailed:
        platform::MessageBox(QStringLiteral("清空失败") + error, QStringLiteral("信息："));
        return false;
    case RewriteResult::InsertFailed:
        platform::MessageBox(QStringLiteral("保存失败!"), QStringLiteral("提示"));
        return false;
    case RewriteResult::Done:
        break;
    }
    // Only after success: until then the old values must stay, as they find the passwords for
    // another save. Node 0 gets 1, node 4 gets 5.
    for (int i = 0; i < count; ++i)
        tree->SetValue(i, i + 1);
    return true;
}

QString NodePath(const platform::TreeBox* tree, int node)
{
    if (node < 1 || node > session().TreeLastItem || node >= tree->Count())
        return {};
    QString path = tree->Text(node);
    // Stops before the root at index 0: for B under A under the root the result is "A/B".
    for (int p = tree->Parent(node); p > 0; p = tree->Parent(p))
        path = tree->Text(p) + QLatin1Char('/') + path;
    return path;
}

QString SelectedGroupPath(const platform::TreeBox* tree)
{
    return NodePath(tree, tree->Selected());
}

bool IsClosedGroup(const platform::TreeBox* tree, int node)
{
    return node >= 0 && tree->SelectedImage(node) == LockImage;
}

QStringList ClosedGroupPaths(const platform::TreeBox* tree)
{
    QStringList paths;
    for (int node = 1; tree && node < tree->Count(); ++node) {
        if (IsClosedGroup(tree, node))
            paths << NodePath(tree, node);
    }
    return paths;
}

QStringList ClosedGroupPathsWithin(const platform::TreeBox* tree, int node)
{
    // Compares paths, not parents, so same-named branches count together. The added "/" keeps
    // "AB/x" out of the list for "A".
    const QString path = NodePath(tree, node);
    QStringList out;
    const int last = std::min(session().TreeLastItem, tree->Count() - 1);
    for (int i = 1; i <= last; ++i) {
        if (i == node || !IsClosedGroup(tree, i))
            continue;
        const QString closed = NodePath(tree, i);
        // like compares letters without regard to case: so does this.
        if (closed.startsWith(path + QLatin1Char('/'), Qt::CaseInsensitive))
            out.append(closed);
    }
    return out;
}

bool MayExpandGroup(const platform::TreeBox* tree, int node)
{
    return !IsClosedGroup(tree, node);
}

}  // namespace mx

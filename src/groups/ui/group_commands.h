#pragma once
// The group commands of the tree menu "树": 增加分组, 修改分组, 删除分组,
// 分组上移, 分组下移 (each behind "文件分组"), 全部展开 and 全部收缩; the
// wiring connects the entries.

namespace mx {

namespace platform {
class TreeBox;
}

// The commands, on the tree's selected node.
void AddGroupCommand(platform::TreeBox* tree);
void RenameGroupCommand(platform::TreeBox* tree);
void DeleteGroupCommand(platform::TreeBox* tree);
void MoveGroupCommand(platform::TreeBox* tree, bool up);
void ExpandAllCommand(platform::TreeBox* tree);
void CollapseAllCommand(platform::TreeBox* tree);

}  // namespace mx

#pragma once
// The viewers' entries of the main window's menus ("浏览图片" and "播放媒体"
// of the menus "树" and "文件") and their parts in a selection of the group
// tree and in the group picker.

namespace mx {

struct Workspace;

// Connects the four entries and fills in the tree's and the picker's hooks.
void ConnectViewerEntries(Workspace& workspace);

// "浏览图片" of the menu "树": the browser over the group's files, with the
// slide show running; an open picture list gets the group's rows.
void BrowsePicturesFromTree();
// "浏览图片" of the menu "文件": the browser on the current row; an open
// picture list gets the current row.
void BrowsePicturesFromList();
// "播放媒体" of the menu "树": the media files of the selected group.
void PlayGroupMedia();
// "播放媒体" of the menu "文件": the current row's file.
void PlayListedMedia();
// A group is about to be selected in the tree while the browser is open.
void PictureBrowserGroupStep();

}  // namespace mx

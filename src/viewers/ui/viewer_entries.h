#pragma once
// The viewers' entries of the main window's menus ("浏览图片" and "播放媒体"
// of the menus "树" and "文件") and their parts in a selection of the group
// tree and in the group picker. The wiring connects them.

#include <QString>

namespace mx {

struct Workspace;

// "浏览图片" of the menu "树": the browser over the group's files, with the
// slide show running; an open picture list gets the group's rows.
void BrowsePicturesFromTree(Workspace& workspace);
// "浏览图片" of the menu "文件": the browser on the current row; an open
// picture list gets the current row.
void BrowsePicturesFromList(Workspace& workspace);
// "播放媒体" of the menu "树": the media files of the selected group.
void PlayGroupMedia(Workspace& workspace);
// "播放媒体" of the menu "文件": the current row's file.
void PlayListedMedia(Workspace& workspace);

// A group is about to be selected in the tree (while the browser is open:
// the question about keeping the picture list).
void PictureBrowserGroupStep(Workspace& workspace);
// While the player is open a group chosen in the group picker is searched.
bool MediaPlayerOpen();
void MediaPlayerSearch(const QString& groupPath);

}  // namespace mx

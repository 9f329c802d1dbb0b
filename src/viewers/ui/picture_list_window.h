#pragma once
// PictureListWindow "图片列表": a narrow side window of the picture browser
// holding its own list of files to browse, so the browser can keep showing
// a collection while the operator moves to other groups.

#include <QWidget>

class QTreeWidget;

namespace mx {

class FileListPane;
class PictureBrowserWindow;

class PictureListWindow : public QWidget {
    Q_OBJECT
public:
    // Created: placed at the browser's left edge (owned by it).
    explicit PictureListWindow(PictureBrowserWindow* browser);

    QTreeWidget* list() const { return 超级列表框1; }
    // Appends the first three column texts and the id of the file list's row.
    void AppendFileListRow(const FileListPane* fileList, int row);
    // Every row of the file list appended.
    void AppendFileListRows(const FileListPane* fileList);
    // left = browser's left - own width, same top and height.
    void PlaceBesideBrowser();

    // The rows in view take their thumbnails (made meanwhile or cached).
    void ShowThumbnails();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PictureBrowserWindow* browser_;
    QTreeWidget* 超级列表框1 = nullptr;
};

}  // namespace mx

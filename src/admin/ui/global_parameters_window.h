#pragma once
// GlobalParametersWindow "全局参数": the banner of MainWindow (colour or
// picture, text, display mode, view counting), the upload settings (type
// filter, size limit), the database maintenance (backup, restore, compact,
// rebuild, view counts) and the doors to the other administration windows.
// Banner changes take effect on MainWindow at once (through the signals,
// which the opener connects); 保存 stores them.

#include "admin/data_folder.h"

#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <atomic>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace mx {

struct Workspace;

class GlobalParametersWindow : public QDialog {
    Q_OBJECT
public:
    // The workspace gives the panes and menus of the main window (may be null).
    explicit GlobalParametersWindow(Workspace* workspace, QWidget* parent = nullptr);

    // The default banner picture built into the program (a JPEG).
    static QByteArray DefaultBannerPicture();

    // The picture bytes 背景图片框 now holds.
    QByteArray picture() const { return picture_; }
    QColor colour() const { return colour_; }

Q_SIGNALS:
    // The banner as the units now show it: MainWindow's 图片框1 and 透明标签1.
    void bannerChanged(const QString& text, int kind, qint64 colour, const QByteArray& picture);
    // DisplayMode was set: MainWindow places its panes again.
    void displayModeChanged(int mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBannerBox();
    void buildUploadBox();
    void buildMaintenanceBox();
    void buildOtherBox();
    void load();
    void applyBanner();
    void setColour(const QColor& colour);
    void setPicture(const QByteArray& bytes);
    void showFilterEditable(bool editable);

    void 背景颜色选择器_clicked();
    void 背景图片单选框_clicked();
    void 背景颜色单选框_clicked();
    void 选择图片超级按钮_clicked();
    void 置默认图片超级按钮_clicked();
    void 模式单选框_clicked(int mode);
    void 个性保存按钮_clicked();
    void 文件类型保存按钮_clicked();
    void 备份按钮_clicked();
    void 恢复按钮_clicked();
    void 压缩按钮_clicked();
    void 重建按钮_clicked();
    void 阅览量清零按钮_clicked();
    void 修改自定义项按钮_clicked();
    void runMenuEntry(const QString& entry);
    void 排序方式按钮_clicked();

    // Backup and restore with the connection closed; see the module.
    bool backupTo(const QString& target);
    // Closes the connection and runs the task in CopyProgressWindow.
    DataCopyReport runCopy(const std::function<DataCopyReport(CopyObserver&, const std::atomic<bool>&)>& task);
    bool reopenDatabase();
    void endProgram();
    void reloadAfterDataChange();

    Workspace* workspace_ = nullptr;
    QByteArray picture_;
    QColor colour_;

    QGroupBox* 分组框1 = nullptr;
    QLabel* 标签4 = nullptr;
    QRadioButton* 背景颜色单选框 = nullptr;
    QPushButton* 背景颜色选择器 = nullptr;
    QRadioButton* 背景图片单选框 = nullptr;
    QPushButton* 选择图片超级按钮 = nullptr;
    QLabel* 分辨率标签 = nullptr;
    QPushButton* 置默认图片超级按钮 = nullptr;
    QLabel* 背景图片框 = nullptr;
    QLabel* 标签5 = nullptr;
    QLineEdit* 文字编辑框 = nullptr;
    QLabel* 标签7 = nullptr;
    QLabel* 图片框1 = nullptr;
    QFrame* 外形框1 = nullptr;
    QRadioButton* 模式一单选框 = nullptr;
    QRadioButton* 模式二单选框 = nullptr;
    QCheckBox* 选择框1 = nullptr;
    QPushButton* 个性保存按钮 = nullptr;

    QGroupBox* 分组框2 = nullptr;
    QLabel* 标签1 = nullptr;
    QRadioButton* 无限制单选框 = nullptr;
    QRadioButton* 有限制单选框 = nullptr;
    QPlainTextEdit* 文件类型编辑框 = nullptr;
    QLabel* 标签2 = nullptr;
    QLineEdit* 文件尺寸编辑框 = nullptr;
    QLabel* 标签3 = nullptr;
    QPushButton* 文件类型保存按钮 = nullptr;

    QGroupBox* 分组框3 = nullptr;
    QPushButton* 压缩按钮 = nullptr;
    QPushButton* 备份按钮 = nullptr;
    QPushButton* 恢复按钮 = nullptr;
    QPushButton* 重建按钮 = nullptr;
    QPushButton* 阅览量清零按钮 = nullptr;

    QGroupBox* 分组框4 = nullptr;
    QPushButton* 修改自定义项按钮 = nullptr;
    QPushButton* 权限管理按钮 = nullptr;
    QPushButton* 修改口令按钮 = nullptr;
    QPushButton* 操作日志按钮 = nullptr;
    QPushButton* 排序方式按钮 = nullptr;
};

}  // namespace mx

#pragma once
// MainWindow: the shell that hosts the panes (group tree, record panel,
// icon view, quick filter, file list), the banner with its toolbar labels,
// the status bar and the context menus. It builds the panes, hands each the
// workspace, and has the wiring (app/wiring.h) connect them. It runs the
// start-up sequence and owns the database connection for the whole session.

#include "common/ui/workspace.h"
#include "platform/folder_lock.h"

#include <QMainWindow>
#include <atomic>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QStatusBar;
class QTimer;

class QThread;

namespace mx {

class DocumentDatabase;
class FileListPane;
class GroupTreePane;
class IconViewPane;
class QuickFilterBar;
class RecordPanel;
class Splitter;
namespace platform {
class ClickLabel;
}

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence. False when the program is to end (a refusal
    // was shown, or the login was left).
    bool Start();
    // True after Start refused because another program holds the archive
    // (the process then ends with a non-zero status).
    bool StartRefused() const { return startRefused_; }

    // The may-close question "确定退出本系统吗？"; true when leaving.
    bool MayClose();
    // Ends the program without the question (leaving a second sign-in).
    void LeaveAtOnce();

    // The banner settings of zcbj: text, and a plain colour or a picture.
    void ApplyBanner(const QString& text, int kind, qint64 colour, const QByteArray& picture);
    QStatusBar* statusBarUnit() const;
    void SetStatusPart(int index, const QString& text);
    QString StatusPart(int index) const;

    DocumentDatabase& database() { return *外部数据库1; }

    // The panes, menus, toolbar labels, status bar parts and hooks as the
    // panes and windows work with them.
    Workspace& workspace() { return workspace_; }
    // The banner 图片框1 and its caption 透明标签1.
    platform::ClickLabel* bannerBox() const { return 图片框1; }
    platform::ClickLabel* bannerCaption() const { return 透明标签1; }

    // The panes. Each pane is its own module.
    GroupTreePane* groupTree() const { return 树型框1; }
    FileListPane* fileList() const { return 文件超级列表框; }
    RecordPanel* recordPanel() const { return 外形框1; }
    IconViewPane* iconView() const { return 图标超级列表框; }
    QuickFilterBar* quickFilter() const { return 外形框2; }
    QProgressBar* progressBar() const { return 进度条1; }

    // The five context menus "树", "文件", "设置", "图标菜单", "界面" and
    // their entries by text. The wiring connects the entries; each pane pops
    // its menu up itself; an entry whose feature is not built yet stays
    // visible and does nothing.
    QMenu* menu(const QString& title) const;
    QAction* menuAction(const QString& menuTitle, const QString& entry) const;

    // Places every pane for the current DisplayMode (1 or 2).
    void ApplyDisplayMode();
    // The horizontal splitter moved from oldTop to newTop.
    void SplitterMoved(int oldTop, int newTop);
    // "显示模式一" / "显示模式二": DisplayMode, the check marks and the layout.
    void 显示模式_triggered(int mode);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildBanner();
    void buildStatusBar();
    void buildPanes();
    void buildMenus();
    void layoutBanner();
    void 时钟1_tick();
    void removeTempFolder();
    void startQuickCheck(const QString& path, const QString& password);

    std::unique_ptr<DocumentDatabase> 外部数据库1;
    // Held from the start-up on: one program at a time on the database's folder.
    platform::FolderLock dataLock_;
    platform::ClickLabel* 图片框1 = nullptr;
    platform::ClickLabel* 透明标签1 = nullptr;
    QStatusBar* 状态条1 = nullptr;
    QTimer* 时钟1 = nullptr;
    QWidget* client_ = nullptr;
    QLabel* 图片框2 = nullptr;
    GroupTreePane* 树型框1 = nullptr;
    RecordPanel* 外形框1 = nullptr;
    IconViewPane* 图标超级列表框 = nullptr;
    QuickFilterBar* 外形框2 = nullptr;
    FileListPane* 文件超级列表框 = nullptr;
    Splitter* 左竖分隔条 = nullptr;
    Splitter* 右竖分隔条 = nullptr;
    Splitter* 横分隔条 = nullptr;
    QProgressBar* 进度条1 = nullptr;
    Workspace workspace_;
    bool leaving_ = false;
    bool firstActivated_ = false;
    bool startRefused_ = false;
    // The quick check of the database's pages after the start.
    QThread* quickCheck_ = nullptr;
    std::atomic<bool> quickCheckStop_{false};
};

}  // namespace mx

#pragma once
// The permission names an operator can hold (qx of czygl), in the order the
// operator window lists them. A stored permission list is the names held,
// each followed by "|", in this order.

#include <QString>
#include <QStringList>
#include <array>

namespace mx {

inline constexpr std::array<const char*, 22> kPermissionNames = {
    "增加",     "修改",     "删除",     "批量导入", "批量导出", "批量修改", "文件分组", "设置密码",
    "搜索文件", "导出列表", "打开文件", "文件另存", "浏览图片", "播放媒体", "全局参数", "权限管理",
    "系统日志", "选择显示", "保存列宽", "排序方式", "调整位置", "文件属性",
};

// The permission that grants every other one.
inline QString AdminPermission()
{
    return QStringLiteral("权限管理");
}

inline QStringList PermissionNames()
{
    QStringList out;
    for (const char* name : kPermissionNames)
        out << QString::fromUtf8(name);
    return out;
}

// The stored list of the names held: each name of held that is a permission
// name, in list order, followed by "|".
inline QString PermissionListText(const QStringList& held)
{
    QString out;
    for (const QString& name : PermissionNames()) {
        if (held.contains(name))
            out += name + QLatin1Char('|');
    }
    return out;
}

// Every permission, as the first administrator holds them.
inline QString AllPermissionsText()
{
    return PermissionListText(PermissionNames());
}

}  // namespace mx

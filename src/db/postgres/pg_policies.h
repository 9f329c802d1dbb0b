#pragma once
// The statements behind pg_roles.h: the guarded tables and what each kind
// of table allows, the functions the policies call, the triggers that keep
// the log and the operators' roles. A new table is added to GuardedTables()
// with the kind that fits it.

#include <QString>
#include <QStringList>

#include <vector>

namespace mx::postgres {

// How the operators reach a table.
enum class TableGuard {
    Files,      // wj: listed by all; adding, changing, deleting by the rights
    Contents,   // wjnr: the large objects' names, as wj
    Groups,     // wjfz: read by all; written with the group rights
    Operators,  // czygl: an operator's own row; all of them with 权限管理
    Log,        // rz: insert-only, read and deleted with 系统日志
    Bin,        // hsz: listed by all; filled and emptied with 删除
    Versions,   // wjbb: listed by all; kept and pruned with the rights that
                // change contents, also pruned with 删除
    Texts,      // the content index: written by every workstation's indexer,
                // a text read only where its file's contents may be
    Shared,     // settings and helper tables: read and written by all
    Attempts,   // mmcw: also written by the gate (failed sign-ins)
    Secret,     // the archive role's alone (the server's checks of the group passwords)
};

struct GuardedTable {
    const char* name;
    TableGuard guard;
    bool gateReads;  // the start-up reads it before the sign-in
};

// Every table of the archive, each once.
const std::vector<GuardedTable>& GuardedTables();

// The names the policies and triggers are made under, for the check.
struct PolicyName {
    const char* table;
    const char* name;
};
const std::vector<PolicyName>& PolicyNames();
const std::vector<PolicyName>& TriggerNames();
// The functions that run as the archive role, with a fixed search_path.
QStringList DefinerFunctions();

// The statements that make the functions, policies, grants and triggers.
// In them {A} {clerk} {read} {gate} are the roles' quoted names,
// {a}, {add} and {store} the archive role's, the adding and the storing
// roles' names as literals,
// {S} the schema's quoted name.
QStringList PolicyStatements();

// The part of them that holds back the protected groups (pg_group_guard.cpp),
// definer being the clause that makes a function run as the archive role.
QStringList GroupGuardStatements(const QString& definer);
// The condition of a policy on a table with the group path in groupColumn:
// the row lies outside the protected groups the session has not opened.
QString OutsideClosedGroups(const QString& groupColumn);

}  // namespace mx::postgres

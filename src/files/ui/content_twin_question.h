#pragma once
// The question about a new file whose contents are stored already, and what
// the operator in this session may be told of the stored file.

#include "files/content_twins.h"

namespace mx {

struct Workspace;

// The operator of this session: his name, "全局参数", and the protected groups
// of the tree not opened (none for one holding "权限管理").
TwinViewer SessionTwinViewer(Workspace& workspace);

// "内容与已存文件 …相同，是否继续?" (the file named only when the operator may
// see it); true when answered Yes.
bool AskSameContents(Workspace& workspace, const ContentTwin& twin);

}  // namespace mx

#pragma once
// The verbs of mx_tool that act for an operator. Each prints its result
// and failure lines and returns the exit status (tool_session.h).

#include "cli/tool_options.h"

namespace mx::cli {

int RunBackup(const ToolCommand& command);
int RunRestore(const ToolCommand& command);
int RunImport(const ToolCommand& command);
int RunExport(const ToolCommand& command);
int RunList(const ToolCommand& command);

}  // namespace mx::cli

#pragma once
#include <QIcon>

// Small 16x16 icons of the workspace panes: the tree's image list (index by
// TreeIconIndex), the information list's row icons and the context menus'
// icons. The program's own icon set (":/icons/<name>.svg") is used where it
// has the picture; otherwise the icon is drawn at run time, so the panes
// never show a blank.
QIcon DeviceTreeIcon(int index);
QIcon DeviceInfoRowIcon(int row);
// A command icon of the icon set by name ("add-node", "edit", "delete", ...);
// `fallback` when the set has none.
QIcon WorkspaceCommandIcon(const char* name, const QIcon& fallback = {});

#pragma once
#include <QIcon>

// Small 16x16 icons of the workspace panes, drawn at run time so the panes
// need no image files: the tree's image list (index by TreeIconIndex) and the
// information list's row icons.
QIcon DeviceTreeIcon(int index);
QIcon DeviceInfoRowIcon(int row);

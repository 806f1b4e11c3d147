// The shell's side of blocks: lock passwords asked in the password dialogs, a block's inside
// view opened in a nested view window, its internal nodes kept in step with the block's pins.
#pragma once

class QvParentHost;

QvParentHost &GetShellParentHost();

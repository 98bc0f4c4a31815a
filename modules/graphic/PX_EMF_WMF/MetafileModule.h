#pragma once
// PX_EMF_WMF: enhanced and Windows metafiles, both held as one enhanced metafile made from the
// file's bytes in memory (the file is never kept open).
#include "modules/graphic/common/ModuleEntry.h"

namespace zrx::graphic {

GraphicModuleOps MetafileOps();

} // namespace zrx::graphic

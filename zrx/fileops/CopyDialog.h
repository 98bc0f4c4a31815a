#pragma once
// The real dialog of a copy or move job (template 10700).
#include <memory>

#include "zrx/fileops/CopyJob.h"

namespace zrx {

std::unique_ptr<CopyJobUi> MakeCopyDialog(CopyJob& job);

} // namespace zrx

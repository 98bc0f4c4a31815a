#pragma once
// Overlay refreshes carried out on the real models: the file list's entries and the folder nodes
// of the current root, with the same steps the background passes take.
#include "zrx/browse/OverlayQueue.h"

namespace zrx {

class ModelOverlayTarget : public OverlayTarget {
public:
    void RefreshAllListEntries() override;
    void RefreshListEntry(const std::wstring& fullName) override;
    void RefreshFolder(const std::wstring& path, FolderNode* node, uint32_t flags) override;
};

} // namespace zrx

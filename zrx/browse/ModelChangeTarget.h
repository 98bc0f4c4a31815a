#pragma once
// Changes seen on disk applied to the real models: the folder model and tree of the current root
// and the file list of the folder on view (the contract is ChangeTarget's, ChangeUpdater.h).
#include "zrx/browse/ChangeUpdater.h"

namespace zrx {

class ModelChangeTarget : public ChangeTarget {
public:
    bool Ready() override;
    bool Removed(const ChangeEvent& event) override;
    bool Added(const ChangeEvent& event) override;
    bool Renamed(const ChangeEvent& event) override;
    bool Modified(const ChangeEvent& event) override;
    void Rescan(const ChangeEvent& event) override;
    void Changed() override;
};

// Startup: the change and overlay targets of the real models.
void RegisterModelTargets();

} // namespace zrx

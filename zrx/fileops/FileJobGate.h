#pragma once
// One file operation at a time: a copy, move or delete job holds the gate for its run; a paste,
// drop or delete asked for meanwhile is refused. A job is also a pumping operation, so closing
// the main window aborts it (its prompt included) and waits until it has returned.
#include <functional>
#include <optional>

#include "zrx/core/PumpingOperation.h"

namespace zrx {

class FileJobScope {
public:
    // `abort` is called when the window closes during the job.
    explicit FileJobScope(std::function<void()> abort);
    FileJobScope(const FileJobScope&) = delete;
    FileJobScope& operator=(const FileJobScope&) = delete;
    ~FileJobScope();
    // False when another job held the gate: the caller refuses its job.
    bool Acquired() const { return m_acquired; }

private:
    bool m_acquired = false;
    std::optional<PumpingOperation> m_pumping;
};

bool FileJobRunning();

} // namespace zrx

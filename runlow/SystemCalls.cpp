/*
 * Hands out one shared table, built on the first call, that points at the real system functions.
 */
#include "runlow/SystemCalls.h"

#include "runlow/ShellToken.h"

namespace zrx::runlow {

const SystemCalls& RealSystemCalls()
{
    static const SystemCalls calls{
        &::ShellExecuteExW,
        &OpenShellToken,
        &::CreateProcessWithTokenW,
        &::MessageBoxW,
    };
    return calls;
}

} // namespace zrx::runlow

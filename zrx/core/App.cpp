/*
 * Builds the one process-wide state on the first App() call.
 */
#include "zrx/core/App.h"

namespace zrx {

AppState& App()
{
    static AppState state;
    return state;
}

} // namespace zrx
